// SPDX-License-Identifier: MIT
#include "editiondiff.h"

#include "issnsearch.h"
#include "textutil.h"

#include <algorithm>

namespace ovrika {

namespace {

// Where the pairing stands: which entry of the other edition each one has, kUnpaired, or
// kAmbiguous once it was found not to be one to one.
struct Pairing
{
    static constexpr int kUnpaired = -1;
    static constexpr int kAmbiguous = -2;
    std::vector<int> afterOf;                               // by entry of the earlier edition
    std::vector<int> beforeOf;                              // by entry of the later edition
    std::vector<std::pair<int, std::vector<int>>> possible; // of the ambiguous earlier entries
};

// A key of an entry, with which entry gave it. Keys are numbers: an ISSN's digits, a journal's
// number, or a title key's hash, whose equal texts are checked before any pairing.
constexpr qsizetype kMaxPossible = 16;

// A key of an entry in the upper half and the entry in the lower: an ISSN's digits, a
// journal's number, or a title key's hash, whose equal texts are checked before any pairing.
quint64 keyed(quint32 key, int entry)
{
    return (quint64(key) << 32) | quint32(entry);
}

// Pairs the still unpaired entries of the given type by their keys: an earlier entry with
// exactly one later candidate, which no other earlier entry found, is paired with it; an entry
// with more than one, or with one that another entry found too, is ambiguous.
// keysOf(later, index, add) adds an entry's keys; same(i, j) confirms a candidate found by a key.
template <typename KeysOf, typename Same>
void pairBy(const DiffEdition &before, const DiffEdition &after, char16_t type, KeysOf keysOf,
            Same same, Pairing &p)
{
    // Both sides' keys sorted and walked together: a large edition's keys do not fit the
    // processor's caches, and a search per key would miss them at every step.
    std::vector<quint64> earlier;
    std::vector<quint64> later;
    // Most journals give two keys (ISSN and eISSN, or two titles): room for them at once rather
    // than copies of a growing array.
    earlier.reserve(2 * before.entries.size());
    later.reserve(2 * after.entries.size());
    for (int j = 0; j < int(after.entries.size()); ++j) {
        if (after.entries[size_t(j)].type == type && p.beforeOf[size_t(j)] == Pairing::kUnpaired)
            keysOf(true, j, [&](quint32 key) { later.push_back(keyed(key, j)); });
    }
    if (later.empty()) return;
    for (int i = 0; i < int(before.entries.size()); ++i) {
        if (before.entries[size_t(i)].type == type && p.afterOf[size_t(i)] == Pairing::kUnpaired)
            keysOf(false, i, [&](quint32 key) { earlier.push_back(keyed(key, i)); });
    }
    sortByUpperHalf(earlier);
    sortByUpperHalf(later);
    // (earlier entry, later entry) for every shared key, the earlier one in the upper half.
    std::vector<quint64> links;
    links.reserve(std::min(earlier.size(), later.size()));
    auto e = earlier.begin();
    auto l = later.begin();
    while (e != earlier.end() && l != later.end()) {
        const quint32 ek = quint32(*e >> 32);
        const quint32 lk = quint32(*l >> 32);
        if (ek != lk) {
            ek < lk ? ++e : ++l;
            continue;
        }
        auto lEnd = l;
        while (lEnd != later.end() && quint32(*lEnd >> 32) == ek)
            ++lEnd;
        for (; e != earlier.end() && quint32(*e >> 32) == ek; ++e) {
            // A title that dozens of entries share names none of them: a few candidates are
            // enough to report it as ambiguous.
            int kept = 0;
            for (auto it = l; it != lEnd && kept < kMaxPossible; ++it) {
                const int i = int(quint32(*e));
                const int j = int(quint32(*it));
                if (same(i, j)) {
                    links.push_back(keyed(quint32(i), j));
                    ++kept;
                }
            }
        }
        l = lEnd;
    }
    sortByUpperHalf(links);
    std::vector<int> claims(after.entries.size(), 0);
    std::vector<int> found;
    const auto eachEarlier = [&](auto handle) {
        for (size_t k = 0; k < links.size();) {
            const int i = int(links[k] >> 32);
            found.clear();
            for (; k < links.size() && int(links[k] >> 32) == i; ++k)
                found.push_back(int(quint32(links[k])));
            // One later entry may share several keys with it.
            std::sort(found.begin(), found.end());
            found.erase(std::unique(found.begin(), found.end()), found.end());
            handle(i);
        }
    };
    eachEarlier([&](int) {
        for (const int j : found)
            ++claims[size_t(j)];
    });
    eachEarlier([&](int i) {
        if (found.size() == 1 && claims[size_t(found.front())] == 1) {
            p.afterOf[size_t(i)] = found.front();
            p.beforeOf[size_t(found.front())] = i;
            return;
        }
        std::vector<int> possible(found.begin(),
                                  found.begin() + qMin(qsizetype(found.size()), kMaxPossible));
        p.afterOf[size_t(i)] = Pairing::kAmbiguous;
        // A later entry that an ambiguous one could be is not reported as new either.
        for (const int c : possible) {
            if (p.beforeOf[size_t(c)] == Pairing::kUnpaired)
                p.beforeOf[size_t(c)] = Pairing::kAmbiguous;
        }
        p.possible.emplace_back(i, std::move(possible));
    });
}

// An ISSN as a number: its seven digits and its check character (10 for X).
bool issnNumber(QStringView text, quint32 &number)
{
    char16_t canonical[9];
    if (!canonicalIssnInto(text, canonical)) return false;
    number = 0;
    for (const char16_t u : canonical) {
        if (u == u'-') continue;
        number = number * 11 + (u == u'x' ? 10 : u - u'0');
    }
    return true;
}

QStringList difference(const QStringList &a, const QStringList &b)
{
    QStringList out;
    for (const QString &s : a) {
        if (!b.contains(s)) out.append(s);
    }
    return out;
}

// The title keys of an edition's entries, made only for those that reach the pairing by title.
struct TitleKeys
{
    const DiffEdition &edition;
    std::vector<std::array<QString, 2>> keys;
    std::vector<bool> made;
    explicit TitleKeys(const DiffEdition &e)
        : edition(e), keys(e.entries.size()), made(e.entries.size(), false)
    {
    }
    const std::array<QString, 2> &of(int i)
    {
        if (!made[size_t(i)]) {
            for (int c = 0; c < 2; ++c)
                keys[size_t(i)][size_t(c)] = titleKey(edition.title(edition.entries[size_t(i)], c));
            made[size_t(i)] = true;
        }
        return keys[size_t(i)];
    }
};

bool shareKey(const std::array<QString, 2> &a, const std::array<QString, 2> &b)
{
    for (const QString &x : a) {
        if (x.isEmpty()) continue;
        for (const QString &y : b) {
            if (x == y) return true;
        }
    }
    return false;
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

QStringList disciplineCodes(QStringView disciplines)
{
    QStringList codes;
    for (const QStringView code : disciplines.split(u',', Qt::SkipEmptyParts))
        codes.append(code.toString());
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
    const qint32 row = e.rows[size_t(k / 2)];
    return row < 0 ? QStringView() : table->textValue(row, k % 2 ? Field::eISSN : Field::ISSN);
}

QStringView DiffEdition::disciplines(const DiffEntry &e) const
{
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
    Pairing p;
    p.afterOf.assign(before.entries.size(), Pairing::kUnpaired);
    p.beforeOf.assign(after.entries.size(), Pairing::kUnpaired);
    const auto always = [](int, int) { return true; };
    const auto edition = [&](bool later) -> const DiffEdition & { return later ? after : before; };
    if (byIdentifier) {
        pairBy(
            before, after, u'C',
            [&](bool later, int i, auto add) {
                add(quint32(edition(later).entries[size_t(i)].number));
            },
            always, p);
    }
    pairBy(
        before, after, u'C',
        [&](bool later, int i, auto add) {
            const DiffEdition &e = edition(later);
            for (int k = 0; k < 4; ++k) {
                quint32 n = 0;
                if (issnNumber(e.issn(e.entries[size_t(i)], k), n)) add(n);
            }
        },
        always, p);
    TitleKeys beforeTitles(before);
    TitleKeys afterTitles(after);
    for (const char16_t type : {u'C', u'K'}) {
        pairBy(
            before, after, type,
            [&](bool later, int i, auto add) {
                for (const QString &key : (later ? afterTitles : beforeTitles).of(i)) {
                    if (!key.isEmpty()) add(hashUnits(key));
                }
            },
            [&](int i, int j) { return shareKey(beforeTitles.of(i), afterTitles.of(j)); }, p);
    }

    std::sort(p.possible.begin(), p.possible.end());
    std::vector<EntryChange> changes;
    auto possible = p.possible.begin();
    for (int i = 0; i < int(before.entries.size()); ++i) {
        const int j = p.afterOf[size_t(i)];
        if (j == Pairing::kAmbiguous) {
            EntryChange c;
            c.kind = ChangeKind::Ambiguous;
            c.before = i;
            while (possible->first != i)
                ++possible;
            c.possible = possible->second;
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
        if (bd != ad) {
            const QStringList was = disciplineCodes(bd);
            const QStringList is = disciplineCodes(ad);
            if (was != is)
                changes.push_back(
                    {ChangeKind::Disciplines, i, j, {}, difference(is, was), difference(was, is)});
        }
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
