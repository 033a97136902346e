// SPDX-License-Identifier: MIT
#pragma once

// For tests over random inputs: every run draws the same inputs, and a failing seed is a row of
// its own that can be run alone.

#include <QRandomGenerator>
#include <QTest>

namespace ovrika::testing {

// A "seed" column with the rows 1 to count.
inline void addSeedRows(quint32 count)
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= count; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

// A text length around the widths of the vector steps (8 and 16 units), now and then one far
// past them.
inline qsizetype randomLength(QRandomGenerator &rng)
{
    return rng.bounded(8) == 0 ? 40 + rng.bounded(60) : rng.bounded(34);
}

} // namespace ovrika::testing
