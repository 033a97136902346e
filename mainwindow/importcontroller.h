// SPDX-License-Identifier: MIT
#pragma once

#include "import/catalogueimport.h"
#include "mainwindow/editionsdialog.h"
#include "mainwindow/filedialogs.h"
#include "mainwindow/importdialog.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>

class QAction;
class QThread;

namespace ovrika {

class CatalogueHost;
class EditionsState;
struct WindowEnvironment;

// The window's commands for the user's own lists: "Wczytaj wykaz…" (also a file dropped on
// the window) and "Wydania wykazu…". Imports and switches run on a thread of their own; the
// window learns of another current or compared edition from the editions state.
class ImportController : public QObject
{
    Q_OBJECT
public:
    ImportController(CatalogueHost *host, EditionsState *editions, const WindowEnvironment &env);
    ~ImportController() override;

    QAction *importAction() const { return m_importAction; }
    QAction *editionsAction() const { return m_editionsAction; }
    // Opens the import dialog for a file, as choosing it in the file dialog does.
    void importFile(const QString &path);
    // An import or a switch is running.
    bool isBusy() const { return m_thread != nullptr; }
    ImportDialog *importDialog() const { return m_dialog; }
    EditionsDialog *editionsDialog() const { return m_editions; }

signals:
    // After an import or a switch has ended, successful or not.
    void workFinished(bool ok);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chooseFile();
    bool offerTheEditionOfTheSameFile(const QString &path);
    void startImport(const QString &path, const QString &label, QDate validFrom);
    void finishImport(const ImportOutcome &outcome);
    void showEditions();
    void switchTo(const QString &name);
    void remove(const QString &name);
    void compareWith(const QString &name);
    void runInThread(std::function<void()> work, std::function<void()> done);

    CatalogueHost *m_host;
    QWidget *m_window; // the host's widget
    EditionsState *m_state;
    QString m_dataDir;
    QString m_programDir;
    QString m_documentsDir;
    FileDialogService *m_fileDialogs;
    QtFileDialogService m_platformFileDialogs;
    QAction *m_importAction = nullptr;
    QAction *m_editionsAction = nullptr;
    QThread *m_thread = nullptr;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    QPointer<ImportDialog> m_dialog;
    QPointer<EditionsDialog> m_editions;
};

// Text for the user about favourites carried over by a switch; empty when there were none.
QString favouritesSummary(const SwitchOutcome &switched);

} // namespace ovrika
