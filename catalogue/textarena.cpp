// SPDX-License-Identifier: MIT
#include "textarena.h"

#include "textutil.h"

#include <algorithm>

namespace ovrika {

bool TextArena::store(const char16_t *units, quint32 count, quint32 &offset)
{
    if (count == 0) {
        offset = 0;
        return true;
    }
    if (chunks.empty() || used.back() + count > kChunkUnits) {
        // 32-bit offsets address 4096 chunks of 2 MiB: far beyond any real catalogue.
        if (chunks.size() >= (size_t(1) << (32 - kChunkBits))) return false;
        chunks.push_back(std::make_unique_for_overwrite<char16_t[]>(kChunkUnits));
        used.push_back(0);
    }
    std::copy_n(units, count, chunks.back().get() + used.back());
    offset = quint32((chunks.size() - 1) << kChunkBits) + used.back();
    used.back() += count;
    return true;
}

void TextArena::rollback(Mark m)
{
    chunks.resize(m.chunks);
    used.resize(m.chunks);
    if (!used.empty()) used.back() = m.used;
}

void TextArena::clear()
{
    chunks.clear();
    used.clear();
}

void findInSpans(const TextArena &arena, const std::vector<TextSpan> &spans, QStringView needle,
                 std::vector<quint8> &hits)
{
    const size_t count = spans.size();
    if (needle.isEmpty()) {
        hits.assign(count, 1); // every text contains the empty text
        return;
    }
    hits.assign(count, 0);
    const char16_t *k = unitsOf(needle);
    const qsizetype m = needle.size();
    // The entries lie in the arena in their order, so one search runs through each chunk and a
    // match is placed in its entry by moving a cursor forward over the spans.
    size_t entry = 0;
    for (size_t c = 0; c < arena.chunks.size() && entry < count; ++c) {
        const char16_t *units = arena.chunks[c].get();
        const qsizetype used = arena.used[c];
        const quint32 base = quint32(c) << TextArena::kChunkBits;
        qsizetype pos = 0;
        while (true) {
            const qsizetype at = findUnits(units, used, pos, k, m);
            if (at < 0) break;
            const quint32 found = base + quint32(at);
            // The last entry that starts at or before the match: gallop, then halve.
            size_t step = 1;
            while (entry + step < count && spans[entry + step].start <= found) {
                entry += step;
                step *= 2;
            }
            size_t lo = entry;
            size_t hi = std::min(entry + step, count); // starts after found, or the end
            while (hi - lo > 1) {
                const size_t mid = lo + (hi - lo) / 2;
                if (spans[mid].start <= found)
                    lo = mid;
                else
                    hi = mid;
            }
            entry = lo;
            const TextSpan &s = spans[entry];
            const quint64 firstEnd = quint64(s.start) + s.first;
            const quint64 end = firstEnd + s.second;
            const quint64 matchEnd = quint64(found) + quint64(m);
            if (matchEnd <= firstEnd || (found >= firstEnd && matchEnd <= end)) {
                hits[entry] = 1;
                // One match is enough for an entry: go on with the next one.
                ++entry;
                pos = qsizetype(end - base);
                if (entry >= count) break;
            } else {
                pos = at + 1; // the match runs from one part into the next, or past the entry
            }
        }
    }
}

} // namespace ovrika
