// SPDX-License-Identifier: MIT
#include "pointshistory.h"

#include "catalogue/journalmatch.h"
#include "catalogue/memtable.h"
#include "catalogue/reader.h"

#include <algorithm>
#include <limits>

namespace ovrika {

// Lines up the points of the shown edition's journals with those in the other imported editions.
// pointsHistory() hands over to the builder, which sorts the editions, reads those other than the
// shown one into a temporary table, pairs their journals with the shown rows and keeps one number
// per row and edition. line() later makes text from one row of that array without going back to a
// table. Editions and their columns are appended together, so one index serves both. Cancelling,
// or having fewer than two usable editions, gives an empty history.
QList<EditionInfo> editionsOldestFirst(QList<EditionInfo> editions)
{
    const auto day = [](const EditionInfo &e) {
        return e.validFrom.isValid() ? e.validFrom : e.imported.toLocalTime().date();
    };
    std::stable_sort(
        editions.begin(), editions.end(),
        [&day](const EditionInfo &a, const EditionInfo &b) { return day(a) < day(b); });
    return editions;
}

QString PointsHistory::line(qsizetype row) const
{
    // value() checks no range, so a bad row has to be turned away before the loop.
    if (isEmpty() || row < 0 || row >= m_rows) return {};
    QString out;
    // A dated entry with three digits and its separator, "2019-07-31: 100 · ", takes 18 units, so
    // 24 leaves room; a long label just makes the string grow.
    out.reserve(24 * m_editions.size());
    for (qsizetype e = 0; e < m_editions.size(); ++e) {
        if (e > 0) out += QStringLiteral(" · ");
        const Edition &edition = m_editions.at(e);
        out += edition.validFrom.isValid() ? edition.validFrom.toString(Qt::ISODate)
                                           : QStringLiteral("„%1”").arg(edition.label);
        out += QStringLiteral(": ");
        const qint16 v = value(row, e);
        out += v == kAbsent      ? QStringLiteral("brak")
               : v == kAmbiguous ? QStringLiteral("?")
                                 : QString::number(v);
    }
    return out;
}

struct PointsHistoryBuilder
{
    static PointsHistory build(const EditionStore &store, const PointsHistoryInput &in,
                               QStringList *unreadable)
    {
        PointsHistory h;
        const auto stop = [&in] { return in.cancelled && in.cancelled(); };
        if (!in.shown || in.shownName.isEmpty()) return h;
        const QList<EditionInfo> editions = editionsOldestFirst(store.editions());
        const bool shownListed =
            std::any_of(editions.begin(), editions.end(),
                        [&in](const EditionInfo &e) { return e.name == in.shownName; });
        // Without the shown edition in the store no column would belong to the rows, and a single
        // edition leaves nothing to compare.
        if (!shownListed || editions.size() < 2) return h;

        const MemTable &shown = *in.shown;
        const qsizetype rows = shown.rowCount();

        // Filled edition by edition into columns, then laid out row by row for the tooltips.
        std::vector<std::vector<qint16>> columns;
        for (const EditionInfo &info : editions) {
            if (stop()) return {};
            PointsHistory::Edition edition{info.name, info.label.isEmpty() ? info.name : info.label,
                                           info.validFrom, info.name == in.shownName};
            std::vector<qint16> column(static_cast<size_t>(rows));
            // The shown rows are taken as they stand, without matching, so two look-alike journals
            // in this edition keep their own points instead of becoming ambiguous.
            if (edition.shown) {
                for (qsizetype row = 0; row < rows; ++row)
                    column[size_t(row)] = clamp(shown.points(row));
            } else {
                MemTable other;
                other.setFiltered(false);
                bool failed = false;
                ReaderCallbacks cb;
                cb.failure = [&failed](const QString &) { failed = true; };
                cb.cancelled = stop;
                readCatalogue(info.folder, other, cb);
                // Asked before failed is looked at, so a read that was cancelled is not reported
                // as an unreadable edition.
                if (stop()) return {};
                if (failed) {
                    if (unreadable) unreadable->append(edition.label);
                    // Skips both appends below, which keeps m_editions and columns the same
                    // length.
                    continue;
                }
                if (in.eachRead) in.eachRead(info, other);
                const bool byId = in.shownByIdentifier && info.numbering == kNumberedByIdentifier;
                const JournalIndex index(other, byId);
                for (qsizetype row = 0; row < rows; ++row) {
                    // Asks at row 0 and then once every 4096 rows, so cancelling stays prompt
                    // without a call for each row.
                    if ((row & 0xfff) == 0 && stop()) return {};
                    // The pairing by identifier holds only between editions both numbered by it.
                    const JournalKey key = journalKeyOf(shown, row, byId);
                    const MatchResult found = index.find(key);
                    column[size_t(row)] =
                        found.kind == MatchResult::Found       ? clamp(other.points(found.row))
                        : found.kind == MatchResult::Ambiguous ? PointsHistory::kAmbiguous
                                                               : PointsHistory::kAbsent;
                }
            }
            h.m_editions.append(edition);
            columns.push_back(std::move(column));
        }
        // Unreadable editions were dropped above, so two in the store may have become one here.
        if (h.m_editions.size() < 2) return {};
        const size_t width = columns.size();
        h.m_rows = rows;
        // The layout value() expects: with three editions, row 2 in edition 1 stands at 2 * 3 + 1
        // = 7.
        h.m_values.resize(size_t(rows) * width);
        for (size_t e = 0; e < width; ++e)
            for (size_t row = 0; row < size_t(rows); ++row)
                h.m_values[row * width + e] = columns[e][row];
        return h;
    }

    // Points are small numbers; a value that would not fit is kept as the nearest that does,
    // never as one of the marks.
    static qint16 clamp(qint32 points)
    {
        // For example 40000 is kept as 32767, and -1 as 0, which would otherwise read as kAbsent.
        return qint16(std::clamp<qint32>(points, 0, std::numeric_limits<qint16>::max()));
    }
};

PointsHistory pointsHistory(const EditionStore &store, const PointsHistoryInput &input,
                            QStringList *unreadable)
{
    return PointsHistoryBuilder::build(store, input, unreadable);
}

} // namespace ovrika
