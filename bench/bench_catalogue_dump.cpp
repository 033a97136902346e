// SPDX-License-Identifier: MIT
// The comparison dump (--dump): every row, the rows no file produces, the result of many filter
// states, the cache's rows and rows appended one by one, for comparing two builds.

#include "bench_catalogue.h"

#include "catalogue/cachefile.h"
#include "catalogue/reader.h"
#include "catalogue/textutil.h"

#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <iterator>

namespace ovrika::catalogue_bench {

namespace {

// ---- the comparison dump ---------------------------------------------------------------------

quint64 fnv(quint64 h, quint64 value)
{
    // Mixes in the eight bytes of value from the lowest up by shifting, so the result does not
    // depend on the machine's byte order. The order of calls matters: the same values fed in
    // another order give another hash.
    for (int i = 0; i < 8; ++i) {
        h ^= (value >> (8 * i)) & 0xFFu;
        h *= 0x100000001B3ull;
    }
    return h;
}

QString escaped(QStringView text)
{
    QString out;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == u'\\' || c.isSurrogate())
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

void dumpRows(const MemTable &t, QTextStream &out)
{
    for (qsizetype r = 0; r < t.rowCount(); ++r) {
        out << r;
        // Relies on the values of Field running without gaps from 0 to Detail.
        for (int f = 0; f <= int(Field::Detail); ++f) {
            const auto field = Field(f);
            // The N tells a null from an empty text, which would otherwise print alike. Fields
            // that are not text also print their integer after "=", so both ways of reading them
            // are compared.
            out << '\t' << (t.isNull(r, field) ? "N" : "") << escaped(t.text(r, field));
            if (!isTextField(field)) out << '=' << t.intValue(r, field);
        }
        out << '\t' << escaped(t.lowerTitle(r)) << '\t' << escaped(t.lowerDetail(r)) << '\t'
            << escaped(t.lowerFavouriteKey(r)) << '\n';
    }
}

void dumpStates(MemTable &t, const QStringList &searches, QTextStream &out)
{
    RecordFilter filter;
    t.setFilter(&filter);
    QStringList favourites;
    for (const qsizetype r : pickRows(t.rowCount(), 300)) {
        const QString key = favouriteKey(t.detail(r)).toString();
        // Every row number divisible by 3 gives its key in upper case, so the favourites test also
        // covers keys that differ from the row's only in case.
        favourites << (r % 3 == 0 ? key.toUpper() : key);
    }
    favourites << QStringLiteral("Czas.(Id.999999999, Kol.9)") << QString();
    // The sets cover no codes, one code, several codes and part of a code: "02" matches a row
    // holding "302," because the text contains "02,".
    const QList<QStringList> codeSets{
        {},
        {QStringLiteral("302")},
        {QStringLiteral("302"), QStringLiteral("304"), QStringLiteral("303")},
        {QStringLiteral("02")},
        {QStringLiteral("203"), QStringLiteral("703")},
        {QStringLiteral("")}};
    const std::pair<int, int> ranges[] = {{20, 200}, {70, 140}, {100, 100}, {0, 0}, {-5, 20}};
    const char *indexes[] = {"", "Ovrika", "Ovrika:D", "Lp", "Lp:D", "Kolumna:D"};
    // A fixed seed and a generator of its own give the same states in every run, which comparing
    // two dumps needs. Adding, removing or reordering a call of next() changes the states after
    // it. The shift drops the low bits, which repeat with short periods in such a generator.
    quint64 state = 7;
    auto next = [&](quint64 n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (state >> 33) % n;
    };
    for (int i = 0; i < 1200; ++i) {
        FilterInputs in;
        in.type = int(next(4));
        const auto range = ranges[next(std::size(ranges))];
        in.ovrOd = range.first;
        in.ovrDo = range.second;
        in.checked = codeSets[qsizetype(next(quint64(codeSets.size())))];
        in.andMode = next(2) == 1;
        in.favourites = favourites;
        // The first states take the searches in order, so each is used at least once. After that
        // about one state in three draws a search from the list and the others have none.
        in.search = i < searches.size() ? searches[i]
                    : next(3) == 0      ? searches[qsizetype(next(quint64(searches.size())))]
                                        : QString();
        const char *index = indexes[next(std::size(indexes))];
        // The table holds a pointer to this filter, so compiling it again changes the table's
        // filter in place. The filter and the index must both be set before rebuild(), and the
        // visible rows read after it.
        filter.compile(in);
        t.setIndexFieldNames(QString::fromLatin1(index));
        t.rebuild();
        // The hash takes row numbers in visible order, so it shows a change in sorting as well as
        // in the rows accepted. With no visible rows it stays at this starting value.
        quint64 h = 0xCBF29CE484222325ull;
        for (qsizetype v = 0; v < t.visibleCount(); ++v)
            h = fnv(h, quint64(t.visibleRow(v)));
        // The stream keeps its number base, so Qt::dec has to follow the hash or the next state's
        // numbers would print in hexadecimal.
        out << "state " << i << " type " << in.type << " " << in.ovrOd << ".." << in.ovrDo
            << " codes " << in.checked.join(u',') << (in.andMode ? " and" : " or") << " search \""
            << escaped(in.search) << "\" index " << index << ": " << t.visibleCount() << " "
            << Qt::hex << h << Qt::dec << '\n';
    }
    // The filter is local to this function, so the table must let go of it before returning.
    t.setFilter(nullptr);
}

// Rows made directly, with what no file produces: lone surrogates, every null, text at its limit.
void appendOddRows(MemTable &t)
{
    // The high surrogate is followed by A and the low one by Ż, so neither has a partner.
    QString lone(QChar(0xD800));
    lone += QStringView(u"Ab");
    lone += QChar(0xDC00);
    lone += QStringView(u"Ż");
    // The first two characters take two UTF-16 units each, and U+10400 has a lower-case form
    // outside the basic plane. The full lower-case form of U+0130 is longer than one unit, which
    // tests code that expects lengths to stay equal.
    const QString emoji = QString::fromUcs4(U"\U0001F600\U00010400x\u0130\u00C9");
    t.append(RecordValues{});
    RecordValues v;
    // The smallest 32-bit integer, written as a subtraction because 2147483648 does not fit an
    // int.
    v.Lp = -2147483647 - 1;
    v.Typ = QStringView(lone).first(1);
    v.Tytul = lone;
    v.ISSN = emoji;
    v.eISSN = lone;
    v.Kolumna = 2147483647;
    v.Ovrika = -7;
    // The second code only ends with 302, which separates matching a whole code from matching the
    // end of one.
    v.Dyscypliny = QStringView(u"302,x302,");
    t.append(v);
    // v is reused, so a field not assigned again keeps the previous row's value; here Lp, ISSN,
    // eISSN and Ovrika carry over.
    v.Typ = u"K";
    v.Tytul = QStringView(u"İSTANBUL Ǆ ΣΑΣ ǅ");
    v.Dyscypliny = std::nullopt;
    v.Kolumna = std::nullopt;
    t.append(v);
    // The texts a row's values view must outlive the append.
    const QString longTitle(300, u'Ł');
    const QString longIssn(12, u'X');
    const QString longDisciplines(260, u'3');
    v.Typ = u"KK";
    v.Tytul = longTitle;
    v.ISSN = longIssn;
    v.eISSN = std::nullopt;
    v.Dyscypliny = longDisciplines;
    t.append(v);
    // Type and title are empty but not null, while Lp and Ovrika become null.
    v.Typ = u"";
    v.Tytul = u"";
    v.Lp = std::nullopt;
    v.Ovrika = std::nullopt;
    t.append(v);
    v.Typ = emoji;
    // Needs a name because v.Tytul only views it; a temporary would be gone before the append.
    const QString both = emoji + lone;
    v.Tytul = both;
    v.ISSN = u"a:b";
    v.Lp = 0;
    v.Ovrika = 20;
    t.append(v);
}

} // namespace

int dump(const QString &dir)
{
    QTextStream out(stdout);
    // Several searches aim at the odd rows: the lone surrogate and "Ab" occur in their titles, and
    // 300 times ł is the lower-case form of the long title.
    const QStringList searches{QStringLiteral("pol"),
                               QStringLiteral("POL"),
                               QStringLiteral("ł"),
                               QStringLiteral("İ"),
                               QStringLiteral("czas.(id.1"),
                               QStringLiteral(": "),
                               QStringLiteral("/"),
                               QStringLiteral("x"),
                               QStringLiteral("kol.2)"),
                               QStringLiteral("Ż"),
                               QString::fromUcs4(U"\U0001F600"),
                               QStringLiteral("konf.(lp.1"),
                               QStringLiteral("1234"),
                               QStringLiteral("a"),
                               QStringLiteral("journal of"),
                               QStringLiteral(")czas"),
                               QStringLiteral("2-"),
                               QStringLiteral("e/"),
                               QString(QChar(0xD800)),
                               QStringLiteral("Ab"),
                               QString(300, u'ł'),
                               QStringLiteral("ą")};
    {
        MemTable t;
        readCatalogue(dir, t, {});
        appendOddRows(t);
        // The issn of a middle row, and pieces crossing title and detail.
        const qsizetype mid = t.rowCount() / 2;
        QStringList more = searches;
        more << t.textValue(mid, Field::ISSN).toString()
             << t.lowerTitle(mid).right(3).toString() + t.lowerDetail(mid).left(3).toString()
             << t.lowerDetail(mid).toString() << t.lowerTitle(mid).toString();
        out << "rows " << t.rowCount() << '\n';
        dumpRows(t, out);
        dumpStates(t, more, out);
        // The cache gives the same rows.
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("baza.adb"));
        saveCache(t, path);
        MemTable c;
        loadCache(path, c);
        out << "cache rows " << c.rowCount() << '\n';
        dumpRows(c, out);
        // And rows that arrive outside a batch with a filter set.
        MemTable one;
        RecordFilter f(FilterInputs{TypeAll, 20, 200, {}, false, {}, QStringLiteral("pol")});
        one.setFilter(&f);
        for (qsizetype r = 0; r < std::min<qsizetype>(t.rowCount(), 3000); ++r) {
            RecordValues v;
            // A fresh v for each row leaves the fields not set here at their defaults. Lp and
            // Ovrika go through intValue(), so a null in t arrives as a number.
            v.Lp = t.intValue(r, Field::Lp);
            v.Typ = t.textValue(r, Field::Typ);
            v.Tytul = t.textValue(r, Field::Tytul);
            v.Ovrika = t.intValue(r, Field::Ovrika);
            one.append(v);
        }
        // There is no rebuild() before this count, so it shows what append() itself did with the
        // filter.
        out << "one by one: " << one.visibleCount() << '\n';
    }
    return 0;
}

} // namespace ovrika::catalogue_bench
