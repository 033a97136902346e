// SPDX-License-Identifier: MIT
#include "editiondiff.h"

#include "journalmatch.h"

#include <algorithm>

namespace ovrika {

namespace {

// Pairs the entries of two editions and lists how each pair differs. diffEdition() groups a
// table's rows into entries; compareEditions() then has pairEntries() look up each earlier entry's
// title columns in a JournalIndex over the later table, and compares points, disciplines and
// titles only for one-to-one pairs. Pairings are entry indexes, with negative values for unpaired
// and ambiguous. Earlier entries left unpaired are reported as removed, later ones as added.
constexpr size_t kMaxPossible = 16;

// Keeps the order of a. Called both ways round it gives the added and the removed codes: 101,703
// becoming 703,801 adds 801 and removes 101.
QStringList difference(const QStringList &a, const QStringList &b)
{
    QStringList out;
    for (const QString &s : a) {
        if (!b.contains(s)) out.append(s);
    }
    return out;
}

// Which entry of the later edition each earlier one is, by the rule of journalmatch.h applied
// to each of its title columns: columns that find different entries, or a column that finds
// several, make the entry ambiguous; so do two earlier entries that find the same later one.
struct Pairing
{
    static constexpr int kUnpaired = -1;
    static constexpr int kAmbiguous = -2;
    std::vector<int> afterOf;               // by entry of the earlier edition
    std::vector<int> beforeOf;              // by entry of the later edition
    std::vector<std::vector<int>> possible; // of the ambiguous earlier entries
};

Pairing pairEntries(const DiffEdition &before, const DiffEdition &after, bool byIdentifier)
{
    Pairing p;
    p.afterOf.assign(before.entries.size(), Pairing::kUnpaired);
    p.beforeOf.assign(after.entries.size(), Pairing::kUnpaired);
    p.possible.resize(before.entries.size());
    const MemTable &later = *after.table;
    // The index answers with rows of the later table; this leads from a row back to its entry.
    // Rows of other types keep -1, and JournalIndex does not index them.
    std::vector<qint32> entryOfRow(size_t(later.rowCount()), -1);
    for (size_t j = 0; j < after.entries.size(); ++j) {
        for (const qint32 row : after.entries[j].rows) {
            if (row >= 0) entryOfRow[size_t(row)] = qint32(j);
        }
    }
    const JournalIndex index(later, byIdentifier);
    std::vector<int> claims(after.entries.size(), 0);
    std::vector<int> found;
    std::vector<int> candidates;
    for (size_t i = 0; i < before.entries.size(); ++i) {
        found.clear();
        candidates.clear();
        bool ambiguous = false;
        // A column that cannot tell its candidates apart is settled by the other column of the
        // same line when that one found its entry among them: the line is one journal.
        std::array<std::vector<int>, 2> columnCandidates;
        for (size_t column = 0; column < 2; ++column) {
            const qint32 row = before.entries[i].rows[column];
            if (row < 0) continue;
            const MatchResult m = index.find(journalKeyOf(*before.table, row, byIdentifier));
            if (m.kind == MatchResult::Found) {
                found.push_back(entryOfRow[size_t(m.row)]);
            } else if (m.kind == MatchResult::Ambiguous) {
                for (const qsizetype r : m.candidates)
                    columnCandidates[column].push_back(entryOfRow[size_t(r)]);
            }
        }
        // Two columns that found the same entry shrink to one element, so a size of 1 means that
        // they agree or that only one found an entry.
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        for (const std::vector<int> &those : columnCandidates) {
            if (those.empty()) continue;
            // With 5 found by one column, candidates 5 and 9 of the other are settled as 5;
            // candidates 7 and 9 are not, and the possible entries become 5, 7 and 9.
            const bool settled = found.size() == 1 && std::find(those.begin(), those.end(),
                                                                found.front()) != those.end();
            if (settled) continue;
            ambiguous = true;
            candidates.insert(candidates.end(), those.begin(), those.end());
        }
        if (!ambiguous && found.size() == 1) {
            p.afterOf[i] = found.front();
            ++claims[size_t(found.front())];
            continue;
        }
        // Nothing found leaves kUnpaired. Two different finds go on from here, although the flag
        // is still false, and are stored as ambiguous below.
        if (!ambiguous && found.empty()) continue;
        candidates.insert(candidates.end(), found.begin(), found.end());
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        if (candidates.size() > kMaxPossible) candidates.resize(kMaxPossible);
        p.afterOf[i] = Pairing::kAmbiguous;
        p.possible[i] = candidates;
    }
    for (size_t i = 0; i < before.entries.size(); ++i) {
        const int j = p.afterOf[i];
        if (j < 0) continue;
        // Claims are complete only after the whole first pass. When earlier entries 3 and 8 both
        // found 5, claims[5] is 2, so neither is paired and both get 5 as their possible entry.
        if (claims[size_t(j)] == 1) {
            p.beforeOf[size_t(j)] = int(i);
        } else {
            p.afterOf[i] = Pairing::kAmbiguous;
            p.possible[i] = {j};
        }
    }
    // A later entry that an ambiguous one could be is not reported as new either.
    for (size_t i = 0; i < before.entries.size(); ++i) {
        if (p.afterOf[i] != Pairing::kAmbiguous) continue;
        for (const int c : p.possible[i]) {
            // An entry already paired keeps its partner, so its own changes are still compared.
            if (p.beforeOf[size_t(c)] == Pairing::kUnpaired)
                p.beforeOf[size_t(c)] = Pairing::kAmbiguous;
        }
    }
    return p;
}

} // namespace

QStringList disciplineCodes(QStringView disciplines)
{
    QStringList codes;
    for (const QStringView code : disciplines.split(u',', Qt::SkipEmptyParts))
        codes.append(code.toString());
    // Sorted and without repeats, "703,101,703" and "101,703" give equal lists, which
    // compareEditions() relies on.
    codes.sort();
    codes.removeDuplicates();
    return codes;
}

QStringView DiffEdition::title(const DiffEntry &e, int column) const
{
    const qint32 row = e.rows[size_t(column)];
    return row < 0 ? QStringView() : table->textValue(row, Field::Tytul);
}

QStringView DiffEdition::issn(const DiffEntry &e, int k) const
{
    // k / 2 picks the column and k % 2 the field: 3 is the second column's eISSN.
    const qint32 row = e.rows[size_t(k / 2)];
    return row < 0 ? QStringView() : table->textValue(row, k % 2 ? Field::eISSN : Field::ISSN);
}

QStringView DiffEdition::disciplines(const DiffEntry &e) const
{
    // Needs an entry with at least one row, which diffEdition() sees to by filling a slot as it
    // adds the entry; otherwise -1 would go to the table as a row.
    const qint32 row = e.rows[0] >= 0 ? e.rows[0] : e.rows[1];
    return table->textValue(row, Field::Dyscypliny);
}

QStringView DiffEdition::firstTitle(const DiffEntry &e) const
{
    return title(e, e.rows[0] >= 0 ? 0 : 1);
}

DiffEdition diffEdition(const MemTable &t)
{
    DiffEdition edition;
    edition.table = &t;
    std::vector<DiffEntry> &entries = edition.entries;
    for (qsizetype row = 0; row < t.rowCount(); ++row) {
        const bool journal = t.typeIs(row, u'C');
        if (!journal && !t.typeIs(row, u'K')) continue;
        const qint32 number = t.intValue(row, Field::Lp);
        const size_t column = journal && t.intValue(row, Field::Kolumna) == 2 ? 1 : 0;
        // A line's second title column follows its first.
        const bool sameLine = journal && !entries.empty() && entries.back().type == u'C' &&
                              entries.back().number == number && entries.back().rows[column] < 0;
        // A taken slot starts a new entry: journal rows of number 12 with columns 1, 2, 1 give one
        // entry of two rows and another of one. Only the last entry is looked at, so no other
        // entry may come between a line's rows.
        if (!sameLine) {
            entries.emplace_back();
            entries.back().type = journal ? u'C' : u'K';
            entries.back().number = number;
            entries.back().points = t.intValue(row, Field::Ovrika);
        }
        entries.back().rows[column] = qint32(row);
    }
    return edition;
}

std::vector<EntryChange> compareEditions(const DiffEdition &before, const DiffEdition &after,
                                         bool byIdentifier)
{
    Pairing p = pairEntries(before, after, byIdentifier);
    std::vector<EntryChange> changes;
    for (int i = 0; i < int(before.entries.size()); ++i) {
        const int j = p.afterOf[size_t(i)];
        if (j == Pairing::kAmbiguous) {
            EntryChange c;
            c.kind = ChangeKind::Ambiguous;
            c.before = i;
            c.possible = std::move(p.possible[size_t(i)]);
            changes.push_back(std::move(c));
            continue;
        }
        if (j == Pairing::kUnpaired) {
            changes.push_back({ChangeKind::Removed, i, -1, {}, {}, {}});
            continue;
        }
        const DiffEntry &b = before.entries[size_t(i)];
        const DiffEntry &a = after.entries[size_t(j)];
        if (b.points != a.points) changes.push_back({ChangeKind::Points, i, j, {}, {}, {}});
        const QStringView bd = before.disciplines(b);
        const QStringView ad = after.disciplines(a);
        // Equal text spares the splitting; unequal text may still hold the same codes in another
        // order or repeated, which is no change.
        if (bd != ad) {
            const QStringList was = disciplineCodes(bd);
            const QStringList is = disciplineCodes(ad);
            if (was != is)
                changes.push_back(
                    {ChangeKind::Disciplines, i, j, {}, difference(is, was), difference(was, is)});
        }
        // Compared exactly, unlike in sameTitle(), so a change of letter case or spacing alone
        // counts. A missing column gives an empty view, so gaining or losing a titled second
        // column counts too.
        if (before.title(b, 0) != after.title(a, 0) || before.title(b, 1) != after.title(a, 1))
            changes.push_back({ChangeKind::Title, i, j, {}, {}, {}});
    }
    for (int j = 0; j < int(after.entries.size()); ++j) {
        if (p.beforeOf[size_t(j)] == Pairing::kUnpaired)
            changes.push_back({ChangeKind::Added, -1, j, {}, {}, {}});
    }
    return changes;
}

} // namespace ovrika
