// SPDX-License-Identifier: MIT
#pragma once

#include "export/resultexport.h"

#include <QObject>

#include <functional>
#include <memory>

class QAction;
class QWidget;

namespace ovrika {

class DialogService;
class ResultExporter;
class SaveFileDialogService;

// The menu's "Eksportuj…" (Ctrl+E): asks where to save, writes the rows the list shows on a
// thread of its own with a progress dialog, and says how it ended. The window gives it the rows
// of the moment and says when it may not start (while the loading thread owns the table).
class ExportCommand : public QObject
{
    Q_OBJECT
public:
    struct Setup
    {
        QWidget *window = nullptr;
        DialogService *dialogs = nullptr;
        SaveFileDialogService *saveDialog = nullptr; // null: the export is not offered
        QString documentsDir;                        // where the suggested file name points
        std::function<bool()> mayStart;
        std::function<ExportRows()> rowsNow;
    };

    explicit ExportCommand(Setup setup);
    // Stops a running export and waits for its thread, which reads the window's table.
    ~ExportCommand() override;

    QAction *action() const { return m_action; }
    bool isRunning() const;
    void execute();

signals:
    // A running export has ended, its file written or given up.
    void finished();

private:
    void report(const ExportResult &result, const QString &path, qsizetype rows);

    Setup m_setup;
    QAction *m_action = nullptr;
    std::unique_ptr<ResultExporter> m_exporter;
};

} // namespace ovrika
