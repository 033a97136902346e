// SPDX-License-Identifier: MIT
// Small text helpers and the pieces of a catalogue line.
#pragma once

#include "catalogue/catalogueformat.h"

#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>

namespace samplegen {

// Small text helpers

inline std::size_t codePoints(std::string_view s)
{
    std::size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

inline std::string upperAscii(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

inline std::string concat(std::initializer_list<std::string_view> parts)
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

// Appends one field, quoted when the reader would otherwise split or unquote it wrongly. Nothing
// else is quoted, so the quoting rules get exercised only where they have to be.
inline void appendField(std::string &line, std::string_view value)
{
    ovrika::appendCatalogueField(line, value);
}

inline void appendSeparator(std::string &line)
{
    line += ovrika::kFieldSeparator;
}

inline void appendMarker(std::string &line, bool marked)
{
    appendSeparator(line);
    if (marked) line += ovrika::kMarker;
}

// FNV-1a, fixed by definition (std::hash is not), so that the duplicate check below decides the
// same way on every machine.
inline std::uint64_t fnv1a(std::string_view s)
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

} // namespace samplegen
