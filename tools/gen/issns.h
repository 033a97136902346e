// SPDX-License-Identifier: MIT
// Distinct valid ISSNs for the journals.
#pragma once

#include "rng.h"

#include <array>
#include <cstdint>
#include <string>

namespace samplegen {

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

} // namespace samplegen
