// SPDX-License-Identifier: MIT
#include "paging.h"

namespace ovrika {

// Moves one page of rows from source to view, with the source's own cursor as the bookmark between
// calls, so moving that cursor elsewhere changes where the next page starts. With 120 visible
// rows, successive calls return 50, 50, 20 and then 0.
std::optional<int> transferPage(MemTable &source, MemTable &view, qint32 &maxRecN,
                                std::vector<quint32> *sourceRows)
{
    if (maxRecN == kRestartPaging) {
        view.clear();
        source.first();
        if (sourceRows) sourceRows->clear();
    }
    view.beginBatch();
    int copied = 0;
    bool failed = false;
    while (copied < kPageSize && !source.eof()) {
        const qsizetype row = source.currentRow();
        // Texts are views into the source table; the view table copies them.
        RecordValues v;
        v.Lp = source.intValue(row, Field::Lp);
        v.Typ = source.textValue(row, Field::Typ);
        v.Tytul = source.textValue(row, Field::Tytul);
        v.ISSN = source.textValue(row, Field::ISSN);
        v.eISSN = source.textValue(row, Field::eISSN);
        v.Kolumna = source.intValue(row, Field::Kolumna);
        v.Ovrika = source.intValue(row, Field::Ovrika);
        v.Dyscypliny = source.textValue(row, Field::Dyscypliny);
        // Leaving before push_back() and next() keeps the cursor on the refused row and sourceRows
        // in step with view; rows already copied stay.
        if (!view.append(v)) {
            failed = true;
            break;
        }
        if (sourceRows) sourceRows->push_back(quint32(row));
        ++copied;
        source.next();
    }
    if (!failed) maxRecN = kContinuePaging;
    view.endBatch();
    if (failed) return std::nullopt;
    return copied;
}

} // namespace ovrika
