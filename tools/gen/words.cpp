// SPDX-License-Identifier: MIT
#include "words.h"

#include "lines.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string_view>
#include <system_error>
#include <utility>

namespace samplegen {

namespace {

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

// Owns copies of its fields, so an entry stays valid after the file's text is gone; line is kept
// for error messages that arise long after the splitting.
struct Entry
{
    std::size_t line = 0;
    std::vector<std::string> fields;
};

// Collected by splitTables and then consumed by TablesReader, which sets used when it takes the
// entries; noneLeft relies on that flag.
struct Table
{
    std::size_t line = 0; // of its "[name]"
    std::vector<Entry> entries;
    bool used = false;
};

using Tables = std::map<std::string, Table, std::less<>>;

// The first fault found. Each check stops the whole reading at once, so one of these is enough,
// and loadWords turns it into the message on stderr.
struct WordsError
{
    std::size_t line = 0; // 0 when the fault is not on one line
    std::string why;
};

// Always returns false, so that a check can record its fault and leave in a single return
// statement.
bool fail(WordsError &error, std::size_t line, std::string why)
{
    error = {line, std::move(why)};
    return false;
}

// The result is a view into s and lives no longer than the text behind it. Blanks inside the
// string stay.
std::string_view trimmed(std::string_view s)
{
    constexpr std::string_view blanks = " \t\r"; // \r: the file may have Windows line ends
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    // At least one non-blank exists by now, so the last one is found too and the length is 1 or
    // more: for "  ab " first is 2, the last is 3 and the length is 2.
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// Decodes each sequence to its code point rather than only matching byte patterns, because some
// well-formed patterns still stand for forbidden values. The lead byte tells how many continuation
// bytes follow, and each of those adds six bits: C5 81 gives 5, then 5 * 64 + 1 = 321, which is
// U+0141.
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
            // Continuation bytes without a lead end up here, as do C0 and C1, which could only
            // begin overlong forms, and F5 to FF, which would lie past the Unicode range.
            return false;
        }
        // Guards the reads of s[i + k] below. The loop condition keeps i below the size, so the
        // subtraction cannot wrap; a lead byte wanting two more with only one left gives 2 <= 2
        // and is refused.
        if (s.size() - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        // Overlong forms, UTF-16 surrogates and code points past U+10FFFF.
        static constexpr std::array<std::uint32_t, 4> kLeast = {0, 0x80, 0x800, 0x10000};
        // The number of extra bytes picks the smallest value that needs that length. E0 80 AF
        // decodes to 0x2F, which is below 0x800 and so is refused.
        if (cp < kLeast[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
        i += extra + 1;
    }
    return true;
}

// Words go into titles as they are: a control character would break a line of the catalogue.
bool checkField(std::string_view field, std::string &why)
{
    // Blanks at the ends were trimmed before this, so a field of spaces alone counts as empty,
    // while a tab between two words is still there and is refused as a control character.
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
    // Left in place, the mark would hide the '[' or '#' that opens the first line, and that line
    // would be taken for an entry.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3); // some editors add one
    // Points into the map while more tables are added, which std::map allows: inserting never
    // moves its elements.
    Table *current = nullptr;
    // Counts every line, blank ones and comments too, so that the numbers match what an editor
    // shows.
    for (std::size_t lineNo = 1; !text.empty(); ++lineNo) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = trimmed(text.substr(0, end));
        // The last line may lack its newline; end is then the size of the text, and the clamp
        // keeps the removal within it.
        text.remove_prefix(std::min(end + 1, text.size()));
        // A '#' opens a comment only at the start of a line; further on it is part of a field. The
        // test for an empty line must come first, since front() needs a character.
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            const std::string_view name =
                line.back() == ']' ? trimmed(line.substr(1, line.size() - 2)) : std::string_view();
            // Catches a missing closing bracket as well as "[]" and "[ ]". A lone "[" fails the
            // test on back() above, so the length size() - 2 is never worked out for it.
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
        // Uses <= so that a bar at the end of the line yields one more, empty field, which
        // checkField refuses. For "a|b" from goes 0, 2, 4 and stops; for "a|" it goes 0, 2, and
        // the second field is empty.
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
    // Keeps a reference, not a copy, so the tables must outlive the reader. They are not const
    // because taking a table marks it as used.
    explicit TablesReader(Tables &tables) : m_tables(tables) {}

    // Expects an empty w: the lists are appended to, and disciplines already present would be
    // reported as duplicates. After a failure w may be partly filled and should not be used.
    bool read(WordTables &w)
    {
        // Comes first because the word lists per discipline and the Cyrillic subjects look up
        // their codes in the finished list.
        if (!disciplines(w.disciplines)) return false;
        for (const auto &[name, list] : kDisciplineLists)
            if (!disciplineWords(name, list, w.disciplines)) return false;
        for (const auto &[name, list] : kWordLists)
            if (!words(name, w.*list)) return false;
        // The && chain stops at the first fault, so m_error keeps that one. noneLeft has to be
        // last: before then, tables not yet taken would look unknown.
        return cyrillicSubjects(w.cyrillicSubjects, w.disciplines) &&
               topics("conference-topics", w.conferenceTopics) &&
               topics("polish-conference-topics", w.polishConferenceTopics) && noneLeft();
    }

    const WordsError &error() const { return m_error; }

private:
    // A table's entries; it must be there and hold at least one.
    const std::vector<Entry> *take(std::string_view name)
    {
        // The returned pointer refers to the entries inside the map, so it holds only while the
        // table stays there unchanged.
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
            // Compares with the earlier entries only, as this one is added after all its checks;
            // the line reported is that of the second occurrence.
            if (findDiscipline(out, d.code) != nullptr)
                return fail(m_error, e.line, "the discipline code " + d.code + " comes twice");
            // The order matters: the range is tested only once the number has been parsed.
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
            // One code and at least one word. This also makes fields[0] and begin() + 1 below
            // valid.
            if (e.fields.size() < 2)
                return fail(m_error, e.line,
                            concat({"an entry of [", table, "] is code|word|word|..."}));
            // Points into the vector, which is sound here because only the word lists grow, not
            // the vector of disciplines.
            Discipline *d = findDiscipline(disciplines, e.fields[0]);
            if (d == nullptr)
                return fail(m_error, e.line, "no discipline has the code " + e.fields[0]);
            (d->*list).insert((d->*list).end(), e.fields.begin() + 1, e.fields.end());
        }
        // Can be checked only after all entries, since a discipline's words may be spread over the
        // table: "203|A|B" and later "203|C" give A, B, C.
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
            // Exactly one field, so a phrase in these lists cannot contain a '|'.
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
            // The code must be known, but it may appear more than once, and a discipline may have
            // no Cyrillic subject at all.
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
            // A negative slot means the code is not a conference code; that is accepted for the
            // word "either" alone, which is stored as 2 below.
            if (slot < 0 && lean != "either")
                return fail(m_error, e.line, "a topic leans to 203, 703 or either, not " + lean);
            out.push_back({e.fields[0], slot < 0 ? 2 : slot});
        }
        return true;
    }

    // A misspelt table name would otherwise be skipped without a word.
    bool noneLeft()
    {
        // The map is sorted by name, so with several unknown tables the alphabetically first is
        // reported, not the first in the file.
        for (const auto &[name, table] : m_tables)
            if (!table.used) return fail(m_error, table.line, "no table is called [" + name + "]");
        return true;
    }

    // Allows 100 to 999. fieldOf reads the first character without a check and turns it into a
    // digit, so "203" gives 2; this test ensures that the digit exists and is not zero.
    static bool isCode(std::string_view code)
    {
        return code.size() == 3 && code[0] >= '1' && code[0] <= '9' &&
               std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
    }

    // A template so that a const list gives a const pointer and a mutable one a pointer that
    // disciplineWords can write through. The pointer is null when the code is absent, and is
    // invalidated if the vector reallocates.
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
    // The overloads taking an error code do not throw; a query that fails simply counts as false
    // and ends in one of the two messages.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return fail(error, 0, "no such file (--words FILE names the word tables)");
    if (!std::filesystem::is_regular_file(path, ec)) return fail(error, 0, "not a regular file");
    // Binary mode leaves the bytes untranslated, so the size check counts what is really in the
    // file.
    std::ifstream in(path, std::ios::binary);
    text.resize(kMaxWordsFileSize + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets both the end and the fail flag, so failure counts only
    // when the end was not reached. A file that could not be opened has no end flag and is caught
    // here too.
    if (in.bad() || (!in && !in.eof())) return fail(error, 0, "cannot read it");
    text.resize(static_cast<std::size_t>(in.gcount()));
    // The extra byte tells the cases apart: 1048576 bytes pass, while 1048577 or more fill the
    // buffer and are refused.
    if (text.size() > kMaxWordsFileSize) return fail(error, 0, "larger than 1 MiB");
    return true;
}

} // namespace

bool loadWords(const std::filesystem::path &path, WordTables &words)
{
    std::string text;
    Tables tables;
    WordsError error;
    // An empty file gets through both steps with no tables; the reader then reports [disciplines]
    // as missing.
    bool ok = readCapped(path, text, error) && splitTables(text, tables, error);
    if (ok) {
        TablesReader reader(tables);
        ok = reader.read(words);
        // Copied out because the reader ends with this block, while the message is printed after
        // it.
        error = reader.error();
    }
    if (ok) return true;
    const std::string where =
        path.string() + (error.line > 0 ? ":" + std::to_string(error.line) : std::string());
    std::fprintf(stderr, "ovrika-sample-gen: %s: %s\n", where.c_str(), error.why.c_str());
    return false;
}

} // namespace samplegen
