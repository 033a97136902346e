// SPDX-License-Identifier: MIT
#pragma once

// The catalogue folder's text files, in one place: their names, how a line is split into
// fields, where each value stands in a line, and the version text beside them. The reader, the
// import's writer and the sample generator all take the format from here. Plain C++ without Qt,
// because the sample generator builds without it; the templates take Qt's strings and views as
// well as the standard ones.
//
// The three files are UTF-8 (a byte order mark is skipped when reading, never written), one
// entry a line, each line ended by CR LF when written (the reader also takes LF or CR alone).
//
//   dyscypliny.dat   name;code                          one line per discipline, in list order
//   czasopisma.dat   number;title;ISSN;e-ISSN;title;ISSN;e-ISSN;points;marker...
//                    a journal has two title columns (the second may be empty), and then one
//                    marker column per line of dyscypliny.dat, in its order
//   konferencje.dat  number;title;points;marker;marker  the two markers of kConferenceCodes

#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>
#include <type_traits>

namespace ovrika {

inline constexpr char kDisciplinesFileName[] = "dyscypliny.dat";
inline constexpr char kJournalsFileName[] = "czasopisma.dat";
inline constexpr char kConferencesFileName[] = "konferencje.dat";
// The binary cache of the two entry files, which the load prefers when it is present.
inline constexpr char kCacheFileName[] = "baza.adb";
// The version text shown in the window's header, written beside the catalogue it names.
inline constexpr char kVersionFileName[] = "ovrika_app_ver.dat";

// "Wersja 2.0.0 · <name of the list>": the word, the program's version and, after the
// separator, the list's name. Text after the last separator names the edition. UTF-8.
inline constexpr std::string_view kVersionWord = "Wersja";
inline constexpr std::string_view kVersionLabelSeparator = " · ";

// Fields and lines.
inline constexpr char kFieldSeparator = ';';
inline constexpr char kFieldQuote = '"';
inline constexpr std::string_view kLineEnd = "\r\n";
// A marked discipline column holds exactly this; any other text leaves it unmarked.
inline constexpr char kMarker = 'x';

// A disciplines line.
inline constexpr int kDisciplineName = 0;
inline constexpr int kDisciplineCode = 1;
inline constexpr int kDisciplineFields = 2; // a line with any other count is skipped

// A journals line. Each of the two title columns is followed by its ISSN and e-ISSN; the row of
// a title column carries its number (1 or 2) as Kolumna.
inline constexpr int kJournalNumber = 0;
inline constexpr std::array<int, 2> kJournalTitle = {1, 4};
inline constexpr int kJournalIssnAfterTitle = 1;
inline constexpr int kJournalEissnAfterTitle = 2;
inline constexpr int kJournalPoints = 7;
inline constexpr int kJournalFirstMarker = 8;

// A conferences line: its two marker columns stand for these discipline codes, in this order.
inline constexpr int kConferenceNumber = 0;
inline constexpr int kConferenceTitle = 1;
inline constexpr int kConferencePoints = 2;
inline constexpr int kConferenceFirstMarker = 3;
inline constexpr std::array<std::string_view, 2> kConferenceCodes = {"203", "703"};
inline constexpr int kConferenceFields = kConferenceFirstMarker + int(kConferenceCodes.size());

static_assert(kJournalTitle[0] == kJournalNumber + 1 && kJournalTitle[1] == kJournalTitle[0] + 3 &&
                  kJournalPoints == kJournalTitle[1] + 3 &&
                  kJournalFirstMarker == kJournalPoints + 1,
              "a journals line is written field after field in this order");
static_assert(kConferenceTitle == kConferenceNumber + 1 &&
                  kConferencePoints == kConferenceTitle + 1 &&
                  kConferenceFirstMarker == kConferencePoints + 1,
              "a conferences line is written field after field in this order");

namespace format_detail {

// A unit of any of the string types the templates take (char, char16_t, QChar) as a number.
template <typename Unit> constexpr char32_t unitValue(Unit u)
{
    if constexpr (requires { u.unicode(); })
        return u.unicode();
    else
        return char32_t(static_cast<std::make_unsigned_t<Unit>>(u));
}

template <typename Text> using UnitOf = std::remove_cvref_t<decltype(*std::begin(Text{}))>;

} // namespace format_detail

// True when text (of any string type) is the ASCII text ascii.
template <typename Text> constexpr bool equalsAscii(const Text &text, std::string_view ascii)
{
    if (std::size_t(text.size()) != ascii.size()) return false;
    std::size_t i = 0;
    for (const auto u : text)
        if (format_detail::unitValue(u) != char32_t(static_cast<unsigned char>(ascii[i++])))
            return false;
    return true;
}

// The place of a discipline code among kConferenceCodes, or -1 when a conference has no column
// for it.
template <typename Text> constexpr int conferenceCodeSlot(const Text &code)
{
    for (std::size_t i = 0; i < kConferenceCodes.size(); ++i)
        if (equalsAscii(code, kConferenceCodes[i])) return int(i);
    return -1;
}

// A field's quoting: a value holding the separator, or starting with a quote, is written in
// quotes with every inner quote doubled, so that the splitter reads it back unchanged; any
// other value is written as it is (the files quote nothing more).
template <typename Text> constexpr bool fieldNeedsQuotes(const Text &value)
{
    bool first = true;
    for (const auto u : value) {
        const char32_t c = format_detail::unitValue(u);
        if (c == char32_t(kFieldSeparator) || (first && c == char32_t(kFieldQuote))) return true;
        first = false;
    }
    return false;
}

// Appends value to out as a field (std::string with std::string_view, QString with QStringView).
template <typename Out, typename Text> void appendCatalogueField(Out &out, const Text &value)
{
    if (!fieldNeedsQuotes(value)) {
        out += value;
        return;
    }
    using Unit = format_detail::UnitOf<Text>;
    const Unit quote = Unit(char16_t(kFieldQuote));
    out += quote;
    for (const auto u : value) {
        if (format_detail::unitValue(u) == char32_t(kFieldQuote)) out += quote;
        out += u;
    }
    out += quote;
}

} // namespace ovrika
