// SPDX-License-Identifier: MIT
#pragma once

#include <QDate>
#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace ovrika {

// The import of one file: its label first (the finished edition is never changed afterwards),
// then the progress with a Cancel, then the summary.
class ImportDialog : public QDialog
{
    Q_OBJECT
public:
    ImportDialog(const QString &fileName, QWidget *parent);

    void showRunning();
    void showRows(qint64 rows);
    // The lines a user must read above, always in view; the details below, in a box that
    // scrolls.
    void showSummary(const QString &headline, const QString &details);
    // The import ended without a summary (it failed or was cancelled): from now on closing
    // the dialog closes it, and asks nothing to stop.
    void endRunning() { m_running = false; }
    bool isRunning() const { return m_running; }
    // The typed date: an invalid date when the field is empty, nullopt when it holds no date.
    std::optional<QDate> validFrom() const;

    QLineEdit *EditImportLabel = nullptr;
    QLineEdit *EditImportValidFrom = nullptr;
    QLabel *LabelImportDateError = nullptr;
    QProgressBar *ProgressImport = nullptr;
    QLabel *LabelImportProgress = nullptr;
    QLabel *LabelImportHeadline = nullptr;
    QLabel *LabelImportDetails = nullptr;
    QPlainTextEdit *TextImportSummary = nullptr;
    QPushButton *ButtonImportStart = nullptr;
    QPushButton *ButtonImportCancel = nullptr;
    QPushButton *ButtonImportClose = nullptr;

signals:
    // validFrom: the day the list applies from as typed; invalid when left to the import.
    void startRequested(const QString &label, QDate validFrom);
    void cancelRequested();

public slots:
    void reject() override;

private:
    bool m_running = false;
};

} // namespace ovrika
