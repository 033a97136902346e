// SPDX-License-Identifier: MIT
// Journal titles in English, Polish, Latin and Cyrillic, made from the word tables.
#pragma once

#include "lines.h"
#include "rng.h"
#include "words.h"

#include <string>
#include <string_view>

namespace samplegen {

// Builds journal titles by drawing words from the tables and setting them into one of a numbered
// set of sentence shapes. english(), polish() and cyrillic() make the ordinary titles;
// longTitle(), needingQuotes() and the English branch of innerQuote() wrap an ordinary one in
// extra text. The random source is shared with the caller by reference, so adding, dropping or
// reordering a draw changes what the same seed yields from there on. Nothing here remembers
// earlier titles, so repeats are the caller's to handle.
enum class Language { English, Polish, Cyrillic };

// Keeps references to the generator and the tables, so both must outlive it. JournalMaker declares
// its Rng before its TitleMaker for this reason: members are constructed in declaration order.
class TitleMaker
{
public:
    TitleMaker(Rng &rng, const WordTables &words) : m_rng(rng), m_words(words)
    {
        // Sorts the discipline indexes into ten buckets that sameField() later draws from.
        // fieldOf() has to give 0 to 9 here, because the array index is not checked.
        for (std::size_t i = 0; i < m_words.disciplines.size(); ++i)
            m_fields[static_cast<std::size_t>(fieldOf(m_words.disciplines[i]))].push_back(i);
    }

    // Draws all the common parts first, even those the chosen shape leaves out, then picks the
    // shape. The few words that only one shape needs are drawn inside its case.
    std::string english(const Discipline &d)
    {
        const std::string_view s = m_rng.pick(d.english);
        const std::string_view s2 = relatedSubject(d, s);
        const int field = fieldOf(d);
        // Code 404 gets the medical qualifiers although its field is not 3.
        const Words &quals =
            (field == 3 || d.code == "404") ? m_words.medicalQualifiers : m_words.englishQualifiers;
        std::string_view q = m_rng.pick(quals);
        // Avoids saying a word twice: if the subject is "CLINICAL NURSING" and the qualifier
        // "CLINICAL", the qualifier is dropped and qs is just the subject. The test is for a
        // substring, not a whole word.
        if (s.find(q) != std::string_view::npos) q = {};
        const std::string qs = q.empty() ? std::string(s) : concat({q, " ", s});
        const std::string_view reg = m_rng.pick(m_words.englishRegions);
        const std::string_view sfx = m_rng.pick(m_words.englishSuffixes);
        // clang-format off
        switch (m_rng.below(34)) {
        // The number of case labels is the weight: three labels give 3 in 34, about 9%. The
        // default stands for 33 alone, so a new shape needs both its own number and a larger bound
        // in below().
        case 0: case 1: case 2:   return concat({"JOURNAL OF ", s});
        case 3: case 4: case 5:   return concat({"JOURNAL OF ", qs});
        case 6: case 7:           return concat({"INTERNATIONAL JOURNAL OF ", s});
        case 8: case 9:           return concat({"INTERNATIONAL JOURNAL OF ", qs});
        case 10: case 11:         return concat({"INTERNATIONAL JOURNAL OF ", s, " AND ", s2});
        case 12:                  return concat({"INTERNATIONAL REVIEW OF ", qs});
        case 13: case 14:         return concat({reg, " JOURNAL OF ", s});
        case 15: case 16:         return concat({reg, " JOURNAL OF ", qs});
        case 17:                  return concat({reg, " REVIEW OF ", s});
        case 18:                  return concat({reg, " ", s, " REVIEW"});
        case 19:                  return concat({"ANNALS OF ", qs});
        case 20:                  return concat({"ADVANCES IN ", qs});
        case 21: case 22:         return concat({s, " ", sfx});
        case 23: case 24:         return concat({qs, " ", sfx});
        case 25:                  return concat({s, " AND ", s2, " ", sfx});
        case 26:                  return concat({m_rng.pick(m_words.englishLeads), " ", s});
        case 27:                  return concat({m_rng.pick(m_words.englishLeads), " ", qs});
        case 28:
            if (field == 2 || field == 7)
                return concat({m_rng.pick(m_words.publishers), " TRANSACTIONS ON ", s});
            return concat({"TRANSACTIONS ON ", qs});
        // English titles are in capitals, so the Latin name is raised here; polish() uses it as
        // stored.
        case 29:                  return concat({"ACTA ", upperAscii(d.latin), " ", m_rng.pick(m_words.latinNations)});
        case 30: case 31:         return concat({"JOURNAL OF ", s, " AND ", s2});
        case 32:                  return concat({m_rng.pick(m_words.societyLeads), " ", reg, " SOCIETY OF ", s});
        default:                  return concat({reg, " JOURNAL OF ", s, " AND ", s2});
        }
        // clang-format on
    }

    std::string polish(const Discipline &d)
    {
        const std::string_view a = m_rng.pick(d.adjectives);
        const std::string_view a2 = relatedAdjective(d, a);
        const std::string_view r = m_rng.pick(m_words.polishRegions);
        // Six times in ten this repeats the region already drawn, without another draw; otherwise
        // it takes a general adjective.
        const std::string_view g = m_rng.chance(6000) ? r : m_rng.pick(m_words.polishGeneral);
        const std::string_view n = m_rng.pick(d.nouns);
        const std::string_view hs = m_rng.pick(m_words.polishSingularHeads);
        const std::string_view hp = m_rng.pick(m_words.polishPluralHeads);
        const std::string_view inst = m_rng.pick(m_words.institutions);
        // clang-format off
        switch (m_rng.below(29)) {
        // Weights work as in english(), out of 29. Singular heads (hs) take the adjective as
        // stored, plural heads (hp) need plural() on every adjective beside them.
        case 0: case 1: case 2: case 3: return concat({hs, " ", a});
        case 4: case 5: case 6: case 7: return concat({hp, " ", plural(a)});
        case 8: case 9: case 10:        return concat({g, " ", hs, " ", a});
        case 11: case 12: case 13:      return concat({plural(g), " ", hp, " ", plural(a)});
        case 14:
            // Equal adjectives mean relatedAdjective() found no other one, so a "Nowy" title
            // replaces "X i X". The next case and the noun pair in case 25 rely on the same
            // signal.
            if (a2 == a)
                return concat({"Nowy ", hs, " ", a});
            return concat({hs, " ", a, " i ", a2});
        case 15:
            if (a2 == a)
                return concat({"Nowe ", hp, " ", plural(a)});
            return concat({hp, " ", plural(a), " i ", plural(a2)});
        case 16:                        return concat({"Studia ", plural(r), ". ", n});
        case 17:                        return concat({"Rocznik ", r, ". ", n});
        case 18:                        return concat({hp, " ", plural(a), " ", inst});
        case 19: case 20:               return concat({"Zeszyty Naukowe ", inst, ". Seria: ", n});
        case 21:                        return concat({"Prace Naukowe ", inst, ". ", n});
        case 22:                        return concat({"Zeszyty Naukowe ", inst});
        case 23: case 24:               return concat({n, ". ", m_rng.pick(m_words.polishSuffixes)});
        case 25: {
            const std::string_view n2 = relatedNoun(d, n);
            if (n2 == n)
                return concat({n, " – ", m_rng.pick(m_words.polishSuffixes)});
            return concat({n, " i ", n2});
        }
        case 26:
            return concat({"Acta Universitatis ", m_rng.pick(m_words.latinUniversities), ". Folia ", d.latin});
        case 27: {
            // A letter from A to J. The closing zero is needed because the array becomes a
            // string_view through its length as a C string.
            const char sectio[2] = {static_cast<char>('A' + m_rng.below(10)), '\0'};
            return concat({"Annales Universitatis Mariae Curie-Skłodowska. Sectio ", sectio, " – ", n});
        }
        default:
            if (m_rng.chance(5000))
                return concat({"Studia ", plural(r)});
            return concat({"Rocznik ", r});
        }
        // clang-format on
    }

    std::string cyrillic(const CyrillicSubject &c)
    {
        // Five of the seven outcomes are Russian, two Ukrainian. Cases 0, 1, 2 and 4 add no
        // further random word, so a subject has few distinct titles and the caller's numbered
        // series comes into play sooner.
        switch (m_rng.below(7)) {
        case 0:
        case 1:
            return concat({"Вопросы ", c.ruGenitive});
        case 2:
            return concat({"Проблемы ", c.ruGenitive});
        case 3: {
            const std::string series = std::to_string(m_rng.between(1, 24));
            return concat({"Вестник ", m_rng.pick(m_words.russianUniversities), ". Серия ", series,
                           ". ", c.ruNominative});
        }
        case 4:
            return concat({"Известия высших учебных заведений. ", c.ruNominative});
        case 5:
            return concat({"Вісник ", m_rng.pick(m_words.ukrainianUniversities),
                           ". Серія: ", c.ukNominative});
        default:
            return concat({"Наукові записки ", m_rng.pick(m_words.ukrainianUniversities), ". ",
                           c.ukNominative});
        }
    }

    // A title longer than 200 characters: a base title followed by a subtitle listing subjects,
    // the kind that makes a table column and a tooltip earn their keep.
    std::string longTitle(const Discipline &d, Language lang)
    {
        // Any language but English is treated as Polish; JournalMaker handles Cyrillic before it
        // gets here.
        const bool en = lang == Language::English;
        std::string t = en ? english(d) + ": AN INTERNATIONAL INTERDISCIPLINARY JOURNAL DEVOTED "
                                          "TO THEORY, METHODOLOGY AND PRACTICE OF "
                           : polish(d) + ". Prace i Materiały Naukowe Obejmujące Zagadnienia z "
                                         "Dziedzin: ";
        // Counts code points, not bytes, since Polish letters can take two bytes in UTF-8. The
        // loop stops at 200 or more and the closing words then take the title past it: the English
        // ending adds 19, so at least 219.
        for (int i = 0; codePoints(t) < 200; ++i) {
            if (i > 0) t += ", ";
            // The first two subjects come from the discipline itself, the later ones from its
            // whole field. The same subject may be listed twice.
            const Discipline &x = i < 2 ? d : sameField(d);
            t += en ? m_rng.pick(x.english) : m_rng.pick(x.nouns);
        }
        t += en ? " AND RELATED FIELDS" : " oraz Dziedzin Pokrewnych";
        return t;
    }

    // Titles the file has to quote: a semicolon inside, or a double quote as the first character
    // (a third of those with a semicolon as well).
    std::string needingQuotes(const Discipline &d, Language lang, bool leadingQuote)
    {
        const bool en = lang == Language::English;
        std::string t;
        if (leadingQuote) {
            const std::string_view w =
                en ? m_rng.pick(m_words.quoteWordsEn) : m_rng.pick(m_words.quoteWordsPl);
            // Only the raw characters go in here; quoting the field is left to appendField() when
            // the line is written.
            t = concat({"\"", w, "\" ", en ? english(d) : polish(d)});
            if (!m_rng.chance(3300)) return t;
        } else {
            t = en ? english(d) : polish(d);
        }
        return concat(
            {t, "; ",
             en ? m_rng.pick(m_words.semicolonTailsEn) : m_rng.pick(m_words.semicolonTailsPl)});
    }

    // A double quote that is not the first character: written as is, unquoted.
    std::string innerQuote(const Discipline &d, Language lang)
    {
        // Both branches put text before the quote, which keeps it from being the first character.
        // The Polish one uses a fixed shape of its own rather than polish().
        if (lang == Language::English)
            return concat({english(d), " \"", m_rng.pick(m_words.quoteWordsEn), "\""});
        return concat(
            {"Zeszyty Naukowe \"", m_rng.pick(d.nouns), "\" ", m_rng.pick(m_words.institutions)});
    }

private:
    // Studia, Prace, Zeszyty take the plural: Historyczny -> Historyczne, Łódzki -> Łódzkie.
    static std::string plural(std::string_view masculine)
    {
        // Also applied to region and general adjectives, so those tables need masculine forms too.
        // An empty word would become "e".
        std::string s(masculine);
        if (!s.empty() && s.back() == 'y')
            s.back() = 'e';
        else
            s += 'e';
        return s;
    }

    const Discipline &sameField(const Discipline &d)
    {
        // May return d itself. The bucket holds at least d as long as d comes from the same
        // tables; with an empty one, below(0) would divide by zero.
        const auto &members = m_fields[static_cast<std::size_t>(fieldOf(d))];
        return m_words
            .disciplines[members[m_rng.below(static_cast<std::uint32_t>(members.size()))]];
    }

    // A second subject for "X AND Y" titles: half the time from the same discipline, otherwise
    // from its field, so the pair stays plausible.
    std::string_view relatedSubject(const Discipline &d, std::string_view s)
    {
        // Four tries at most, so a field with a single subject cannot loop forever. The number of
        // draws varies with how soon a different subject turns up.
        for (int i = 0; i < 4; ++i) {
            const Discipline &x = m_rng.chance(5000) ? d : sameField(d);
            const std::string_view t = m_rng.pick(x.english);
            if (t != s) return t;
        }
        return "SOCIETY";
    }

    std::string_view relatedAdjective(const Discipline &d, std::string_view a)
    {
        for (int i = 0; i < 4; ++i) {
            const Discipline &x = m_rng.chance(6000) ? d : sameField(d);
            const std::string_view b = m_rng.pick(x.adjectives);
            if (b != a) return b;
        }
        // Handing back the input tells polish() that no second adjective was found.
        return a;
    }

    std::string_view relatedNoun(const Discipline &d, std::string_view n)
    {
        for (int i = 0; i < 4; ++i) {
            const std::string_view b = m_rng.pick(sameField(d).nouns);
            // Only one-word nouns may follow "i" in the pair; longer phrases are rejected like
            // duplicates, and after four misses the input comes back as the signal.
            if (b != n && b.find(' ') == std::string_view::npos) return b;
        }
        return n;
    }

    Rng &m_rng;
    const WordTables &m_words;
    std::array<std::vector<std::size_t>, 10> m_fields; // discipline indexes by first code digit
};

} // namespace samplegen
