// SPDX-License-Identifier: MIT
#pragma once

#include "import/editions.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace ovrika {

// The editions of the list: the program's sample first, then every imported one with its
// label, date and counts. One of them can be made current, or removed when it is not.
class EditionsDialog : public QDialog
{
    Q_OBJECT
public:
    EditionsDialog(QString dataDir, QString programDir, QWidget *parent);

    // Reads the editions again and marks the current one.
    void refresh();
    void setBusy(bool busy);
    // The edition of the selected row (kSampleEdition for the sample), empty with none.
    QString selectedName() const;

    QListWidget *ListEditions = nullptr;
    QLabel *LabelEditionsInfo = nullptr;
    QPushButton *ButtonEditionUse = nullptr;
    QPushButton *ButtonEditionRemove = nullptr;
    // The comparison of the current edition with another one, whose changes the list marks.
    QLabel *LabelEditionsCompare = nullptr;
    QPushButton *ButtonEditionCompare = nullptr;
    QPushButton *ButtonEditionNoCompare = nullptr;
    QPushButton *ButtonEditionsClose = nullptr;

signals:
    void useRequested(const QString &name);
    void removeRequested(const QString &name);
    // Compare the current edition with name from now on; empty: with none.
    void compareRequested(const QString &name);

private:
    void updateButtons();

    QString m_dataDir;
    QString m_programDir;
    QString m_current;
    QString m_compared;
    bool m_busy = false;
};

} // namespace ovrika
