// SPDX-License-Identifier: MIT
#include "disciplinematcher.h"

#include <QVarLengthArray>

#include <algorithm>
#include <numeric>
#include <vector>

namespace ovrika {

namespace {

struct Builtin
{
    const char16_t *code;
    const char16_t *name;
    const char16_t *former; // nullptr when the name never changed
};

// In the order of fields of science, as the ministry lists them.
constexpr Builtin kBuiltin[] = {
    {u"101", u"archeologia", nullptr},
    {u"102", u"filozofia", nullptr},
    {u"103", u"historia", nullptr},
    {u"104", u"językoznawstwo", nullptr},
    {u"105", u"literaturoznawstwo", nullptr},
    {u"106", u"nauki o kulturze i religii", nullptr},
    {u"107", u"nauki o sztuce", nullptr},
    {u"108", u"polonistyka", nullptr},
    {u"201", u"architektura i urbanistyka", nullptr},
    {u"202", u"automatyka, elektronika, elektrotechnika i technologie kosmiczne",
     u"automatyka, elektronika i elektrotechnika"},
    {u"203", u"informatyka techniczna i telekomunikacja", nullptr},
    {u"204", u"inżynieria biomedyczna", nullptr},
    {u"205", u"inżynieria chemiczna", nullptr},
    {u"206", u"inżynieria lądowa, geodezja i transport", u"inżynieria lądowa i transport"},
    {u"207", u"inżynieria materiałowa", nullptr},
    {u"208", u"inżynieria mechaniczna", nullptr},
    {u"209", u"inżynieria środowiska, górnictwo i energetyka", nullptr},
    {u"210", u"ochrona dziedzictwa i konserwacja zabytków", nullptr},
    {u"301", u"nauki farmaceutyczne", nullptr},
    {u"302", u"nauki medyczne", nullptr},
    {u"303", u"nauki o kulturze fizycznej", nullptr},
    {u"304", u"nauki o zdrowiu", nullptr},
    {u"305", u"biologia medyczna", nullptr},
    {u"401", u"nauki leśne", nullptr},
    {u"402", u"rolnictwo i ogrodnictwo", nullptr},
    {u"403", u"technologia żywności i żywienia", nullptr},
    {u"404", u"weterynaria", nullptr},
    {u"405", u"zootechnika i rybactwo", nullptr},
    {u"501", u"ekonomia i finanse", nullptr},
    {u"502", u"geografia społeczno-ekonomiczna i gospodarka przestrzenna", nullptr},
    {u"503", u"nauki o bezpieczeństwie", nullptr},
    {u"504", u"nauki o komunikacji społecznej i mediach", nullptr},
    {u"505", u"nauki o polityce i administracji", nullptr},
    {u"506", u"nauki o zarządzaniu i jakości", nullptr},
    {u"507", u"nauki prawne", nullptr},
    {u"508", u"nauki socjologiczne", nullptr},
    {u"509", u"pedagogika", nullptr},
    {u"510", u"psychologia", nullptr},
    {u"511", u"nauki o rodzinie", nullptr},
    {u"512", u"stosunki międzynarodowe", nullptr},
    {u"513", u"prawo kanoniczne", nullptr},
    {u"601", u"nauki teologiczne", nullptr},
    {u"701", u"matematyka", nullptr},
    {u"702", u"astronomia", nullptr},
    {u"703", u"informatyka", nullptr},
    {u"704", u"nauki fizyczne", nullptr},
    {u"705", u"nauki chemiczne", nullptr},
    {u"706", u"nauki biologiczne", nullptr},
    {u"707", u"nauki o Ziemi i środowisku", nullptr},
    {u"801", u"sztuki filmowe i teatralne", nullptr},
    {u"802", u"sztuki muzyczne", nullptr},
    {u"803", u"sztuki plastyczne i konserwacja dzieł sztuki", nullptr},
};

const Builtin *builtinByCode(QStringView code)
{
    for (const Builtin &b : kBuiltin)
        if (code == QStringView(b.code)) return &b;
    return nullptr;
}

// Longer names take no part in the forgiving comparison: no discipline is named like that.
constexpr qsizetype kMaxFuzzyLength = 300;

// The most typing errors allowedEdits() forgives in any name.
constexpr int kMostEdits = 2;

} // namespace

QList<Discipline> builtinDisciplines()
{
    QList<Discipline> out;
    for (const Builtin &b : kBuiltin)
        out.append({QString::fromUtf16(b.name), QString::fromUtf16(b.code)});
    return out;
}

QStringList formerDisciplineNames(QStringView code)
{
    const Builtin *b = builtinByCode(code);
    if (!b || !b->former) return {};
    return {QString::fromUtf16(b->former)};
}

QString normalisedName(QStringView name)
{
    QString out;
    out.reserve(name.size());
    bool space = false;
    for (const QChar c : name) {
        if (c.isSpace()) {
            space = !out.isEmpty();
            continue;
        }
        if (space) out += u' ';
        space = false;
        out += c;
    }
    return out.toLower();
}

int editDistance(QStringView a, QStringView b, int cap)
{
    if (cap < 0) return 0;
    if (std::abs(a.size() - b.size()) > cap) return cap + 1;
    const int over = cap + 1;
    // Only cells within cap of the diagonal can hold a distance within cap, so only they are
    // worked out; every other counts as over. A cell of discipline names asks this of each of
    // its names against every discipline, so the band and the stack's room both matter.
    QVarLengthArray<int, 256> rows(2 * (b.size() + 1));
    int *prev = rows.data();
    int *cur = prev + b.size() + 1;
    std::fill(prev, prev + b.size() + 1, over);
    for (qsizetype j = 0; j <= std::min<qsizetype>(b.size(), cap); ++j)
        prev[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        const qsizetype lo = std::max<qsizetype>(1, i - cap);
        const qsizetype hi = std::min<qsizetype>(b.size(), i + cap);
        cur[0] = i <= cap ? int(i) : over;
        cur[lo - 1] = lo == 1 ? cur[0] : over;
        int rowMin = cur[lo - 1];
        for (qsizetype j = lo; j <= hi; ++j) {
            const int subst = prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, subst, over});
            rowMin = std::min(rowMin, cur[j]);
        }
        if (hi < b.size()) cur[hi + 1] = over;
        if (rowMin > cap) return over;
        std::swap(prev, cur);
    }
    return std::min(prev[b.size()], over);
}

int DisciplineMatcher::allowedEdits(qsizetype normalisedLength)
{
    return int(std::min<qsizetype>(kMostEdits, normalisedLength / 8));
}

DisciplineMatcher::DisciplineMatcher(const QList<Discipline> &disciplines)
    : m_disciplines(disciplines)
{
    for (int i = 0; i < disciplines.size(); ++i) {
        const Discipline &d = disciplines.at(i);
        const QString own = normalisedName(d.name);
        m_candidates.push_back({own, i, false});
        // A file written with a discipline's former name still means that discipline, and a
        // list with the current name still means the file's line: the code ties them.
        const Builtin *b = builtinByCode(d.code);
        if (!b || !b->former) continue;
        const QString current = normalisedName(QStringView(b->name));
        const QString former = normalisedName(QStringView(b->former));
        if (own == current)
            m_candidates.push_back({former, i, true});
        else if (own == former)
            m_candidates.push_back({current, i, true});
    }
    // No discipline has more than two; a disciplines file with dozens would only make every
    // cell of names cost more to read.
    constexpr int kMostCommas = 8;
    for (const Candidate &c : m_candidates)
        m_mostCommas =
            std::max(m_mostCommas, int(std::min<qsizetype>(c.normalised.count(u','), kMostCommas)));
    m_byLength.resize(m_candidates.size());
    std::iota(m_byLength.begin(), m_byLength.end(), 0);
    std::stable_sort(m_byLength.begin(), m_byLength.end(), [this](int a, int b) {
        return m_candidates[size_t(a)].normalised.size() <
               m_candidates[size_t(b)].normalised.size();
    });
}

DisciplineMatcher::Match DisciplineMatcher::match(const QString &name) const
{
    for (const Candidate &c : m_candidates)
        if (!c.former && m_disciplines.at(c.index).name == name) return {Kind::Exact, c.index, {}};
    const QString wanted = normalisedName(name);
    // Only a candidate whose length is within the most edits of the name's can be near it; a cell
    // of discipline names asks this for each of its names, and most candidates are far.
    QVarLengthArray<int, 64> near;
    if (wanted.size() <= kMaxFuzzyLength) {
        auto it = std::lower_bound(m_byLength.begin(), m_byLength.end(), wanted.size() - kMostEdits,
                                   [this](int pos, qsizetype length) {
                                       return m_candidates[size_t(pos)].normalised.size() < length;
                                   });
        for (; it != m_byLength.end() &&
               m_candidates[size_t(*it)].normalised.size() <= wanted.size() + kMostEdits;
             ++it)
            near.append(*it);
        // In the candidates' own order, which decides the order of rivals in a message.
        std::sort(near.begin(), near.end());
    }
    int best = -1;
    int bestDistance = 0;
    QStringList rivals;
    for (const int pos : near) {
        const Candidate &c = m_candidates[size_t(pos)];
        const int cap = c.normalised == wanted ? 0 : allowedEdits(c.normalised.size());
        const int d = editDistance(wanted, c.normalised, cap);
        if (d > cap) continue;
        if (best < 0 || d < bestDistance) {
            best = c.index;
            bestDistance = d;
            rivals = {m_disciplines.at(c.index).name};
        } else if (d == bestDistance && c.index != best) {
            rivals.append(m_disciplines.at(c.index).name);
        }
    }
    if (best < 0) return {Kind::Unknown, -1, {}};
    if (rivals.size() > 1) return {Kind::Ambiguous, -1, rivals.join(QStringLiteral("”, „"))};
    const bool former =
        std::any_of(m_candidates.begin(), m_candidates.end(), [&](const Candidate &c) {
            return c.index == best && c.former &&
                   editDistance(wanted, c.normalised, bestDistance) <= bestDistance;
        });
    QString how;
    if (former)
        how = QStringLiteral("dawna nazwa");
    else if (bestDistance > 0)
        how = QStringLiteral("literówki: %1").arg(bestDistance);
    else
        how = QStringLiteral("wielkość liter lub odstępy");
    return {Kind::Forgiven, best, how};
}

} // namespace ovrika
