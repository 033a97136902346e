// SPDX-License-Identifier: MIT
#pragma once

#include "disciplinecells.h"
#include "disciplinematcher.h"
#include "listlayouts.h"
#include "sheetrows.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

namespace ovrika {

struct JournalEntry
{
    qint32 number = 0;
    QString title[2];
    QString issn[2];
    QString eissn[2];
    qint32 points = 0;
    std::vector<int> disciplines; // positions among the discipline lines, ascending
};

struct ConferenceEntry
{
    qint32 number = 0;
    QString title;
    qint32 points = 0;
    bool marks203 = false;
    bool marks703 = false;
};

// Entries in a deque: a list of a million grows a block at a time, never copied whole into
// twice its room as a vector would.
using JournalList = std::deque<JournalEntry>;
using ConferenceList = std::deque<ConferenceEntry>;

struct SheetSummary
{
    QString where; // "source, arkusz „name”"
    TableKind kind = TableKind::None;
    int layout = -1;         // its place in knownLayouts()
    bool namesAbove = false; // discipline names stand one row above numbered columns
    QString namesInCells;    // the columns whose cells name the disciplines ("D"), if any
    int headerRow = 0;
    int rows = 0; // catalogue entries taken from the sheet
};

// A whole number as a spreadsheet may store it: plain digits, or a number cell's "140.0" or
// "1.4E2". nullopt for anything else, fractions and values outside 32 bits included.
std::optional<qint32> parseWholeNumber(QStringView text);

// Finds the journals or conferences table of each sheet by its header row, as one of the known
// layouts (listlayouts.h) has it, and turns its rows into entries, mapping discipline columns by
// name to the lines of a disciplines file, and the names in a column that lists them in its
// cells. Row problems are collected and the row skipped; a discipline column or a name in a cell
// that cannot be mapped ends the import (fatal()) unless unknown ones are to be dropped.
class CatalogueCollector : public RowSink
{
public:
    CatalogueCollector(const QList<Discipline> &disciplines, bool dropUnknown);

    void setSource(const QString &name) { m_source = name; }

    bool beginSheet(const QString &name) override;
    bool row(const SheetRow &row) override;
    void endSheet() override;

    const JournalList &journals() const { return m_journals; }
    const ConferenceList &conferences() const { return m_conferences; }
    // Frees the entries once they are written out, and gives their pages back to the system;
    // the rest of the summary stays.
    void releaseEntries();
    const QList<SheetSummary> &sheets() const { return m_sheets; }
    // The first kKeptProblems row problems; problemCount() counts them all.
    const QStringList &problems() const { return m_problems; }
    qsizetype problemCount() const { return m_problemCount; }
    // Names taken despite a difference: of discipline columns, and of names in cells with the
    // rows that have them.
    const QStringList &forgiven() const { return m_forgiven; }
    const QStringList &dropped() const { return m_dropped; } // discipline columns left out
    // Names in cells left out, with the rows that have them: no line of the disciplines file
    // takes them, or they name a discipline the conferences file has no column for.
    const QStringList &droppedNames() const { return m_droppedNames; }
    const QSet<int> &mappedDisciplines() const { return m_mapped; }
    const QString &fatal() const { return m_fatal; }
    // Whether a journals table is numbered by the journal's identifier.
    bool numberedByIdentifier() const;
    // Why no journal was taken: no table at all, or a table whose every row was left out.
    QString noJournalsReason() const;

    // The header row is looked for among the first rows of a sheet only, and among the first
    // cells of each.
    static constexpr int kHeaderSearchRows = 20;
    static constexpr int kHeaderSearchCells = 512;
    // Discipline columns after the points column; the lists have about fifty.
    static constexpr int kMaxDisciplineColumns = 500;
    static constexpr qsizetype kKeptProblems = 1000;

private:
    struct Columns
    {
        int number = -1; // the column that numbers the entries in the layout found
        int title[2] = {-1, -1};
        int issn[2] = {-1, -1};
        int eissn[2] = {-1, -1};
        int points = -1;
        std::vector<std::pair<int, int>> markers; // column, discipline line (or 203/703 slot)
    };

    bool findHeader(const SheetRow &row);
    bool mapDisciplineColumns(const SheetRow &header, const ListLayout &layout);
    void takeJournal(const SheetRow &row);
    void takeConference(const SheetRow &row);
    void problem(qint64 row, const QString &what);
    bool takeNumbers(const SheetRow &row, qint32 &number, qint32 &points,
                     QHash<qint32, quint64> &seen);
    QString here() const;

    QList<Discipline> m_disciplines;
    DisciplineMatcher m_matcher;
    DisciplineCells m_cells; // after the matcher, which it uses
    bool m_dropUnknown;
    QString m_source;
    QString m_sheet;
    Columns m_columns;
    SheetRow m_previous;
    std::vector<int> m_slots; // a conference's, kept for its room
    int m_rowsSeen = 0;

    JournalList m_journals;
    ConferenceList m_conferences;
    QHash<qint32, quint64> m_journalNumbers; // first use: sheet index << 32 | row
    QHash<qint32, quint64> m_conferenceNumbers;
    QList<SheetSummary> m_sheets;
    QStringList m_problems;
    qsizetype m_problemCount = 0;
    QStringList m_forgiven;
    QStringList m_dropped;
    QStringList m_droppedNames;
    QSet<int> m_mapped;
    QString m_fatal;
};

} // namespace ovrika
