// SPDX-License-Identifier: MIT
// The journals file: a line per journal, its titles, ISSNs, points and disciplines.
#include "writers.h"

#include "issns.h"
#include "lines.h"
#include "rng.h"
#include "titles.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

namespace samplegen {

namespace {

class JournalMaker
{
public:
    JournalMaker(std::uint64_t seed, const WordTables &words)
        : m_words(words), m_rng(seed, 1), m_titles(m_rng, words), m_issns(seed)
    {
        for (std::uint32_t w = 0; const Discipline &d : m_words.disciplines) {
            w += d.weight;
            m_cumulative.push_back(w);
        }
    }

    // One line of czasopisma.dat, without the line break.
    void line(std::uint32_t number, std::string &out)
    {
        // The language decides the main discipline for Cyrillic titles, whose word list is
        // smaller; everything else starts from the discipline.
        std::size_t primary;
        Language lang;
        const CyrillicSubject *cyr = nullptr;
        if (m_rng.chance(50)) {
            lang = Language::Cyrillic;
            cyr = &m_rng.pick(m_words.cyrillicSubjects);
            primary = indexOf(cyr->code);
        } else {
            primary = weightedDiscipline();
            lang = m_rng.chance(6200) ? Language::English : Language::Polish;
        }

        const std::string first = uniqueTitle(primary, lang, cyr);
        std::string second;
        if (m_rng.chance(5500)) {
            Language lang2;
            if (lang == Language::Polish)
                lang2 = m_rng.chance(6500) ? Language::English : Language::Polish;
            else if (lang == Language::English)
                lang2 = m_rng.chance(5000) ? Language::English : Language::Polish;
            else
                lang2 = Language::English;
            const CyrillicSubject *cyr2 = nullptr;
            if (m_rng.chance(50)) {
                lang2 = Language::Cyrillic;
                cyr2 = cyrillicFor(primary);
            }
            second = uniqueTitle(primary, lang2, cyr2);
        }

        // The fields in the order of catalogueformat.h: number, two title columns of title,
        // ISSN and e-ISSN each, points, a marker per discipline.
        out.clear();
        out += std::to_string(number);
        appendSeparator(out);
        appendField(out, first);
        appendIssns(out);
        appendSeparator(out);
        if (!second.empty()) {
            appendField(out, second);
            appendIssns(out);
        } else {
            appendSeparator(out);
            appendSeparator(out);
        }
        appendSeparator(out);
        out += std::to_string(drawShare(m_rng, kPointShares));
        const Marks marks = disciplines(primary);
        for (bool m : marks)
            appendMarker(out, m);
    }

private:
    static constexpr std::array<std::pair<int, std::uint32_t>, 6> kPointShares = {
        {{20, 4300}, {40, 1800}, {70, 1800}, {100, 1200}, {140, 600}, {200, 300}}};

    // The word tables were checked: every Cyrillic subject's code is a discipline's.
    std::size_t indexOf(std::string_view code) const
    {
        for (std::size_t i = 0; i < m_words.disciplines.size(); ++i)
            if (m_words.disciplines[i].code == code) return i;
        return 0;
    }

    const CyrillicSubject *cyrillicFor(std::size_t discipline)
    {
        for (const CyrillicSubject &c : m_words.cyrillicSubjects)
            if (c.code == m_words.disciplines[discipline].code) return &c;
        return &m_rng.pick(m_words.cyrillicSubjects);
    }

    std::size_t weightedDiscipline()
    {
        const std::uint32_t r = m_rng.below(m_cumulative.back());
        std::size_t i = 0;
        while (m_cumulative[i] <= r)
            ++i;
        return i;
    }

    enum class Kind { Plain, Long, Semicolon, LeadingQuote, InnerQuote };

    // The rare kinds are drawn once per title, before any redraw for uniqueness; redrawing
    // would otherwise favour them, since they are seldom duplicates.
    Kind drawKind(Language lang)
    {
        if (lang == Language::Cyrillic) return Kind::Plain;
        const std::uint32_t r = m_rng.below(10000);
        if (r < 20) return Kind::Long;
        if (r < 35) return Kind::Semicolon;
        if (r < 50) return Kind::LeadingQuote;
        if (r < 60) return Kind::InnerQuote;
        return Kind::Plain;
    }

    std::string title(std::size_t primary, Language lang, const CyrillicSubject *cyr, Kind kind)
    {
        if (lang == Language::Cyrillic) return m_titles.cyrillic(*cyr);
        const Discipline &d = m_words.disciplines[primary];
        switch (kind) {
        case Kind::Long:
            return m_titles.longTitle(d, lang);
        case Kind::Semicolon:
            return m_titles.needingQuotes(d, lang, false);
        case Kind::LeadingQuote:
            return m_titles.needingQuotes(d, lang, true);
        case Kind::InnerQuote:
            return m_titles.innerQuote(d, lang);
        case Kind::Plain:
            break;
        }
        return lang == Language::English ? m_titles.english(d) : m_titles.polish(d);
    }

    // Real journals rarely share a title, and searches should not return clumps of identical
    // rows. A few redraws usually find a new one; otherwise the title becomes one series of
    // several (A, B, ... then numbers), as real serials do. Large scales lean on the series more.
    std::string uniqueTitle(std::size_t primary, Language lang, const CyrillicSubject *cyr)
    {
        const Kind kind = drawKind(lang);
        std::string t;
        for (int attempt = 0; attempt < 8; ++attempt) {
            t = title(primary, lang, cyr, kind);
            if (m_seen.insert(fnv1a(t)).second) return t;
        }
        // Remembering where each base title's series got to keeps large scales linear.
        std::uint32_t &next = m_nextSeries[fnv1a(t)];
        for (std::uint32_t k = next;; ++k) {
            const std::string label =
                k < 8 ? std::string(1, static_cast<char>('A' + k)) : std::to_string(k - 6);
            std::string candidate = t;
            switch (lang) {
            case Language::English:
                candidate += concat({" SERIES ", label});
                break;
            case Language::Polish:
                candidate += concat({". Seria ", label});
                break;
            case Language::Cyrillic:
                candidate += concat({". Выпуск ", std::to_string(k + 2)});
                break;
            }
            if (m_seen.insert(fnv1a(candidate)).second) {
                next = k + 1;
                return candidate;
            }
        }
    }

    // ";print;electronic" for one title.
    void appendIssns(std::string &out)
    {
        std::string print, electronic;
        if (m_rng.chance(300)) {
            print = electronic = m_issns.next();
        } else {
            if (!m_rng.chance(800)) print = m_issns.next();
            if (!m_rng.chance(800)) electronic = m_issns.next();
        }
        appendSeparator(out);
        out += print;
        appendSeparator(out);
        out += electronic;
    }

    // Mostly one to four disciplines, the extra ones usually from the same field; about one
    // journal in a hundred is a broad one spanning twenty or more.
    Marks disciplines(std::size_t primary)
    {
        Marks marks{};
        marks[primary] = true;
        static constexpr std::array<std::pair<int, std::uint32_t>, 6> kCountShares = {
            {{1, 3400}, {2, 2800}, {3, 1900}, {4, 1100}, {5, 700}, {20, 100}}};
        const int kind = drawShare(m_rng, kCountShares);
        if (kind == 20) {
            std::array<std::size_t, kDisciplineCount> order;
            for (std::size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            const std::uint32_t want = m_rng.between(20, 40);
            std::uint32_t have = 1;
            for (std::size_t i = 0; have < want; ++i) {
                const std::size_t j = i + m_rng.below(static_cast<std::uint32_t>(order.size() - i));
                std::swap(order[i], order[j]);
                if (!marks[order[i]]) {
                    marks[order[i]] = true;
                    ++have;
                }
            }
            return marks;
        }
        const int want = kind == 5 ? static_cast<int>(m_rng.between(5, 10)) : kind;
        const int field = fieldOf(m_words.disciplines[primary]);
        int have = 1;
        while (have < want) {
            std::size_t c;
            if (m_rng.chance(6500) && fieldHasRoom(field, marks)) {
                do
                    c = m_rng.below(static_cast<std::uint32_t>(m_words.disciplines.size()));
                while (fieldOf(m_words.disciplines[c]) != field);
            } else {
                c = weightedDiscipline();
            }
            if (!marks[c]) {
                marks[c] = true;
                ++have;
            }
        }
        return marks;
    }

    bool fieldHasRoom(int field, const Marks &marks) const
    {
        for (std::size_t i = 0; i < m_words.disciplines.size(); ++i)
            if (fieldOf(m_words.disciplines[i]) == field && !marks[i]) return true;
        return false;
    }

    const WordTables &m_words;
    Rng m_rng;
    TitleMaker m_titles;
    IssnSource m_issns;
    Fingerprints m_seen;
    std::unordered_map<std::uint64_t, std::uint32_t> m_nextSeries; // base title -> next series
    std::vector<std::uint32_t> m_cumulative;
};

} // namespace

bool writeJournals(const std::filesystem::path &dir, std::uint32_t scale, std::uint64_t seed,
                   const WordTables &words)
{
    DatFile f(dir / ovrika::kJournalsFileName);
    JournalMaker maker(seed, words);
    std::string line;
    const std::uint32_t count = kJournalsPerScale * scale;
    for (std::uint32_t n = 1; n <= count; ++n) {
        maker.line(n, line);
        f.line(line);
    }
    return f.finish() || reportFailure(f);
}

} // namespace samplegen
