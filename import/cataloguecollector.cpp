// SPDX-License-Identifier: MIT
#include "cataloguecollector.h"

#include "catalogue/record.h"
#include "catalogue/textfile.h"
#include "catalogue/textutil.h"

#include <algorithm>
#include <array>
#include <cmath>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace ovrika {

namespace {

QStringView cellAt(const SheetRow &row, int column)
{
    const SheetCell *c = cellOf(row, column);
    return c ? QStringView(c->text) : QStringView();
}

// A cell as a catalogue field: a line break (Alt+Enter in a spreadsheet, as the conferences list
// has before a title's other name) or any other control character would break the line-based
// files, so a run of them becomes one space, with the blanks around it, as the title reads when
// it wraps; a search for the words on either side then finds it. Blanks at either end are typing
// noise. At most maxChars characters are kept, as the catalogue keeps them.
QString fieldText(QStringView cell, qsizetype maxChars = kTytulLimit)
{
    QString s;
    s.reserve(cell.size());
    bool broken = false;
    for (const QChar c : cell.trimmed()) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            while (s.endsWith(u' '))
                s.chop(1);
            broken = true;
            continue;
        }
        if (broken && c == u' ') continue;
        if (broken) s += u' ';
        broken = false;
        s += c;
    }
    s = s.trimmed();
    if (s.size() > maxChars) s = cutToChars(s, maxChars).trimmed().toString();
    return s;
}

bool isMarker(QStringView cell)
{
    const QStringView t = cell.trimmed();
    return t == u"x" || t == u"X";
}

bool isPlainNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
}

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
    if (const auto v = parseInt32(t)) return v;
    // Only what a number cell holds: digits, a point, an exponent; never "inf" or "nan".
    if (!std::all_of(t.begin(), t.end(), [](QChar c) {
            return c.isDigit() || c == u'.' || c == u'e' || c == u'E' || c == u'+' || c == u'-';
        }))
        return std::nullopt;
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d) || d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
        return std::nullopt;
    return qint32(d);
}

CatalogueCollector::CatalogueCollector(const QList<Discipline> &disciplines, bool dropUnknown)
    : m_disciplines(disciplines), m_matcher(disciplines),
      m_cells(disciplines, m_matcher, dropUnknown), m_dropUnknown(dropUnknown)
{
}

QString CatalogueCollector::here() const
{
    return m_sheet.isNull()
               ? m_source
               : QStringLiteral("%1, arkusz „%2”").arg(m_source, shownText(m_sheet, 80));
}

void CatalogueCollector::releaseEntries()
{
    JournalList().swap(m_journals);
    ConferenceList().swap(m_conferences);
    // A million entries are millions of small blocks; the table that checks the written files
    // takes large ones, which freed small blocks cannot serve, so without this the two would
    // add up.
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

bool CatalogueCollector::beginSheet(const QString &name)
{
    m_sheet = name;
    m_columns = Columns();
    m_previous = SheetRow();
    m_rowsSeen = 0;
    m_cells.beginSheet(false);
    SheetSummary s;
    s.where = here();
    m_sheets.append(s);
    return m_fatal.isEmpty();
}

void CatalogueCollector::endSheet()
{
    m_cells.endSheet(m_forgiven, m_droppedNames);
}

bool CatalogueCollector::row(const SheetRow &row)
{
    if (!m_fatal.isEmpty()) return false;
    SheetSummary &sheet = m_sheets.last();
    if (sheet.kind == TableKind::None) {
        if (findHeader(row)) return m_fatal.isEmpty();
        m_previous = row;
        return ++m_rowsSeen < kHeaderSearchRows;
    }
    if (row.cells.empty()) return true;
    if (sheet.kind == TableKind::Journals)
        takeJournal(row);
    else
        takeConference(row);
    return m_fatal.isEmpty();
}

bool CatalogueCollector::findHeader(const SheetRow &row)
{
    Columns c;
    std::array<int, kHeaderColumns> at; // the column of each, -1 when the row has none
    at.fill(-1);
    int slot = 0;
    int looked = 0;
    for (const SheetCell &cell : row.cells) {
        // A header row has a few dozen cells; a row of thousands is not one, and reading them
        // all in every row searched would cost time out of proportion to the file.
        if (++looked > kHeaderSearchCells) break;
        const HeaderColumn h = headerColumnOf(cell.text);
        int &column = at[int(h)];
        switch (h) {
        case HeaderColumn::Lp:
        case HeaderColumn::Points:
            column = column < 0 ? cell.column : column;
            break;
        case HeaderColumn::Title1:
        case HeaderColumn::Title2:
            column = cell.column;
            slot = h == HeaderColumn::Title1 ? 0 : 1;
            c.title[slot] = cell.column;
            break;
        case HeaderColumn::Issn:
            c.issn[slot] = cell.column;
            break;
        case HeaderColumn::Eissn:
            c.eissn[slot] = cell.column;
            break;
        case HeaderColumn::Identifier:
        case HeaderColumn::ConferenceTitle:
            column = cell.column;
            break;
        case HeaderColumn::Other:
            break;
        }
    }
    c.points = at[int(HeaderColumn::Points)];
    const std::vector<ListLayout> &layouts = knownLayouts();
    const auto fits = [&](const ListLayout &l) {
        return at[int(l.number)] >= 0 && at[int(l.title)] >= 0 && c.points >= 0;
    };
    const auto layout = std::find_if(layouts.begin(), layouts.end(), fits);
    if (layout == layouts.end()) return false;
    SheetSummary &sheet = m_sheets.last();
    sheet.kind = layout->kind;
    sheet.layout = int(layout - layouts.begin());
    c.number = at[int(layout->number)];
    c.title[0] = at[int(layout->title)];
    sheet.headerRow = int(row.number);
    m_columns = c;
    if (!mapDisciplineColumns(row, *layout)) sheet.kind = TableKind::None;
    return true;
}

bool CatalogueCollector::mapDisciplineColumns(const SheetRow &header, const ListLayout &layout)
{
    SheetSummary &sheet = m_sheets.last();
    const bool conferences = layout.conferenceColumns;
    const SheetRow *above =
        (layout.namesStand & NamesAboveNumbers) && m_previous.number == header.number - 1
            ? &m_previous
            : nullptr;
    const bool namesInHeader = layout.namesStand & NamesInHeader;
    m_cells.beginSheet(conferences);
    // Discipline columns follow the points column, headed by their names or by numbers with
    // the names one row above, as the layout has them; or one column headed by a word for
    // disciplines names them in its cells.
    std::vector<int> columns;
    for (const SheetRow *r : {&header, above})
        if (r)
            for (const SheetCell &cell : r->cells)
                if (cell.column > m_columns.points) columns.push_back(cell.column);
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    // Each column's name is compared with every discipline; the list has a few dozen columns,
    // so thousands mean a damaged or hostile file rather than work worth doing.
    if (columns.size() > size_t(kMaxDisciplineColumns)) {
        m_fatal = QStringLiteral("%1, wiersz %2: za kolumną punktów jest %3 kolumn, a dyscyplin "
                                 "może być najwyżej %4; to nie wygląda na wykaz")
                      .arg(here())
                      .arg(header.number)
                      .arg(columns.size())
                      .arg(kMaxDisciplineColumns);
        return false;
    }
    for (const int column : columns) {
        QString name = fieldText(cellAt(header, column));
        if (!namesInHeader && !isPlainNumber(name)) name.clear();
        if (name.isEmpty() || isPlainNumber(name)) {
            const QString aboveName = above ? fieldText(cellAt(*above, column)) : QString();
            if (!aboveName.isEmpty())
                sheet.namesAbove = true;
            else if (!name.isEmpty()) {
                m_fatal = QStringLiteral("%1, kolumna %2: kolumna dyscypliny ma numer %3, ale "
                                         "nad nią nie ma nazwy dyscypliny")
                              .arg(here(), columnName(column), shownText(name, 20));
                return false;
            }
            name = aboveName;
        }
        if (name.isEmpty()) continue;
        const auto m = m_matcher.match(name);
        const QString where = QStringLiteral("%1, kolumna %2").arg(here(), columnName(column));
        if (m.kind == DisciplineMatcher::Kind::Unknown && (layout.namesStand & NamesInCells) &&
            headsDisciplineNames(name)) {
            m_cells.addColumn(column, where);
            if (!sheet.namesInCells.isEmpty()) sheet.namesInCells += QStringLiteral(", ");
            sheet.namesInCells += columnName(column);
            continue;
        }
        if (m.kind == DisciplineMatcher::Kind::Unknown ||
            m.kind == DisciplineMatcher::Kind::Ambiguous) {
            const QString why = unmatchedReason(m);
            if (!m_dropUnknown) {
                m_fatal = QStringLiteral("%1: dyscyplina %2 %3; popraw nazwę w pliku źródłowym "
                                         "albo w dyscypliny.dat, użyj --builtin-disciplines "
                                         "(wbudowana tabela dyscyplin) albo --drop-unknown "
                                         "(pominięcie tej kolumny)")
                              .arg(where, quotedText(name), why);
                return false;
            }
            m_dropped.append(QStringLiteral("%1: %2 %3").arg(where, quotedText(name), why));
            continue;
        }
        const Discipline &d = m_disciplines.at(m.index);
        if (m.kind == DisciplineMatcher::Kind::Forgiven) {
            const QString line =
                QStringLiteral("%1 jako %2 (%3): %4")
                    .arg(quotedText(name), quotedText(d.name), shownText(d.code), m.how);
            if (!m_forgiven.contains(line)) m_forgiven.append(line);
        }
        if (conferences) {
            const int slot = conferenceCodeSlot(d.code);
            if (slot < 0) {
                m_dropped.append(QStringLiteral("%1: %2 (%3): plik konferencji ma kolumny tylko "
                                                "dla 203 i 703")
                                     .arg(where, quotedText(name), d.code));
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

bool CatalogueCollector::numberedByIdentifier() const
{
    return std::any_of(m_sheets.begin(), m_sheets.end(), [](const SheetSummary &s) {
        return s.kind == TableKind::Journals &&
               knownLayouts().at(size_t(s.layout)).number == HeaderColumn::Identifier;
    });
}

QString CatalogueCollector::noJournalsReason() const
{
    for (const SheetSummary &s : m_sheets) {
        if (s.kind != TableKind::Journals) continue;
        return QStringLiteral("%1: tabela czasopism ma nagłówek w wierszu %2, ale wszystkie jej "
                              "wiersze pominięto (pominiętych wierszy: %3%4)")
            .arg(s.where)
            .arg(s.headerRow)
            .arg(m_problemCount)
            .arg(m_problems.isEmpty() ? QString()
                                      : QStringLiteral("; pierwszy: %1").arg(m_problems.first()));
    }
    return QStringLiteral("nie znaleziono czasopism: żaden arkusz nie ma wśród pierwszych %1 "
                          "wierszy nagłówka z kolumnami %2")
        .arg(kHeaderSearchRows)
        .arg(journalsHeaderWords());
}

void CatalogueCollector::problem(qint64 row, const QString &what)
{
    if (++m_problemCount <= kKeptProblems)
        m_problems.append(QStringLiteral("%1, wiersz %2: %3").arg(here()).arg(row).arg(what));
}

bool CatalogueCollector::takeNumbers(const SheetRow &row, qint32 &number, qint32 &points,
                                     QHash<qint32, quint64> &seen)
{
    const auto whole = [&](int column, const QString &what) -> std::optional<qint32> {
        const SheetCell *cell = cellOf(row, column);
        const QStringView text = cell ? QStringView(cell->text) : QStringView();
        // A date is stored as a number of days and a truth value as 0 or 1: either would pass
        // for a number, and neither is one.
        if (cell && (cell->kind == CellKind::Date || cell->kind == CellKind::Boolean)) {
            problem(row.number,
                    QStringLiteral("w kolumnie „%1” jest %2 (%3), a nie liczba; "
                                   "wiersz pominięty")
                        .arg(what,
                             cell->kind == CellKind::Date ? QStringLiteral("data")
                                                          : QStringLiteral("wartość logiczna"),
                             shownText(fieldText(text), 40)));
            return std::nullopt;
        }
        const auto v = parseWholeNumber(text);
        if (!v)
            problem(
                row.number,
                text.trimmed().isEmpty()
                    ? QStringLiteral("brak wartości w kolumnie „%1”; wiersz pominięty").arg(what)
                    : QStringLiteral("w kolumnie „%1” jest „%2”, a nie liczba całkowita; "
                                     "wiersz pominięty")
                          .arg(what, shownText(fieldText(text), 40)));
        return v;
    };
    const auto n = whole(m_columns.number, QStringLiteral("numer pozycji"));
    const auto p = n ? whole(m_columns.points, QStringLiteral("punkty")) : std::nullopt;
    if (!p) return false;
    if (const auto it = seen.constFind(*n); it != seen.cend()) {
        // A favourite names its entry by number: two entries with one number would share it.
        const qsizetype sheet = qsizetype(*it >> 32);
        const QString first = sheet < m_sheets.size() ? m_sheets.at(sheet).where : QString();
        problem(row.number,
                QStringLiteral("numer pozycji %1 był już użyty (%2, wiersz %3); wiersz pominięty")
                    .arg(*n)
                    .arg(first)
                    .arg(*it & 0xFFFFFFFFu));
        return false;
    }
    // The first use is kept as its sheet and row, not as text: the list has tens of thousands.
    seen.insert(*n, (quint64(m_sheets.size() - 1) << 32) | quint64(row.number & 0xFFFFFFFF));
    number = *n;
    points = *p;
    return true;
}

void CatalogueCollector::takeJournal(const SheetRow &row)
{
    JournalEntry e;
    for (int k = 0; k < 2; ++k) {
        const auto field = [&](int column, qsizetype limit) {
            return column < 0 ? QString() : fieldText(cellAt(row, column), limit);
        };
        e.title[k] = field(m_columns.title[k], kTytulLimit);
        e.issn[k] = field(m_columns.issn[k], kIssnLimit);
        e.eissn[k] = field(m_columns.eissn[k], kIssnLimit);
    }
    if (e.title[0].isEmpty() && e.title[1].isEmpty()) {
        problem(row.number, QStringLiteral("brak tytułu; wiersz pominięty"));
        return;
    }
    if (!takeNumbers(row, e.number, e.points, m_journalNumbers)) return;
    for (const auto &[column, line] : m_columns.markers)
        if (isMarker(cellAt(row, column))) e.disciplines.push_back(line);
    if (!m_cells.take(row, e.disciplines, m_mapped, m_fatal)) return;
    std::sort(e.disciplines.begin(), e.disciplines.end());
    e.disciplines.erase(std::unique(e.disciplines.begin(), e.disciplines.end()),
                        e.disciplines.end());
    m_journals.push_back(std::move(e));
    ++m_sheets.last().rows;
}

void CatalogueCollector::takeConference(const SheetRow &row)
{
    ConferenceEntry e;
    e.title = fieldText(cellAt(row, m_columns.title[0]), kTytulLimit);
    if (e.title.isEmpty()) {
        problem(row.number, QStringLiteral("brak tytułu; wiersz pominięty"));
        return;
    }
    if (!takeNumbers(row, e.number, e.points, m_conferenceNumbers)) return;
    for (const auto &[column, slot] : m_columns.markers)
        if (isMarker(cellAt(row, column))) (slot == 0 ? e.marks203 : e.marks703) = true;
    m_slots.clear();
    if (!m_cells.take(row, m_slots, m_mapped, m_fatal)) return;
    for (const int slot : m_slots)
        (slot == 0 ? e.marks203 : e.marks703) = true;
    m_conferences.push_back(std::move(e));
    ++m_sheets.last().rows;
}

} // namespace ovrika
