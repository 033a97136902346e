// SPDX-License-Identifier: MIT
#pragma once

#include "import/editions.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace ovrika {

// The editions of the list: the program's sample first, then every imported one with its
// label, date, counts and source file, and a column that marks the current edition and the one
// it is compared with. One of them can be made current, compared with, or removed when it is
// not current; a button that cannot act on the selected row says why in its tooltip.
class EditionsDialog : public QDialog
{
    Q_OBJECT
public:
    EditionsDialog(QString dataDir, QString programDir, QWidget *parent);

    enum Column {
        ColumnMark,
        ColumnLabel,
        ColumnValidFrom,
        ColumnImported,
        ColumnJournals,
        ColumnConferences,
        ColumnSource,
        ColumnCount
    };

    // Reads the editions again and marks the current one.
    void refresh();
    void setBusy(bool busy);
    // The edition of the selected row (kSampleEdition for the sample), empty with none.
    QString selectedName() const;
    // Selects the row of an edition; false when there is none.
    bool selectEdition(const QString &name);

    QTableWidget *TableEditions = nullptr;
    QLabel *LabelEditionsInfo = nullptr;
    QPushButton *ButtonEditionUse = nullptr;
    QPushButton *ButtonEditionRemove = nullptr;
    // Opens the selected edition's date for editing in its cell: Return keeps what is typed
    // (empty removes the date), Esc leaves it as it was.
    QPushButton *ButtonEditionDate = nullptr;
    // The comparison of the current edition with another one, whose changes the list marks.
    QLabel *LabelEditionsCompare = nullptr;
    QPushButton *ButtonEditionCompare = nullptr;
    QPushButton *ButtonEditionNoCompare = nullptr;
    QPushButton *ButtonEditionsClose = nullptr;
    // The list in force on a day: the latest edition whose date is not after it.
    QLineEdit *EditEditionsOnDate = nullptr;
    QPushButton *ButtonEditionOnDate = nullptr;
    QLabel *LabelEditionsOnDate = nullptr;

signals:
    void useRequested(const QString &name);
    void removeRequested(const QString &name);
    // Compare the current edition with name from now on; empty: with none.
    void compareRequested(const QString &name);
    // An edition's date was written to its manifest: what the window shows of the dates (a
    // row's history) is read again.
    void dateChanged(const QString &name);

private:
    void addRow(const QString &name, const QStringList &cells, const QString &sourceTip);
    void updateButtons();
    // Widens the dialog (within the screen) until every column shows without scrolling.
    void fitColumns();
    void useEditionOnDate();
    void say(const QString &text);
    void editDate();
    void dateEdited(QTableWidgetItem *item);
    void writeDate(const QString &name, const QString &typed, const QString &label);

    QString m_dataDir;
    QString m_programDir;
    QString m_current;
    // The edition the list is compared with now: never the current one, never with the sample
    // current (the window compares only imported editions).
    QString m_compared;
    // What the compared pointer names, in use or not; "Bez porównania" clears it either way.
    QString m_comparedPointer;
    bool m_busy = false;
};

} // namespace ovrika
