// SPDX-License-Identifier: MIT
#include "editiondiff.h"

#include "issnsearch.h"
#include "textutil.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <set>

namespace ovrika {

namespace {

QStringList sortedCodes(QStringView disciplines)
{
    QStringList codes;
    for (const QStringView code : disciplines.split(u',', Qt::SkipEmptyParts))
        codes.append(code.toString());
    codes.sort();
    codes.removeDuplicates();
    return codes;
}

using Keys = std::function<QStringList(const DiffEntry &)>;

// Where the pairing stands: which entry of the other edition each one has, or -2 once it was
// reported as not one to one.
struct Pairing
{
    std::vector<int> afterOf;  // by entry of the earlier edition
    std::vector<int> beforeOf; // by entry of the later edition
    std::vector<std::vector<int>> possible;
    static constexpr int kUnpaired = -1;
    static constexpr int kAmbiguous = -2;
};

// Pairs the entries that are still unpaired and whose type is type, by the keys each gives:
// an earlier entry with exactly one later candidate that has no other earlier candidate.
void pairBy(const std::vector<DiffEntry> &before, const std::vector<DiffEntry> &after,
            char16_t type, const Keys &keys, Pairing &p)
{
    QHash<QString, std::vector<int>> laterByKey;
    for (int j = 0; j < int(after.size()); ++j) {
        if (after[size_t(j)].type != type || p.beforeOf[size_t(j)] != Pairing::kUnpaired) continue;
        for (const QString &key : keys(after[size_t(j)]))
            laterByKey[key].push_back(j);
    }
    std::vector<std::vector<int>> candidates(before.size());
    QHash<int, std::vector<int>> claimedBy; // later entry: the earlier ones that found it
    for (int i = 0; i < int(before.size()); ++i) {
        if (before[size_t(i)].type != type || p.afterOf[size_t(i)] != Pairing::kUnpaired) continue;
        std::set<int> found;
        for (const QString &key : keys(before[size_t(i)])) {
            const auto it = laterByKey.constFind(key);
            if (it != laterByKey.constEnd()) found.insert(it->begin(), it->end());
        }
        candidates[size_t(i)].assign(found.begin(), found.end());
        for (const int j : found)
            claimedBy[j].push_back(i);
    }
    for (int i = 0; i < int(before.size()); ++i) {
        const std::vector<int> &c = candidates[size_t(i)];
        if (c.empty()) continue;
        const bool oneToOne = c.size() == 1 && claimedBy.value(c.front()).size() == 1;
        if (oneToOne) {
            p.afterOf[size_t(i)] = c.front();
            p.beforeOf[size_t(c.front())] = i;
            continue;
        }
        // Every later entry this one could be, and those that another earlier entry claims too.
        std::set<int> possible(c.begin(), c.end());
        p.afterOf[size_t(i)] = Pairing::kAmbiguous;
        p.possible[size_t(i)].assign(possible.begin(), possible.end());
    }
    for (int i = 0; i < int(before.size()); ++i) {
        if (p.afterOf[size_t(i)] != Pairing::kAmbiguous) continue;
        for (const int j : p.possible[size_t(i)]) {
            if (p.beforeOf[size_t(j)] == Pairing::kUnpaired)
                p.beforeOf[size_t(j)] = Pairing::kAmbiguous;
        }
    }
}

QStringList issnKeys(const DiffEntry &e)
{
    QStringList keys;
    for (const QString &issn : e.issns) {
        if (const auto canonical = canonicalIssn(issn)) keys.append(*canonical);
    }
    return keys;
}

QStringList titleKeys(const DiffEntry &e)
{
    QStringList keys;
    for (const QString &title : e.titles) {
        const QString key = titleKey(title);
        if (!key.isEmpty() && !keys.contains(key)) keys.append(key);
    }
    return keys;
}

QStringList numberKey(const DiffEntry &e)
{
    return {QString::number(e.number)};
}

QStringList difference(const QStringList &a, const QStringList &b)
{
    QStringList out;
    for (const QString &s : a) {
        if (!b.contains(s)) out.append(s);
    }
    return out;
}

} // namespace

QString titleKey(QStringView title)
{
    QString key;
    key.reserve(title.size());
    for (const QChar c : title) {
        if (!c.isSpace()) key.append(c);
    }
    return lowerOneForOne(key);
}

std::vector<DiffEntry> diffEntries(const MemTable &t)
{
    std::vector<DiffEntry> entries;
    QHash<qint32, size_t> journalByNumber;
    for (qsizetype row = 0; row < t.rowCount(); ++row) {
        const bool journal = t.typeIs(row, u'C');
        if (!journal && !t.typeIs(row, u'K')) continue;
        const qint32 number = t.intValue(row, Field::Lp);
        const int column = t.intValue(row, Field::Kolumna) == 2 ? 1 : 0;
        DiffEntry *e = nullptr;
        if (journal) {
            const auto it = journalByNumber.constFind(number);
            if (it != journalByNumber.constEnd()) e = &entries[*it];
        }
        if (!e) {
            if (journal) journalByNumber.insert(number, entries.size());
            entries.emplace_back();
            e = &entries.back();
            e->type = journal ? u'C' : u'K';
            e->number = number;
            e->points = t.intValue(row, Field::Ovrika);
            e->codes = sortedCodes(t.textValue(row, Field::Dyscypliny));
        }
        e->titles[size_t(column)] = t.textValue(row, Field::Tytul).toString();
        e->issns[size_t(2 * column)] = t.textValue(row, Field::ISSN).toString();
        e->issns[size_t(2 * column + 1)] = t.textValue(row, Field::eISSN).toString();
    }
    return entries;
}

std::vector<EntryChange> compareEditions(const std::vector<DiffEntry> &before,
                                         const std::vector<DiffEntry> &after, bool byIdentifier)
{
    Pairing p;
    p.afterOf.assign(before.size(), Pairing::kUnpaired);
    p.beforeOf.assign(after.size(), Pairing::kUnpaired);
    p.possible.resize(before.size());
    if (byIdentifier) pairBy(before, after, u'C', numberKey, p);
    pairBy(before, after, u'C', issnKeys, p);
    pairBy(before, after, u'C', titleKeys, p);
    pairBy(before, after, u'K', titleKeys, p);

    std::vector<EntryChange> changes;
    for (int i = 0; i < int(before.size()); ++i) {
        const int j = p.afterOf[size_t(i)];
        if (j == Pairing::kAmbiguous) {
            EntryChange c;
            c.kind = ChangeKind::Ambiguous;
            c.before = i;
            c.possible = p.possible[size_t(i)];
            changes.push_back(std::move(c));
            continue;
        }
        if (j == Pairing::kUnpaired) {
            changes.push_back({ChangeKind::Removed, i, -1, {}, {}, {}});
            continue;
        }
        const DiffEntry &b = before[size_t(i)];
        const DiffEntry &a = after[size_t(j)];
        if (b.points != a.points) changes.push_back({ChangeKind::Points, i, j, {}, {}, {}});
        if (b.codes != a.codes)
            changes.push_back({ChangeKind::Disciplines,
                               i,
                               j,
                               {},
                               difference(a.codes, b.codes),
                               difference(b.codes, a.codes)});
        if (b.titles != a.titles) changes.push_back({ChangeKind::Title, i, j, {}, {}, {}});
    }
    for (int j = 0; j < int(after.size()); ++j) {
        if (p.beforeOf[size_t(j)] == Pairing::kUnpaired)
            changes.push_back({ChangeKind::Added, -1, j, {}, {}, {}});
    }
    return changes;
}

} // namespace ovrika
