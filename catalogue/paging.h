// SPDX-License-Identifier: MIT
#pragma once

#include "memtable.h"

#include <optional>
#include <vector>

namespace ovrika {

inline constexpr int kPageSize = 50;

// The restart marker: -1 makes the next transfer start over with an empty view table at the
// first visible source row; 1 makes it continue after the last row copied.
inline constexpr qint32 kRestartPaging = -1;
inline constexpr qint32 kContinuePaging = 1;

// Copies the next page of the source table's visible rows, in their current order, into the view
// table through the typed reads (a null Kolumna arrives as 0, a null text as empty text).
// Returns the number of rows copied (0..50), or nothing when an append failed; the view
// table's batch is ended either way, and on failure maxRecN keeps its value so that the next
// transfer retries a pending restart. sourceRows, when given, follows the view table: the source
// row of every view row, so that what is kept per source row can be found from the list.
std::optional<int> transferPage(MemTable &source, MemTable &view, qint32 &maxRecN,
                                std::vector<quint32> *sourceRows = nullptr);

} // namespace ovrika
