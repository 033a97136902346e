// SPDX-License-Identifier: MIT
// Randomness that gives the same numbers on every machine and compiler.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

namespace samplegen {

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

} // namespace samplegen
