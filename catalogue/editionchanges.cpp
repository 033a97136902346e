// SPDX-License-Identifier: MIT
#include "editionchanges.h"

#include "editiondiff.h"
#include "record.h"

namespace ovrika {

// Turns the comparison of two editions into marks on rows and counts, and puts a row's change into
// short or long text. changesSince() has compareEditions() list the changes, then spreads each one
// over the shown edition's rows: a flag by row number and a RowChange by favourite key. find()
// reads that hash, and changeMark() and changeLines() word a RowChange, given the row's present
// points.
const RowChange *EditionChanges::find(QStringView key) const
{
    if (m_rows.isEmpty()) return nullptr;
    const auto it = m_rows.constFind(key.toString());
    return it == m_rows.constEnd() ? nullptr : &it.value();
}

EditionChanges changesSince(const MemTable &earlier, const MemTable &shown, bool byIdentifier)
{
    const DiffEdition before = diffEdition(earlier);
    const DiffEdition after = diffEdition(shown);
    const std::vector<EntryChange> changes = compareEditions(before, after, byIdentifier);

    EditionChanges out;
    out.m_changedRows->assign(size_t(shown.rowCount()), 0);
    // One flag per entry: an entry with both new points and a new title arrives as two changes but
    // adds one to changedEntries.
    std::vector<quint8> counted(after.entries.size(), 0);
    // Every row of an entry of the shown edition gets the entry's change: a journal line's two
    // title columns are two rows of the list, each with its own key.
    const auto rowChange = [&](qint32 row) -> RowChange & {
        const QString key = favouriteKey(shown.detail(row)).toString();
        (*out.m_changedRows)[size_t(row)] = 1;
        // operator[] creates the RowChange on first use and gives the same one later, so the bits
        // of several kinds gather in it. The reference must not be kept past the next insertion,
        // which may move the values.
        return out.m_rows[key];
    };
    const auto count = [&](int entry) {
        if (!counted[size_t(entry)]) {
            counted[size_t(entry)] = 1;
            ++out.changedEntries;
        }
    };
    const auto mark = [&](int entry, quint8 bit, auto &&also) {
        for (const qint32 row : after.entries[size_t(entry)].rows) {
            if (row < 0) continue;
            RowChange &c = rowChange(row);
            c.bits |= bit;
            also(c);
        }
        count(entry);
    };
    const auto nothing = [](RowChange &) {};
    for (const EntryChange &c : changes) {
        switch (c.kind) {
        // A removed entry has no row in the shown edition, so it is counted here and not in
        // changedEntries.
        case ChangeKind::Removed:
            ++out.removed;
            break;
        case ChangeKind::Added:
            ++out.added;
            mark(c.after, RowAdded, nothing);
            break;
        case ChangeKind::Points:
            ++out.points;
            mark(c.after, RowPoints,
                 [&](RowChange &r) { r.pointsBefore = before.entries[size_t(c.before)].points; });
            break;
        case ChangeKind::Disciplines:
            ++out.disciplines;
            mark(c.after, RowDisciplines, [&](RowChange &r) {
                r.codesAdded = c.codesAdded;
                r.codesRemoved = c.codesRemoved;
            });
            break;
        case ChangeKind::Title: {
            ++out.titles;
            const DiffEntry &b = before.entries[size_t(c.before)];
            const DiffEntry &a = after.entries[size_t(c.after)];
            for (int column = 0; column < 2; ++column) {
                const qint32 row = a.rows[size_t(column)];
                // Each column is compared with the same column before, and only one that differs
                // is marked; mark() would mark both rows.
                if (row < 0 || before.title(b, column) == after.title(a, column)) continue;
                RowChange &r = rowChange(row);
                r.bits |= RowTitle;
                r.titleBefore = before.title(b, column).toString();
            }
            count(c.after);
            break;
        }
        case ChangeKind::Ambiguous:
            ++out.ambiguous;
            // Every candidate is marked, while ambiguous counts the earlier entry: one that could
            // be entry 4 or 9 adds one there and up to two to changedEntries.
            for (const int j : c.possible)
                mark(j, RowAmbiguous, nothing);
            break;
        }
    }
    return out;
}

QString changeMark(const RowChange &c, qint32 pointsNow)
{
    // The first match wins: new, then points, then uncertain. With 70 before and 100 now the mark
    // is "↑" even when the row is ambiguous too; equal points fall through to the later marks.
    if (c.bits & RowAdded) return QStringLiteral("nowa");
    if (c.bits & RowPoints) {
        if (pointsNow > c.pointsBefore) return QStringLiteral("↑");
        if (pointsNow < c.pointsBefore) return QStringLiteral("↓");
    }
    if (c.bits & RowAmbiguous) return QStringLiteral("?");
    return c.bits ? QStringLiteral("zm.") : QString();
}

QStringList changeLines(const RowChange &c, qint32 pointsNow, const DisciplineNames &names)
{
    // namesOf() takes comma-separated text, so the codes 101 and 703 are first written as
    // "101,703,".
    const auto codes = [&](const QStringList &list) {
        QString text;
        for (const QString &code : list)
            text += code + u',';
        return names.namesOf(text).join(QStringLiteral("; "));
    };
    QStringList lines;
    if (c.bits & RowAdded) lines << QStringLiteral("nowa pozycja");
    if (c.bits & RowPoints)
        lines << QStringLiteral("punkty: %1, wcześniej %2").arg(pointsNow).arg(c.pointsBefore);
    if (c.bits & RowDisciplines) {
        if (!c.codesAdded.isEmpty())
            lines << QStringLiteral("dyscypliny dodane: %1").arg(codes(c.codesAdded));
        if (!c.codesRemoved.isEmpty())
            lines << QStringLiteral("dyscypliny usunięte: %1").arg(codes(c.codesRemoved));
    }
    if (c.bits & RowTitle) lines << QStringLiteral("tytuł wcześniej: %1").arg(c.titleBefore);
    if (c.bits & RowAmbiguous)
        lines << QStringLiteral("niejednoznaczna: pasuje do kilku pozycji wcześniejszego wydania");
    return lines;
}

} // namespace ovrika
