// SPDX-License-Identifier: MIT
#include "disciplinecells.h"

#include "catalogue/catalogueformat.h"

#include <algorithm>

namespace ovrika {

namespace {

// A spreadsheet writes a line break in a cell as LF or CR LF; a word processor's text pasted in
// may bring the Unicode line and paragraph separators.
bool endsName(QChar c)
{
    return c == u';' || c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029);
}

bool isKnown(const DisciplineMatcher::Match &m)
{
    return m.kind == DisciplineMatcher::Kind::Exact || m.kind == DisciplineMatcher::Kind::Forgiven;
}

// The text from the start of the first piece to the end of the last.
QStringView spanOf(QStringView first, QStringView last)
{
    return QStringView(first.data(), last.data() + last.size() - first.data());
}

// The names of one part of a cell that holds no ';' or line break.
void takeNames(QStringView part, const DisciplineMatcher &matcher, std::vector<CellDiscipline> &out)
{
    std::vector<QStringView> pieces;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= part.size(); ++i) {
        if (i < part.size() && part[i] != u',') continue;
        pieces.push_back(part.sliced(from, i - from).trimmed());
        from = i + 1;
    }
    const size_t spanned = size_t(matcher.mostCommas()) + 1;
    for (size_t p = 0; p < pieces.size();) {
        if (pieces[p].isEmpty()) {
            ++p;
            continue;
        }
        // The longest run of pieces that names a discipline; a run never starts or ends at an
        // empty piece, or "informatyka," would pass for a typing error of "informatyka".
        size_t taken = 1;
        for (size_t n = std::min(pieces.size() - p, spanned); n > 1; --n) {
            if (pieces[p + n - 1].isEmpty()) continue;
            const QString name = spanOf(pieces[p], pieces[p + n - 1]).toString();
            auto m = matcher.match(name);
            if (!isKnown(m)) continue;
            out.push_back({name, std::move(m)});
            taken = n;
            break;
        }
        if (taken == 1) {
            const QString name = pieces[p].toString();
            out.push_back({name, matcher.match(name)});
        }
        p += taken;
    }
}

} // namespace

std::vector<CellDiscipline> disciplinesInCell(QStringView cell, const DisciplineMatcher &matcher)
{
    std::vector<CellDiscipline> out;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= cell.size(); ++i) {
        if (i < cell.size() && !endsName(cell[i])) continue;
        takeNames(cell.sliced(from, i - from), matcher, out);
        from = i + 1;
    }
    return out;
}

QString unmatchedReason(const DisciplineMatcher::Match &m)
{
    return m.kind == DisciplineMatcher::Kind::Ambiguous
               ? QStringLiteral("pasuje do kilku: „%1”").arg(shownText(m.how, 400))
               : QStringLiteral("nie pasuje do żadnej dyscypliny z dyscypliny.dat");
}

DisciplineCells::DisciplineCells(const QList<Discipline> &disciplines,
                                 const DisciplineMatcher &matcher, bool dropUnknown)
    : m_disciplines(disciplines), m_matcher(matcher), m_dropUnknown(dropUnknown)
{
}

void DisciplineCells::beginSheet(bool conferences)
{
    m_conferences = conferences;
    m_columns.clear();
}

void DisciplineCells::addColumn(int column, const QString &where)
{
    m_columns.push_back({column, where, {}});
}

int DisciplineCells::note(const QString &text, bool dropped)
{
    if (const auto it = m_noteIndex.constFind(text); it != m_noteIndex.cend()) return *it;
    // A hostile file could name a new misspelling in every row; the report keeps the first ones
    // and counts the rest.
    if (m_notes.size() >= size_t(kKeptNotes)) {
        m_notesLeftOut[dropped ? 1 : 0] = true;
        return -1;
    }
    m_notes.push_back({text, dropped});
    m_noteIndex.insert(text, int(m_notes.size() - 1));
    return int(m_notes.size() - 1);
}

bool DisciplineCells::mapCell(const Column &c, qint64 row, const QString &cell, Targets &out,
                              QSet<int> &mapped, QString &fatal)
{
    for (const CellDiscipline &n : disciplinesInCell(cell, m_matcher)) {
        const QString name = quotedText(n.name);
        if (!isKnown(n.match)) {
            if (!m_dropUnknown) {
                fatal = QStringLiteral("%1, wiersz %2: dyscyplina %3 %4; popraw nazwę w pliku "
                                       "źródłowym albo w dyscypliny.dat, użyj "
                                       "--builtin-disciplines (wbudowana tabela dyscyplin) albo "
                                       "--drop-unknown (pominięcie takich nazw)")
                            .arg(c.where)
                            .arg(row)
                            .arg(name, unmatchedReason(n.match));
                return false;
            }
            out.push_back(
                {-1, note(QStringLiteral("%1: %2 %3").arg(c.where, name, unmatchedReason(n.match)),
                          true)});
            continue;
        }
        const Discipline &d = m_disciplines.at(n.match.index);
        if (n.match.kind == DisciplineMatcher::Kind::Forgiven)
            out.push_back({-1, note(QStringLiteral("%1: %2 jako %3 (%4): %5")
                                        .arg(c.where, name, quotedText(d.name), shownText(d.code),
                                             n.match.how),
                                    false)});
        const int target = m_conferences ? conferenceCodeSlot(d.code) : n.match.index;
        if (target < 0) {
            // The conferences file has a column for two disciplines; another is said, never lost
            // without a word.
            out.push_back({-1, note(QStringLiteral("%1: %2 (%3): plik konferencji ma kolumny "
                                                   "tylko dla 203 i 703")
                                        .arg(c.where, name, shownText(d.code)),
                                    true)});
            continue;
        }
        out.push_back({target, -1});
        mapped.insert(n.match.index);
    }
    // A name written twice in one cell is one row of its report.
    std::sort(out.begin(), out.end(), [](const Target &a, const Target &b) {
        return std::pair(a.note, a.target) < std::pair(b.note, b.target);
    });
    out.erase(std::unique(out.begin(), out.end(),
                          [](const Target &a, const Target &b) {
                              return a.note == b.note && a.target == b.target;
                          }),
              out.end());
    return true;
}

bool DisciplineCells::take(const SheetRow &row, std::vector<int> &targets, QSet<int> &mapped,
                           QString &fatal)
{
    for (Column &c : m_columns) {
        const SheetCell *cell = cellOf(row, c.column);
        if (!cell) continue;
        // The lists repeat a few combinations of names in every row: each is read once.
        const Targets *found = nullptr;
        Targets fresh;
        if (const auto it = c.cache.constFind(cell->text); it != c.cache.cend()) {
            found = &*it;
        } else {
            if (!mapCell(c, row.number, cell->text, fresh, mapped, fatal)) return false;
            if (c.cache.size() < kCachedCells) found = &*c.cache.insert(cell->text, fresh);
        }
        for (const Target &t : found ? *found : fresh) {
            if (t.target >= 0) targets.push_back(t.target);
            if (t.note >= 0) ++m_notes[size_t(t.note)].rows;
        }
    }
    return true;
}

void DisciplineCells::endSheet(QStringList &forgiven, QStringList &dropped)
{
    for (const Note &n : m_notes)
        (n.dropped ? dropped : forgiven)
            .append(QStringLiteral("%1 (wierszy: %2)").arg(n.text).arg(n.rows));
    for (int k = 0; k < 2; ++k)
        if (m_notesLeftOut[k])
            (k ? dropped : forgiven)
                .append(QStringLiteral("dalszych nazw to zestawienie nie wymienia (wymienia "
                                       "najwyżej %1 z arkusza)")
                            .arg(kKeptNotes));
    m_notes.clear();
    m_noteIndex.clear();
    m_notesLeftOut[0] = m_notesLeftOut[1] = false;
}

} // namespace ovrika
