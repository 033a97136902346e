// SPDX-License-Identifier: MIT
// ovrika-sample-gen: writes a made-up catalogue of scored journals and conferences, shaped like
// the real one, so that a fresh build has something to browse and the tests and benchmarks have
// data of a known size.
//
//   ovrika-sample-gen [--scale N] [--seed S] [--words FILE] OUTDIR
//
//     --scale N     multiply the entry counts by N (1..100; default 1 = 34,000 journal lines and
//                   1,700 conference lines, about the size of the real list)
//     --seed S      choose another catalogue of the same shape (unsigned 64-bit; default 1)
//     --words FILE  the word tables (default: sample-words.txt beside this source, whose path
//                   the build compiles in)
//     OUTDIR        created when missing; receives dyscypliny.dat, czasopisma.dat, konferencje.dat
//
// Exit status: 0 written, 1 the word tables could not be read or an output file could not be
// written, 2 bad arguments.
//
// The words live in a text file rather than in this source, so that they read and edit as words.
//
// The same arguments and word file give the same bytes on every machine and compiler: all
// randomness comes from the splitmix64 generator below, reduced with plain integer arithmetic. The
// <random> distributions are deliberately not used, because their output differs between standard
// libraries. A larger scale only appends lines: the first 34,000 journals of a --scale 10 run are
// those of a --scale 1 run with the same seed.

#include "catalogue/catalogueformat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

using Words = std::vector<std::string>;

constexpr std::uint64_t kDefaultSeed = 1;
constexpr std::uint32_t kMaxScale = 100;
constexpr std::uint32_t kJournalsPerScale = 34000;
constexpr std::uint32_t kConferencesPerScale = 1700;

// Built outside CMake, the generator looks for its words in the current folder.
#ifndef OVRIKA_SAMPLE_WORDS
#define OVRIKA_SAMPLE_WORDS "sample-words.txt"
#endif

// ---------------------------------------------------------------------------------------------
// Randomness

constexpr std::uint64_t splitmix64(std::uint64_t &state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

class Rng
{
public:
    // Each file gets its own stream, so a change to how conferences are drawn does not reshuffle
    // every journal.
    Rng(std::uint64_t seed, std::uint64_t stream)
    {
        std::uint64_t s = seed ^ (stream * 0xD1B54A32D192ED03ull);
        m_state = splitmix64(s);
    }

    std::uint64_t next() { return splitmix64(m_state); }

    // [0, n). The modulo bias is below 2^-40 for the small n used here, and it is the same
    // everywhere, which is what matters.
    std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(next() % n); }

    // [lo, hi]
    std::uint32_t between(std::uint32_t lo, std::uint32_t hi) { return lo + below(hi - lo + 1); }

    // True with probability n / 10,000; rates are written in hundredths of a percent.
    bool chance(std::uint32_t n) { return below(10000) < n; }

    template <typename T> const T &pick(const std::vector<T> &v)
    {
        return v[below(static_cast<std::uint32_t>(v.size()))];
    }

private:
    std::uint64_t m_state = 0;
};

// A value drawn from a table of {value, share in hundredths of a percent}; shares add up to 10,000.
template <std::size_t N>
int drawShare(Rng &rng, const std::array<std::pair<int, std::uint32_t>, N> &table)
{
    std::uint32_t r = rng.below(10000);
    for (const auto &[value, share] : table) {
        if (r < share) return value;
        r -= share;
    }
    return table.back().first;
}

// ---------------------------------------------------------------------------------------------
// Small text helpers

std::size_t codePoints(std::string_view s)
{
    std::size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

std::string upperAscii(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string concat(std::initializer_list<std::string_view> parts)
{
    std::string out;
    for (std::string_view p : parts)
        out += p;
    return out;
}

template <typename T> bool parseNumber(std::string_view text, T &out)
{
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// ---------------------------------------------------------------------------------------------
// Word tables

struct Discipline
{
    std::string code;
    std::string name;
    std::uint32_t weight = 0; // how often it is a journal's main discipline
    Words english;            // upper-case subject phrases
    Words adjectives; // masculine singular, "Historyczny": Przegląd Historyczny, Studia Historyczne
    Words nouns;      // nominative, title case: "Historia", "Organizacja i Zarządzanie"
    std::string latin; // "Historica": Folia Historica, ACTA HISTORICA POLONICA
};

int fieldOf(const Discipline &d)
{
    return d.code[0] - '0';
}

// The journals file has one marker column per discipline, and the real list has 47 of them.
constexpr std::size_t kDisciplineCount = 47;
using Marks = std::array<bool, kDisciplineCount>;

struct CyrillicSubject
{
    std::string code; // the discipline it belongs to
    std::string ruNominative;
    std::string ruGenitive;
    std::string ukNominative;
};

// A conference topic and which of the two conference disciplines it leans to:
// 0 = informatyka techniczna i telekomunikacja (203), 1 = informatyka (703), 2 = either.
struct Topic
{
    std::string text; // English, or Polish in the genitive: "Sztucznej Inteligencji"
    int lean = 2;
};

// Leads, patterns and prefixes ("TRENDS IN", "Workshop on") are kept without the space that joins
// them to what follows: a trailing space in a text file is too easily lost.
struct WordTables
{
    std::vector<Discipline> disciplines; // in file order
    Words englishQualifiers;
    Words medicalQualifiers;
    Words englishRegions;
    Words englishSuffixes;
    Words englishLeads;
    Words societyLeads;
    Words latinNations;
    Words publishers;
    Words quoteWordsEn;
    Words semicolonTailsEn;
    Words polishRegions; // masculine singular; plural() makes the form for Studia, Prace, Zeszyty
    Words polishGeneral;
    Words polishSingularHeads;
    Words polishPluralHeads;
    Words institutions;
    Words polishSuffixes;
    Words latinUniversities;
    Words quoteWordsPl;
    Words semicolonTailsPl;
    std::vector<CyrillicSubject> cyrillicSubjects;
    Words russianUniversities;
    Words ukrainianUniversities;
    std::vector<Topic> conferenceTopics;
    Words conferencePatterns;
    Words conferenceTopicPrefixes;
    std::vector<Topic> polishConferenceTopics;
    Words polishConferencePatterns;
};

// The tables that are plain word lists, by their name in the file.
const auto kWordLists = std::to_array<std::pair<std::string_view, Words WordTables::*>>({
    {"english-qualifiers", &WordTables::englishQualifiers},
    {"medical-qualifiers", &WordTables::medicalQualifiers},
    {"english-regions", &WordTables::englishRegions},
    {"english-suffixes", &WordTables::englishSuffixes},
    {"english-leads", &WordTables::englishLeads},
    {"society-leads", &WordTables::societyLeads},
    {"latin-nations", &WordTables::latinNations},
    {"publishers", &WordTables::publishers},
    {"english-quote-words", &WordTables::quoteWordsEn},
    {"english-semicolon-tails", &WordTables::semicolonTailsEn},
    {"polish-regions", &WordTables::polishRegions},
    {"polish-general", &WordTables::polishGeneral},
    {"polish-singular-heads", &WordTables::polishSingularHeads},
    {"polish-plural-heads", &WordTables::polishPluralHeads},
    {"institutions", &WordTables::institutions},
    {"polish-suffixes", &WordTables::polishSuffixes},
    {"latin-universities", &WordTables::latinUniversities},
    {"polish-quote-words", &WordTables::quoteWordsPl},
    {"polish-semicolon-tails", &WordTables::semicolonTailsPl},
    {"russian-universities", &WordTables::russianUniversities},
    {"ukrainian-universities", &WordTables::ukrainianUniversities},
    {"conference-patterns", &WordTables::conferencePatterns},
    {"conference-topic-prefixes", &WordTables::conferenceTopicPrefixes},
    {"polish-conference-patterns", &WordTables::polishConferencePatterns},
});

// The per-discipline lists: lines of "code|word|word|...".
const auto kDisciplineLists = std::to_array<std::pair<std::string_view, Words Discipline::*>>({
    {"english-subjects", &Discipline::english},
    {"polish-adjectives", &Discipline::adjectives},
    {"polish-nouns", &Discipline::nouns},
});

// ---------------------------------------------------------------------------------------------
// Reading the word tables
//
// The file is ours, but it is edited by hand, so it is checked as closely as any input: a table
// that is missing or empty would otherwise end in a division by zero deep inside the title
// making, and a 48th discipline would overrun the journals' marker columns.

constexpr std::size_t kMaxWordsFileSize = std::size_t(1) << 20; // the real one is about 40 KiB

struct Entry
{
    std::size_t line = 0;
    std::vector<std::string> fields;
};

struct Table
{
    std::size_t line = 0; // of its "[name]"
    std::vector<Entry> entries;
    bool used = false;
};

using Tables = std::map<std::string, Table, std::less<>>;

struct WordsError
{
    std::size_t line = 0; // 0 when the fault is not on one line
    std::string why;
};

bool fail(WordsError &error, std::size_t line, std::string why)
{
    error = {line, std::move(why)};
    return false;
}

std::string_view trimmed(std::string_view s)
{
    constexpr std::string_view blanks = " \t\r"; // \r: the file may have Windows line ends
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

bool isUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07u;
        } else {
            return false;
        }
        if (s.size() - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        // Overlong forms, UTF-16 surrogates and code points past U+10FFFF.
        static constexpr std::array<std::uint32_t, 4> kLeast = {0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
        i += extra + 1;
    }
    return true;
}

// Words go into titles as they are: a control character would break a line of the catalogue.
bool checkField(std::string_view field, std::string &why)
{
    if (field.empty())
        why = "an empty field";
    else if (!isUtf8(field))
        why = "a field that is not UTF-8";
    else if (std::any_of(field.begin(), field.end(),
                         [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        why = "a control character in a field";
    else
        return true;
    return false;
}

// The syntax only: tables, entries and their fields. What the entries mean is TablesReader's part.
bool splitTables(std::string_view text, Tables &tables, WordsError &error)
{
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3); // some editors add one
    Table *current = nullptr;
    for (std::size_t lineNo = 1; !text.empty(); ++lineNo) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = trimmed(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            const std::string_view name =
                line.back() == ']' ? trimmed(line.substr(1, line.size() - 2)) : std::string_view();
            if (name.empty()) return fail(error, lineNo, "a table name goes in brackets: [name]");
            const auto [it, fresh] = tables.try_emplace(std::string(name));
            if (!fresh)
                return fail(error, lineNo,
                            concat({"the table [", name, "] began already on line ",
                                    std::to_string(it->second.line)}));
            it->second.line = lineNo;
            current = &it->second;
            continue;
        }
        if (current == nullptr) return fail(error, lineNo, "an entry before the first [table]");
        Entry entry{lineNo, {}};
        for (std::size_t from = 0; from <= line.size();) {
            const std::size_t bar = std::min(line.find('|', from), line.size());
            const std::string_view field = trimmed(line.substr(from, bar - from));
            std::string why;
            if (!checkField(field, why)) return fail(error, lineNo, why);
            entry.fields.emplace_back(field);
            from = bar + 1;
        }
        current->entries.push_back(std::move(entry));
    }
    return true;
}

// Turns the tables into WordTables and checks that the generator can use what they say.
class TablesReader
{
public:
    explicit TablesReader(Tables &tables) : m_tables(tables) {}

    bool read(WordTables &w)
    {
        if (!disciplines(w.disciplines)) return false;
        for (const auto &[name, list] : kDisciplineLists)
            if (!disciplineWords(name, list, w.disciplines)) return false;
        for (const auto &[name, list] : kWordLists)
            if (!words(name, w.*list)) return false;
        return cyrillicSubjects(w.cyrillicSubjects, w.disciplines) &&
               topics("conference-topics", w.conferenceTopics) &&
               topics("polish-conference-topics", w.polishConferenceTopics) && noneLeft();
    }

    const WordsError &error() const { return m_error; }

private:
    // A table's entries; it must be there and hold at least one.
    const std::vector<Entry> *take(std::string_view name)
    {
        const auto it = m_tables.find(name);
        if (it == m_tables.end() || it->second.entries.empty()) {
            fail(m_error, 0, concat({"the table [", name, "] is missing or empty"}));
            return nullptr;
        }
        it->second.used = true;
        return &it->second.entries;
    }

    bool fields(const Entry &e, std::string_view table, std::size_t want, std::string_view shape)
    {
        if (e.fields.size() == want) return true;
        return fail(m_error, e.line,
                    concat({"an entry of [", table, "] has ", std::to_string(e.fields.size()),
                            " fields where it wants ", std::to_string(want), ": ", shape}));
    }

    bool disciplines(std::vector<Discipline> &out)
    {
        const std::vector<Entry> *entries = take("disciplines");
        if (entries == nullptr) return false;
        for (const Entry &e : *entries) {
            if (!fields(e, "disciplines", 4, "code|name|weight|Latin word")) return false;
            Discipline d;
            d.code = e.fields[0];
            d.name = e.fields[1];
            d.latin = e.fields[3];
            if (!isCode(d.code))
                return fail(m_error, e.line, "a discipline code is three digits, not " + d.code);
            if (findDiscipline(out, d.code) != nullptr)
                return fail(m_error, e.line, "the discipline code " + d.code + " comes twice");
            if (!parseNumber(e.fields[2], d.weight) || d.weight < 1 || d.weight > 1000)
                return fail(m_error, e.line,
                            "a discipline weight is a whole number from 1 to 1000, not " +
                                e.fields[2]);
            out.push_back(std::move(d));
        }
        if (out.size() != kDisciplineCount)
            return fail(m_error, 0,
                        concat({"the table [disciplines] has ", std::to_string(out.size()),
                                " entries; the catalogue has exactly ",
                                std::to_string(kDisciplineCount), " disciplines"}));
        // The conference list marks these two by code.
        for (std::string_view code : ovrika::kConferenceCodes)
            if (findDiscipline(out, code) == nullptr)
                return fail(
                    m_error, 0,
                    concat({"the conferences need the discipline ", code, " in [disciplines]"}));
        return true;
    }

    // Several lines with one code add up, in order, so that a long list can be wrapped.
    bool disciplineWords(std::string_view table, Words Discipline::*list,
                         std::vector<Discipline> &disciplines)
    {
        const std::vector<Entry> *entries = take(table);
        if (entries == nullptr) return false;
        for (const Entry &e : *entries) {
            if (e.fields.size() < 2)
                return fail(m_error, e.line,
                            concat({"an entry of [", table, "] is code|word|word|..."}));
            Discipline *d = findDiscipline(disciplines, e.fields[0]);
            if (d == nullptr)
                return fail(m_error, e.line, "no discipline has the code " + e.fields[0]);
            (d->*list).insert((d->*list).end(), e.fields.begin() + 1, e.fields.end());
        }
        for (const Discipline &d : disciplines)
            if ((d.*list).empty())
                return fail(m_error, 0,
                            concat({"the discipline ", d.code, " has no words in [", table, "]"}));
        return true;
    }

    bool words(std::string_view table, Words &out)
    {
        const std::vector<Entry> *entries = take(table);
        if (entries == nullptr) return false;
        for (const Entry &e : *entries) {
            if (!fields(e, table, 1, "one word or phrase a line")) return false;
            out.push_back(e.fields[0]);
        }
        return true;
    }

    bool cyrillicSubjects(std::vector<CyrillicSubject> &out,
                          const std::vector<Discipline> &disciplines)
    {
        const std::vector<Entry> *entries = take("cyrillic-subjects");
        if (entries == nullptr) return false;
        for (const Entry &e : *entries) {
            if (!fields(e, "cyrillic-subjects", 4,
                        "code|Russian nominative|Russian genitive|Ukrainian nominative"))
                return false;
            if (findDiscipline(disciplines, e.fields[0]) == nullptr)
                return fail(m_error, e.line, "no discipline has the code " + e.fields[0]);
            out.push_back({e.fields[0], e.fields[1], e.fields[2], e.fields[3]});
        }
        return true;
    }

    bool topics(std::string_view table, std::vector<Topic> &out)
    {
        const std::vector<Entry> *entries = take(table);
        if (entries == nullptr) return false;
        for (const Entry &e : *entries) {
            if (!fields(e, table, 2, "topic|203, 703 or either")) return false;
            const std::string &lean = e.fields[1];
            const int slot = ovrika::conferenceCodeSlot(std::string_view(lean));
            if (slot < 0 && lean != "either")
                return fail(m_error, e.line, "a topic leans to 203, 703 or either, not " + lean);
            out.push_back({e.fields[0], slot < 0 ? 2 : slot});
        }
        return true;
    }

    // A misspelt table name would otherwise be skipped without a word.
    bool noneLeft()
    {
        for (const auto &[name, table] : m_tables)
            if (!table.used) return fail(m_error, table.line, "no table is called [" + name + "]");
        return true;
    }

    static bool isCode(std::string_view code)
    {
        return code.size() == 3 && code[0] >= '1' && code[0] <= '9' &&
               std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
    }

    template <typename List>
    static auto findDiscipline(List &list, std::string_view code) -> decltype(&list.front())
    {
        const auto it = std::find_if(list.begin(), list.end(),
                                     [code](const Discipline &d) { return d.code == code; });
        return it == list.end() ? nullptr : &*it;
    }

    Tables &m_tables;
    WordsError m_error;
};

// Reads at most one byte past the cap, so that a huge file is refused without reading it all.
bool readCapped(const std::filesystem::path &path, std::string &text, WordsError &error)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return fail(error, 0, "no such file (--words FILE names the word tables)");
    if (!std::filesystem::is_regular_file(path, ec)) return fail(error, 0, "not a regular file");
    std::ifstream in(path, std::ios::binary);
    text.resize(kMaxWordsFileSize + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad() || (!in && !in.eof())) return fail(error, 0, "cannot read it");
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxWordsFileSize) return fail(error, 0, "larger than 1 MiB");
    return true;
}

bool loadWords(const std::filesystem::path &path, WordTables &words)
{
    std::string text;
    Tables tables;
    WordsError error;
    bool ok = readCapped(path, text, error) && splitTables(text, tables, error);
    if (ok) {
        TablesReader reader(tables);
        ok = reader.read(words);
        error = reader.error();
    }
    if (ok) return true;
    const std::string where =
        path.string() + (error.line > 0 ? ":" + std::to_string(error.line) : std::string());
    std::fprintf(stderr, "ovrika-sample-gen: %s: %s\n", where.c_str(), error.why.c_str());
    return false;
}

// ---------------------------------------------------------------------------------------------
// Catalogue text

// Appends one field, quoted when the reader would otherwise split or unquote it wrongly. Nothing
// else is quoted, so the quoting rules get exercised only where they have to be.
void appendField(std::string &line, std::string_view value)
{
    ovrika::appendCatalogueField(line, value);
}

void appendSeparator(std::string &line)
{
    line += ovrika::kFieldSeparator;
}

void appendMarker(std::string &line, bool marked)
{
    appendSeparator(line);
    if (marked) line += ovrika::kMarker;
}

// FNV-1a, fixed by definition (std::hash is not), so that the duplicate check below decides the
// same way on every machine.
std::uint64_t fnv1a(std::string_view s)
{
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    return h;
}

// The titles written so far, as 64-bit fingerprints: eight bytes a title keep a --scale 100 run in
// memory comfortably, where a set of the strings themselves would not.
using Fingerprints = std::unordered_set<std::uint64_t>;

// ---------------------------------------------------------------------------------------------
// ISSNs

// Hands out distinct valid ISSNs in a scrambled order: a keyed 24-bit Feistel permutation,
// walked until it lands below 10^7, maps a running counter onto the seven-digit ISSN bodies. They
// repeat only after ten million have been handed out; even --scale 100 uses about 9.6 million.
class IssnSource
{
public:
    explicit IssnSource(std::uint64_t seed)
    {
        Rng rng(seed, 3);
        for (auto &k : m_keys)
            k = static_cast<std::uint32_t>(rng.next());
    }

    std::string next()
    {
        const std::uint32_t body = permute(static_cast<std::uint32_t>(m_counter++ % kBodies));
        return format(body);
    }

    // Check digit: digits weighted 8 down to 2, the sum's complement to a multiple of 11, 10
    // written as X.
    static char checkDigit(std::uint32_t body)
    {
        std::uint32_t sum = 0;
        for (std::uint32_t weight = 2; weight <= 8; ++weight, body /= 10)
            sum += (body % 10) * weight;
        const std::uint32_t c = (11 - sum % 11) % 11;
        return c == 10 ? 'X' : static_cast<char>('0' + c);
    }

    static std::string format(std::uint32_t body)
    {
        std::string s = "0000-000C";
        std::uint32_t b = body;
        for (int pos : {7, 6, 5, 3, 2, 1, 0}) {
            s[static_cast<std::size_t>(pos)] = static_cast<char>('0' + b % 10);
            b /= 10;
        }
        s[8] = checkDigit(body);
        return s;
    }

private:
    static constexpr std::uint32_t kBodies = 10000000;

    std::uint32_t feistel(std::uint32_t x) const
    {
        std::uint32_t left = x >> 12, right = x & 0xFFF;
        for (std::uint32_t k : m_keys) {
            std::uint32_t f = (right ^ k) * 0x9E3779B1u;
            f ^= f >> 15;
            f = (f * 0x85EBCA6Bu) >> 20; // twelve bits
            const std::uint32_t mixed = left ^ f;
            left = right;
            right = mixed;
        }
        return (left << 12) | right;
    }

    std::uint32_t permute(std::uint32_t x) const
    {
        do
            x = feistel(x);
        while (x >= kBodies);
        return x;
    }

    std::array<std::uint32_t, 4> m_keys{};
    std::uint64_t m_counter = 0;
};

// ---------------------------------------------------------------------------------------------
// Titles

enum class Language { English, Polish, Cyrillic };

class TitleMaker
{
public:
    TitleMaker(Rng &rng, const WordTables &words) : m_rng(rng), m_words(words)
    {
        for (std::size_t i = 0; i < m_words.disciplines.size(); ++i)
            m_fields[static_cast<std::size_t>(fieldOf(m_words.disciplines[i]))].push_back(i);
    }

    std::string english(const Discipline &d)
    {
        const std::string_view s = m_rng.pick(d.english);
        const std::string_view s2 = relatedSubject(d, s);
        const int field = fieldOf(d);
        const Words &quals =
            (field == 3 || d.code == "404") ? m_words.medicalQualifiers : m_words.englishQualifiers;
        std::string_view q = m_rng.pick(quals);
        if (s.find(q) != std::string_view::npos) q = {};
        const std::string qs = q.empty() ? std::string(s) : concat({q, " ", s});
        const std::string_view reg = m_rng.pick(m_words.englishRegions);
        const std::string_view sfx = m_rng.pick(m_words.englishSuffixes);
        // clang-format off
        switch (m_rng.below(34)) {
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
        const std::string_view g = m_rng.chance(6000) ? r : m_rng.pick(m_words.polishGeneral);
        const std::string_view n = m_rng.pick(d.nouns);
        const std::string_view hs = m_rng.pick(m_words.polishSingularHeads);
        const std::string_view hp = m_rng.pick(m_words.polishPluralHeads);
        const std::string_view inst = m_rng.pick(m_words.institutions);
        // clang-format off
        switch (m_rng.below(29)) {
        case 0: case 1: case 2: case 3: return concat({hs, " ", a});
        case 4: case 5: case 6: case 7: return concat({hp, " ", plural(a)});
        case 8: case 9: case 10:        return concat({g, " ", hs, " ", a});
        case 11: case 12: case 13:      return concat({plural(g), " ", hp, " ", plural(a)});
        case 14:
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
        const bool en = lang == Language::English;
        std::string t = en ? english(d) + ": AN INTERNATIONAL INTERDISCIPLINARY JOURNAL DEVOTED "
                                          "TO THEORY, METHODOLOGY AND PRACTICE OF "
                           : polish(d) + ". Prace i Materiały Naukowe Obejmujące Zagadnienia z "
                                         "Dziedzin: ";
        for (int i = 0; codePoints(t) < 200; ++i) {
            if (i > 0) t += ", ";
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
        if (lang == Language::English)
            return concat({english(d), " \"", m_rng.pick(m_words.quoteWordsEn), "\""});
        return concat(
            {"Zeszyty Naukowe \"", m_rng.pick(d.nouns), "\" ", m_rng.pick(m_words.institutions)});
    }

private:
    // Studia, Prace, Zeszyty take the plural: Historyczny -> Historyczne, Łódzki -> Łódzkie.
    static std::string plural(std::string_view masculine)
    {
        std::string s(masculine);
        if (!s.empty() && s.back() == 'y')
            s.back() = 'e';
        else
            s += 'e';
        return s;
    }

    const Discipline &sameField(const Discipline &d)
    {
        const auto &members = m_fields[static_cast<std::size_t>(fieldOf(d))];
        return m_words
            .disciplines[members[m_rng.below(static_cast<std::uint32_t>(members.size()))]];
    }

    // A second subject for "X AND Y" titles: half the time from the same discipline, otherwise
    // from its field, so the pair stays plausible.
    std::string_view relatedSubject(const Discipline &d, std::string_view s)
    {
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
        return a;
    }

    std::string_view relatedNoun(const Discipline &d, std::string_view n)
    {
        for (int i = 0; i < 4; ++i) {
            const std::string_view b = m_rng.pick(sameField(d).nouns);
            if (b != n && b.find(' ') == std::string_view::npos) return b;
        }
        return n;
    }

    Rng &m_rng;
    const WordTables &m_words;
    std::array<std::vector<std::size_t>, 10> m_fields; // discipline indexes by first code digit
};

// ---------------------------------------------------------------------------------------------
// Output

// Collects lines and writes them in large blocks; remembers the first failure.
class DatFile
{
public:
    explicit DatFile(std::filesystem::path path)
        : m_path(std::move(path)), m_out(m_path, std::ios::binary | std::ios::trunc)
    {
        m_buffer.reserve(kBlock + 4096);
    }

    void line(std::string_view text)
    {
        m_buffer += text;
        m_buffer += ovrika::kLineEnd;
        if (m_buffer.size() >= kBlock) flush();
    }

    // Writes what is left; false when any write failed (the partial file is then removed).
    bool finish()
    {
        flush();
        m_out.close();
        if (!m_out) {
            std::error_code ignored;
            std::filesystem::remove(m_path, ignored);
            return false;
        }
        return true;
    }

    const std::filesystem::path &path() const { return m_path; }

private:
    static constexpr std::size_t kBlock = std::size_t(1) << 20;

    void flush()
    {
        if (m_out && !m_buffer.empty())
            m_out.write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
        m_buffer.clear();
    }

    std::filesystem::path m_path;
    std::ofstream m_out;
    std::string m_buffer;
};

bool reportFailure(const DatFile &f)
{
    std::fprintf(stderr, "ovrika-sample-gen: cannot write %s\n", f.path().string().c_str());
    return false;
}

bool writeDisciplines(const std::filesystem::path &dir, const WordTables &words)
{
    DatFile f(dir / ovrika::kDisciplinesFileName);
    std::string line;
    for (const Discipline &d : words.disciplines) {
        line.clear();
        static_assert(ovrika::kDisciplineName == 0 && ovrika::kDisciplineCode == 1);
        appendField(line, d.name);
        appendSeparator(line);
        appendField(line, d.code);
        f.line(line);
    }
    return f.finish() || reportFailure(f);
}

// ---------------------------------------------------------------------------------------------
// Journals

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

// ---------------------------------------------------------------------------------------------
// Conferences

std::string acronym(std::string_view title)
{
    static constexpr std::array<std::string_view, 6> kSkip = {"on", "of",  "and",
                                                              "in", "the", "for"};
    std::string a;
    std::size_t i = 0;
    while (i < title.size()) {
        std::size_t j = title.find_first_of(" -", i);
        if (j == std::string_view::npos) j = title.size();
        const std::string_view w = title.substr(i, j - i);
        bool skipped = w.empty();
        for (std::string_view s : kSkip)
            skipped = skipped || w == s;
        // Publisher names stay out of it: "IEEE International Conference on X" is ICX.
        const bool allCaps =
            w.size() > 1 && w.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string_view::npos;
        if (!skipped && !allCaps && w.front() >= 'A' && w.front() <= 'Z') a += w.front();
        i = j + 1;
    }
    return a;
}

bool writeConferences(const std::filesystem::path &dir, std::uint32_t scale, std::uint64_t seed,
                      const WordTables &words)
{
    DatFile f(dir / ovrika::kConferencesFileName);
    Rng rng(seed, 2);
    Fingerprints seen;
    std::unordered_map<std::uint64_t, std::uint32_t> nextTrack;
    static constexpr std::array<std::pair<int, std::uint32_t>, 4> kPointShares = {
        {{20, 4500}, {70, 3000}, {140, 1700}, {200, 800}}};

    std::string line;
    const std::uint32_t count = kConferencesPerScale * scale;
    for (std::uint32_t n = 1; n <= count; ++n) {
        // Language and the rare quoting cases are settled before any redraw for uniqueness, so
        // the redraws do not shift their shares.
        const bool polish = rng.chance(1200);
        const std::uint32_t quoting = rng.below(10000); // same rare cases as the journals
        std::string title;
        int lean = 2;
        for (int attempt = 0;; ++attempt) {
            if (polish) {
                const Topic &t = rng.pick(words.polishConferenceTopics);
                const Topic &t2 = rng.pick(words.polishConferenceTopics);
                lean = t.lean;
                title = concat({rng.pick(words.polishConferencePatterns), " ", t.text});
                if (&t2 != &t && rng.chance(3000)) title += concat({" i ", t2.text});
            } else {
                const Topic &t = rng.pick(words.conferenceTopics);
                lean = t.lean;
                std::string topic = t.text;
                if (rng.chance(1500))
                    topic = concat({rng.pick(words.conferenceTopicPrefixes), " ", topic});
                if (rng.chance(3000)) {
                    const Topic &t2 = rng.pick(words.conferenceTopics);
                    if (&t2 != &t) topic += concat({" and ", t2.text});
                }
                title = concat({rng.pick(words.conferencePatterns), " ", topic});
                if (rng.chance(5000)) title += concat({" (", acronym(title), ")"});
            }
            if (quoting < 15)
                title += "; Workshops";
            else if (quoting < 30)
                title = concat({"\"", title, "\" Proceedings"});
            if (seen.insert(fnv1a(title)).second) break;
            if (attempt == 7) {
                // Out of fresh combinations (large scales): a numbered track of an existing one.
                const std::string base = title;
                std::uint32_t &next = nextTrack[fnv1a(base)];
                std::uint32_t k = std::max<std::uint32_t>(next, 2);
                do
                    title = concat({base, polish ? " – Sesja " : " – Track ", std::to_string(k++)});
                while (!seen.insert(fnv1a(title)).second);
                next = k;
                break;
            }
        }

        // Most conferences count for one of the two computing disciplines, a few for both.
        bool m203 = false, m703 = false;
        const std::uint32_t r = rng.below(10000);
        if (r < 900) {
            m203 = m703 = true;
        } else if (r < 1900) {
            // neither: a conference listed without either of the two
        } else {
            const int side =
                lean == 2 ? static_cast<int>(rng.below(2)) : (rng.chance(8500) ? lean : 1 - lean);
            (side == 0 ? m203 : m703) = true;
        }

        // The fields in the order of catalogueformat.h; the markers in that of kConferenceCodes.
        line.clear();
        line += std::to_string(n);
        appendSeparator(line);
        appendField(line, title);
        appendSeparator(line);
        line += std::to_string(drawShare(rng, kPointShares));
        appendMarker(line, m203);
        appendMarker(line, m703);
        f.line(line);
    }
    return f.finish() || reportFailure(f);
}

// ---------------------------------------------------------------------------------------------
// Command line

constexpr char kUsage[] =
    "usage: ovrika-sample-gen [--scale N] [--seed S] [--words FILE] OUTDIR\n"
    "  --scale N     multiply the entry counts by N (1..100, default 1)\n"
    "  --seed S      choose another catalogue of the same shape (0..2^64-1, default 1)\n"
    "  --words FILE  the word tables (default " OVRIKA_SAMPLE_WORDS ")\n"
    "Writes dyscypliny.dat, czasopisma.dat and konferencje.dat into OUTDIR.\n";

struct Options
{
    std::uint32_t scale = 1;
    std::uint64_t seed = kDefaultSeed;
    std::string words = OVRIKA_SAMPLE_WORDS;
    std::string outDir;
};

int usageError(const std::string &why)
{
    std::fprintf(stderr, "ovrika-sample-gen: %s\n%s", why.c_str(), kUsage);
    return 2;
}

// Empty when the option took its value, otherwise what is wrong with it.
std::string setOption(std::string_view name, std::string_view value, Options &o)
{
    if (name == "--scale") {
        if (!parseNumber(value, o.scale) || o.scale < 1 || o.scale > kMaxScale)
            return concat({"--scale wants a whole number from 1 to 100, not \"", value, "\""});
    } else if (name == "--seed") {
        if (!parseNumber(value, o.seed))
            return concat({"--seed wants a whole number from 0 to 18446744073709551615, not \"",
                           value, "\""});
    } else { // --words
        if (value.empty()) return "the word file name is empty";
        o.words = value;
    }
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    bool haveOutDir = false;
    bool optionsDone = false;

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!optionsDone && (arg == "-h" || arg == "--help")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (!optionsDone && arg == "--") {
            optionsDone = true;
            continue;
        }
        if (!optionsDone && arg.starts_with("--")) {
            std::string_view name = arg, value;
            bool inlineValue = false;
            if (const auto eq = arg.find('='); eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                value = arg.substr(eq + 1);
                inlineValue = true;
            }
            if (name != "--scale" && name != "--seed" && name != "--words")
                return usageError("unknown option " + std::string(arg));
            if (!inlineValue) {
                if (i + 1 >= argc) return usageError(std::string(name) + " needs a value");
                value = argv[++i];
            }
            if (const std::string why = setOption(name, value, options); !why.empty())
                return usageError(why);
            continue;
        }
        if (haveOutDir) return usageError("only one output folder, please");
        options.outDir = std::string(arg);
        haveOutDir = true;
        if (options.outDir.empty()) return usageError("the output folder name is empty");
    }
    if (!haveOutDir) return usageError("no output folder given");

    // Before the folder is made, so that a broken word file leaves nothing behind.
    WordTables words;
    if (!loadWords(options.words, words)) return 1;

    const std::filesystem::path dir(options.outDir);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        std::fprintf(stderr, "ovrika-sample-gen: cannot create the folder %s\n",
                     options.outDir.c_str());
        return 1;
    }

    const bool ok = writeDisciplines(dir, words) &&
                    writeJournals(dir, options.scale, options.seed, words) &&
                    writeConferences(dir, options.scale, options.seed, words);
    return ok ? 0 : 1;
}
