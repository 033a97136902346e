// SPDX-License-Identifier: MIT
#pragma once

#include <QStringView>

#include <memory>
#include <vector>

namespace ovrika {

// Append-only storage of UTF-16 units in chunks that never move, addressed by 32-bit offsets:
// a table's texts cost their units and a few bytes each, and appending never moves what is
// already stored.
struct TextArena
{
    static constexpr quint32 kChunkBits = 20;
    static constexpr quint32 kChunkUnits = 1u << kChunkBits;

    std::vector<std::unique_ptr<char16_t[]>> chunks;
    std::vector<quint32> used; // units taken of each chunk
    struct Mark
    {
        size_t chunks = 0;
        quint32 used = 0;
    };
    // Stores count units in one chunk; offset gets their place (0 for none).
    bool store(const char16_t *units, quint32 count, quint32 &offset);
    // Where the next units would go if they fit the current chunk.
    quint32 end() const
    {
        return chunks.empty() ? 0 : quint32((chunks.size() - 1) << kChunkBits) + used.back();
    }
    const char16_t *at(quint32 offset) const
    {
        return chunks[offset >> kChunkBits].get() + (offset & (kChunkUnits - 1));
    }
    Mark mark() const { return {chunks.size(), used.empty() ? 0u : used.back()}; }
    void rollback(Mark m);
    void clear();
};

// Where an entry of a packed arena lies: first units from start, then second more. For a row's
// search forms the two parts are the lower-cased title and detail text; a distinct disciplines
// text has one part. Kept apart from the rows, so that placing a match found in an arena in its
// entry reads a compact array.
struct TextSpan
{
    quint32 start = 0;
    quint16 first = 0;
    quint16 second = 0;
};

// The search through an arena whose entries lie in it in the order of spans: sets hits[i] to 1
// for every entry whose first or second part contains needle, else to 0. Units are compared
// exactly, as QStringView::contains() does; a match across the two parts does not count.
void findInSpans(const TextArena &arena, const std::vector<TextSpan> &spans, QStringView needle,
                 std::vector<quint8> &hits);

} // namespace ovrika
