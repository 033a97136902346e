// SPDX-License-Identifier: MIT
#include "catalogtable.h"

#include "catalogue/textfile.h"

#include <algorithm>
#include <cmath>

namespace ovrika {

namespace {

// Turns spreadsheet rows, handed over one at a time, into journal and conference entries. Each
// sheet starts with beginSheet(), because row() works on the newest summary; rows are then tried
// as a header until one names enough columns, and after that each non-empty row becomes an entry
// or a recorded problem. The header fixes the column map, in which discipline headings are
// resolved through the matcher. Entries, used numbers and messages gather over all sheets, while
// the column map and the remembered previous row start afresh. A bad row costs only itself, but a
// fatal discipline heading stops the import.
enum class Header { Other, Lp, Identifier, Title1, Title2, Issn, Eissn, Points, ConferenceTitle };

Header headerOf(QStringView text)
{
    QString h = normalisedName(text);
    // Trailing points and colons go in any mix, so "lp.:" ends as "lp".
    while (h.endsWith(u'.') || h.endsWith(u':'))
        h.chop(1);
    if (h == u"lp") return Header::Lp;
    // Only the beginning is compared, so whatever follows these two words in the heading does not
    // matter.
    if (h.startsWith(u"unikatowy identyfikator")) return Header::Identifier;
    if (h == u"tytuł 1" || h == u"tytul 1") return Header::Title1;
    if (h == u"tytuł 2" || h == u"tytul 2") return Header::Title2;
    if (h == u"issn") return Header::Issn;
    if (h == u"e-issn" || h == u"eissn") return Header::Eissn;
    if (h == u"punkty" || h == u"punktacja" || h == u"liczba punktów" || h == u"liczba punktow")
        return Header::Points;
    if (h == u"tytuł konferencji" || h == u"tytul konferencji" || h == u"nazwa konferencji")
        return Header::ConferenceTitle;
    return Header::Other;
}

// Binary search, so row.cells must be sorted by column. A column the row lacks gives a null view;
// otherwise the view borrows the cell's text and must not outlive the row.
QStringView cellAt(const SheetRow &row, int column)
{
    const auto it = std::lower_bound(row.cells.begin(), row.cells.end(), column,
                                     [](const SheetCell &c, int col) { return c.column < col; });
    return it != row.cells.end() && it->column == column ? QStringView(it->text) : QStringView();
}

// A cell as a catalogue field: a line break (Alt+Enter in a spreadsheet) or any other control
// character would break the line-based files, so each becomes a space; blanks at either end are
// typing noise.
QString fieldText(QStringView cell)
{
    QString s = cell.toString();
    for (QChar &c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = u' ';
    return s.trimmed();
}

bool isMarker(QStringView cell)
{
    const QStringView t = cell.trimmed();
    return t == u"x" || t == u"X";
}

// True for "12", false for "1.2", "-3" and blank text. mapDisciplineColumns() uses it to tell a
// numbered heading from a name.
bool isPlainNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
}

// Spreadsheet letters have no zero digit, hence the + 1 and - 1. Column 0 is A and 25 is Z; column
// 27 starts with c = 28, gives B, goes on with c = 1, gives A, and ends as "AB".
QString columnName(int column)
{
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

} // namespace

std::optional<qint32> parseWholeNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // Text that parseInt32() refuses gets a second chance as a decimal: "20.0" and "2E1" both give
    // 20, while "20.5" gives nothing.
    if (const auto v = parseInt32(t)) return v;
    // Only what a number cell holds: digits, a point, an exponent; never "inf" or "nan".
    if (!std::all_of(t.begin(), t.end(), [](QChar c) {
            return c.isDigit() || c == u'.' || c == u'e' || c == u'E' || c == u'+' || c == u'-';
        }))
        return std::nullopt;
    bool ok = false;
    const double d = t.toDouble(&ok);
    // The range has to be checked before the cast, since converting a double that does not fit
    // qint32 is undefined. Both bounds are exact as doubles.
    if (!ok || !std::isfinite(d) || d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
        return std::nullopt;
    return qint32(d);
}

// The matcher is built from the same list, so the index it returns can be used in m_disciplines
// directly.
CatalogueCollector::CatalogueCollector(const QList<Discipline> &disciplines, bool dropUnknown)
    : m_disciplines(disciplines), m_matcher(disciplines), m_dropUnknown(dropUnknown)
{
}

QString CatalogueCollector::here() const
{
    return m_sheet.isNull() ? m_source : QStringLiteral("%1, sheet \"%2\"").arg(m_source, m_sheet);
}

bool CatalogueCollector::beginSheet(const QString &name)
{
    // Must precede here(), which puts the sheet's name into the summary. The sets of used entry
    // numbers are not reset, so a number repeated on a later sheet is still found.
    m_sheet = name;
    m_columns = Columns();
    // Only row numbers are compared later, so a row left from the sheet before could pass for the
    // names above this sheet's header.
    m_previous = SheetRow();
    m_rowsSeen = 0;
    SheetSummary s;
    s.where = here();
    m_sheets.append(s);
    return m_fatal.isEmpty();
}

// Nothing waits for the end of a sheet: entries are stored as their rows come, and beginSheet()
// does the resetting.
void CatalogueCollector::endSheet() {}

bool CatalogueCollector::row(const SheetRow &row)
{
    if (!m_fatal.isEmpty()) return false;
    SheetSummary &sheet = m_sheets.last();
    if (sheet.kind == TableKind::None) {
        // True here means that a header was recognised, not that it was usable; a fatal discipline
        // column shows only in m_fatal.
        if (findHeader(row)) return m_fatal.isEmpty();
        m_previous = row;
        // Returning false asks the caller to stop feeding rows, here because no header turned up
        // within the limit.
        return ++m_rowsSeen < kHeaderSearchRows;
    }
    // Passed over silently; otherwise an empty row would be reported as one without a title.
    if (row.cells.empty()) return true;
    if (sheet.kind == TableKind::Journals)
        takeJournal(row);
    else
        takeConference(row);
    return true;
}

bool CatalogueCollector::findHeader(const SheetRow &row)
{
    Columns c;
    int conferenceTitle = -1;
    int lp = -1;
    int identifier = -1;
    // ISSN headings carry no title number, so they belong to the last title heading before them:
    // in "Tytuł 1, ISSN, Tytuł 2, ISSN" the second ISSN goes to slot 1.
    int slot = 0;
    for (const SheetCell &cell : row.cells) {
        switch (headerOf(cell.text)) {
        case Header::Lp:
            lp = lp < 0 ? cell.column : lp;
            break;
        case Header::Identifier:
            identifier = cell.column;
            break;
        case Header::Title1:
            c.title[0] = cell.column;
            slot = 0;
            break;
        case Header::Title2:
            c.title[1] = cell.column;
            slot = 1;
            break;
        case Header::Issn:
            c.issn[slot] = cell.column;
            break;
        case Header::Eissn:
            c.eissn[slot] = cell.column;
            break;
        case Header::Points:
            // The first points column wins, and discipline columns are looked for only to its
            // right.
            c.points = c.points < 0 ? cell.column : c.points;
            break;
        case Header::ConferenceTitle:
            conferenceTitle = cell.column;
            break;
        case Header::Other:
            break;
        }
    }
    SheetSummary &sheet = m_sheets.last();
    // Journals are tested first and accept either kind of number; a conference table needs "Lp.".
    if (c.title[0] >= 0 && c.points >= 0 && (lp >= 0 || identifier >= 0)) {
        sheet.kind = TableKind::Journals;
        // The identifier stays with a journal from one edition to the next; "Lp." does not.
        c.number = identifier >= 0 ? identifier : lp;
    } else if (conferenceTitle >= 0 && c.points >= 0 && lp >= 0) {
        sheet.kind = TableKind::Conferences;
        c.title[0] = conferenceTitle;
        c.number = lp;
    } else {
        return false;
    }
    sheet.headerRow = int(row.number);
    // Has to be stored before mapDisciplineColumns(), which reads the points column from m_columns
    // and adds the markers to it.
    m_columns = c;
    if (!mapDisciplineColumns(row)) sheet.kind = TableKind::None;
    return true;
}

bool CatalogueCollector::mapDisciplineColumns(const SheetRow &header)
{
    SheetSummary &sheet = m_sheets.last();
    const bool conferences = sheet.kind == TableKind::Conferences;
    // Only the row directly above counts, so a caption further up is not mistaken for discipline
    // names.
    const SheetRow *above = m_previous.number == header.number - 1 ? &m_previous : nullptr;
    // Discipline columns follow the points column: named in the header row in the older
    // layout, numbered there with the names one row above in the later one.
    QList<int> columns;
    // Both rows contribute columns, because a name may stand above a column whose header cell is
    // missing.
    for (const SheetRow *r : {&header, above})
        if (r)
            for (const SheetCell &cell : r->cells)
                if (cell.column > m_columns.points && !columns.contains(cell.column))
                    columns.append(cell.column);
    std::sort(columns.begin(), columns.end());
    for (const int column : columns) {
        QString name = fieldText(cellAt(header, column));
        // Text in the header is the name itself. For "5" or a blank, the name comes from above:
        // "5" under "Matematyka" is Matematyka, "5" under nothing is fatal even with
        // m_dropUnknown, and a blank under nothing is skipped.
        if (name.isEmpty() || isPlainNumber(name)) {
            const QString aboveName = above ? fieldText(cellAt(*above, column)) : QString();
            if (!aboveName.isEmpty())
                sheet.namesAbove = true;
            else if (!name.isEmpty()) {
                m_fatal = QStringLiteral("%1, column %2: a discipline column numbered %3 with no "
                                         "name above it")
                              .arg(here(), columnName(column), name);
                return false;
            }
            name = aboveName;
        }
        if (name.isEmpty()) continue;
        const auto m = m_matcher.match(name);
        const QString where = QStringLiteral("%1, column %2").arg(here(), columnName(column));
        if (m.kind == DisciplineMatcher::Kind::Unknown ||
            m.kind == DisciplineMatcher::Kind::Ambiguous) {
            const QString why = m.kind == DisciplineMatcher::Kind::Unknown
                                    ? QStringLiteral("matches no discipline of dyscypliny.dat")
                                    : QStringLiteral("could be any of \"%1\"").arg(m.how);
            if (!m_dropUnknown) {
                m_fatal = QStringLiteral("%1: discipline \"%2\" %3; correct the name in the source "
                                         "or in dyscypliny.dat, pass --builtin-disciplines to use "
                                         "the built-in table instead, or --drop-unknown to leave "
                                         "the column out")
                              .arg(where, name, why);
                return false;
            }
            // The column gets no marker entry, so its crosses are ignored in every row of the
            // sheet.
            m_dropped.append(QStringLiteral("%1: \"%2\" %3").arg(where, name, why));
            continue;
        }
        const Discipline &d = m_disciplines.at(m.index);
        if (m.kind == DisciplineMatcher::Kind::Forgiven) {
            const QString line =
                QStringLiteral("\"%1\" as \"%2\" (%3): %4").arg(name, d.name, d.code, m.how);
            // The line names no sheet or column, so the same heading on several sheets is listed
            // once.
            if (!m_forgiven.contains(line)) m_forgiven.append(line);
        }
        if (conferences) {
            // Slot 0 feeds marks203 and slot 1 marks703. Any other discipline is dropped here with
            // a message, whatever m_dropUnknown says.
            const int slot = d.code == u"203" ? 0 : d.code == u"703" ? 1 : -1;
            if (slot < 0) {
                m_dropped.append(QStringLiteral("%1: \"%2\" (%3): the conferences file has columns "
                                                "for 203 and 703 only")
                                     .arg(where, name, d.code));
                continue;
            }
            m_columns.markers.push_back({column, slot});
            m_mapped.insert(m.index);
        } else {
            m_columns.markers.push_back({column, m.index});
            m_mapped.insert(m.index);
        }
    }
    return true;
}

void CatalogueCollector::problem(qint64 row, const QString &what)
{
    // The count goes on past the limit, so the total stays right while the kept list stays
    // bounded.
    if (++m_problemCount <= kKeptProblems)
        m_problems.append(QStringLiteral("%1, row %2: %3").arg(here()).arg(row).arg(what));
}

bool CatalogueCollector::takeNumbers(const SheetRow &row, qint32 &number, qint32 &points,
                                     QHash<qint32, QString> &seen)
{
    const auto whole = [&](int column, const char *what) {
        const QStringView text = cellAt(row, column);
        const auto v = parseWholeNumber(text);
        if (!v)
            problem(row.number, QStringLiteral("%1 \"%2\" is not a whole number of 32 bits; row "
                                               "left out")
                                    .arg(QLatin1StringView(what), fieldText(text).left(40)));
        return v;
    };
    const auto n = whole(m_columns.number, "entry number");
    // Points are read only after a good number, so a row yields at most one problem here.
    const auto p = n ? whole(m_columns.points, "points") : std::nullopt;
    if (!p) return false;
    const QString where = QStringLiteral("%1, row %2").arg(here()).arg(row.number);
    if (const auto it = seen.constFind(*n); it != seen.cend()) {
        // A favourite names its entry by number: two entries with one number would share it.
        problem(
            row.number,
            QStringLiteral("entry number %1 was already used (%2); row left out").arg(*n).arg(*it));
        return false;
    }
    // Recorded only once both values are good, so a row left out for its points does not block its
    // number for a later row.
    seen.insert(*n, where);
    number = *n;
    points = *p;
    return true;
}

void CatalogueCollector::takeJournal(const SheetRow &row)
{
    JournalEntry e;
    for (int k = 0; k < 2; ++k) {
        const auto field = [&](int column) {
            // Title 2 and the ISSN columns are optional in a header; a negative column gives an
            // empty field.
            return column < 0 ? QString() : fieldText(cellAt(row, column));
        };
        e.title[k] = field(m_columns.title[k]);
        e.issn[k] = field(m_columns.issn[k]);
        e.eissn[k] = field(m_columns.eissn[k]);
    }
    if (e.title[0].isEmpty() && e.title[1].isEmpty()) {
        problem(row.number, QStringLiteral("no title; row left out"));
        return;
    }
    // Comes after the title check, so a row without a title does not use up its number.
    if (!takeNumbers(row, e.number, e.points, m_journalNumbers)) return;
    for (const auto &[column, line] : m_columns.markers)
        if (isMarker(cellAt(row, column))) e.disciplines.push_back(line);
    // Two columns may lead to the same discipline, and unique() removes only neighbours: 4, 2, 4
    // is sorted to 2, 4, 4 and then cut to 2, 4.
    std::sort(e.disciplines.begin(), e.disciplines.end());
    e.disciplines.erase(std::unique(e.disciplines.begin(), e.disciplines.end()),
                        e.disciplines.end());
    m_journals.push_back(std::move(e));
    ++m_sheets.last().rows;
}

void CatalogueCollector::takeConference(const SheetRow &row)
{
    ConferenceEntry e;
    e.title = fieldText(cellAt(row, m_columns.title[0]));
    if (e.title.isEmpty()) {
        problem(row.number, QStringLiteral("no title; row left out"));
        return;
    }
    // Conferences have their own set of used numbers, so a conference and a journal may share one.
    if (!takeNumbers(row, e.number, e.points, m_conferenceNumbers)) return;
    // Marks only ever switch on: with two columns for one slot, a cross in either is enough.
    for (const auto &[column, slot] : m_columns.markers)
        if (isMarker(cellAt(row, column))) (slot == 0 ? e.marks203 : e.marks703) = true;
    m_conferences.push_back(std::move(e));
    ++m_sheets.last().rows;
}

} // namespace ovrika
