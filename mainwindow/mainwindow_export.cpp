// SPDX-License-Identifier: MIT
// The export of the current result set to a CSV or XLSX file: the menu's "Eksportuj…" command.

#include "mainwindow.h"
#include "namedcontrol.h"

#include "catalogue/disciplinenames.h"
#include "mainwindow/disciplinesmodel.h"
#include "mainwindow/resultexporter.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QProgressDialog>
#include <QTimer>

namespace ovrika {

namespace {

const QStringList kExportFilters{QStringLiteral("Skoroszyt Excel (*.xlsx)"),
                                 QStringLiteral("CSV, UTF-8 (*.csv)")};
constexpr int kCsvFilter = 1;
// A shorter export ends before its progress would show.
constexpr int kProgressDelayMs = 500;

ExportFormat formatFor(const SaveFileChoice &choice)
{
    const QString suffix = QFileInfo(choice.path).suffix().toLower();
    if (suffix == u"xlsx") return ExportFormat::Xlsx;
    if (suffix == u"csv") return ExportFormat::Csv;
    // A name of the user's own: the type picked in the dialog decides.
    return choice.filter == kCsvFilter ? ExportFormat::Csv : ExportFormat::Xlsx;
}

QString number(qsizetype n)
{
    return QLocale(QLocale::Polish).toString(qint64(n));
}

} // namespace

void TFOvrikaMain::buildExportAction()
{
    ActionEksportuj = named(new QAction(QStringLiteral("Eksportuj…"), this), "ActionEksportuj");
    ActionEksportuj->setToolTip(QStringLiteral("Zapisz bieżące wyniki w pliku CSV lub XLSX"));
    ActionEksportuj->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    ActionEksportuj->setShortcutContext(Qt::WindowShortcut);
    ActionEksportuj->setEnabled(m_env.saveDialog != nullptr);
    MenuMain->addAction(ActionEksportuj);
    // Also on the window itself, so that Ctrl+E works while the menu is closed.
    addAction(ActionEksportuj);
    connect(ActionEksportuj, &QAction::triggered, this, &TFOvrikaMain::ActionEksportujExecute);
}

bool TFOvrikaMain::isExporting() const
{
    return m_exporter && m_exporter->isRunning();
}

void TFOvrikaMain::ActionEksportujExecute()
{
    // Until the load has ended the loading thread owns the table.
    if (m_loading || isExporting() || !m_env.saveDialog) return;
    const QString suggested = QDir(m_env.documentsDir)
                                  .filePath(QStringLiteral("ovrika-wyniki-%1.xlsx")
                                                .arg(QDate::currentDate().toString(Qt::ISODate)));
    const SaveFileChoice choice = m_env.saveDialog->askSaveFile(
        this, QStringLiteral("Eksportuj wyniki"), suggested, kExportFilters);
    if (choice.path.isEmpty()) return;

    // What the list shows now: the visible rows of the last refresh, in their order.
    ExportRows job;
    job.table = &FDMemTableSource;
    job.rows = visibleRows(FDMemTableSource);
    job.names = DisciplineNames(m_disciplinesModel->items());
    job.sheetName = xlsxSheetName(FAppVersion, QDate::currentDate());
    // Read in a spreadsheet by people, not by scripts: their words for the columns.
    job.columns = ExportColumns::Reader;
    const qsizetype total = qsizetype(job.rows.size());
    if (!m_exporter) m_exporter = std::make_shared<ResultExporter>();

    auto *progress = new QProgressDialog(this);
    progress->setObjectName(QStringLiteral("ProgressEksport"));
    progress->setAccessibleName(QStringLiteral("Postęp eksportu"));
    progress->setWindowTitle(QStringLiteral("Eksport"));
    progress->setLabelText(QStringLiteral("Zapisywanie pozycji: %1").arg(number(total)));
    progress->setCancelButtonText(QStringLiteral("Anuluj"));
    progress->setRange(0, int(qMin<qsizetype>(total, INT_MAX)));
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(kProgressDelayMs);
    progress->setValue(0);
    auto *poll = new QTimer(progress);
    connect(poll, &QTimer::timeout, progress, [this, progress] {
        progress->setValue(int(qMin<qsizetype>(m_exporter->done(), progress->maximum())));
    });
    poll->start(100);
    connect(progress, &QProgressDialog::canceled, m_exporter.get(), &ResultExporter::cancel);
    const QString path = choice.path;
    connect(
        m_exporter.get(), &ResultExporter::finished, progress,
        [this, progress, path, total](const ExportResult &result) {
            progress->hide();
            progress->deleteLater();
            // Not from within a step of the modal progress dialog, which runs events itself.
            QTimer::singleShot(
                0, this, [this, result, path, total] { exportFinished(result, path, total); });
        },
        Qt::SingleShotConnection);
    m_exporter->start(std::move(job), formatFor(choice), path);
}

void TFOvrikaMain::exportFinished(const ExportResult &result, const QString &path, qsizetype rows)
{
    if (!m_env.dialogs) return;
    const QString name = QDir::toNativeSeparators(path);
    switch (result.status) {
    case ExportResult::Status::Ok:
        m_env.dialogs->showMessage(
            this, QStringLiteral("Zapisano pozycji: %1.\nPlik: %2").arg(number(rows), name));
        break;
    case ExportResult::Status::Cancelled:
        break; // the user's own choice; nothing was written
    case ExportResult::Status::TooManyRows:
        m_env.dialogs->showMessage(
            this, QStringLiteral("Arkusz XLSX mieści najwyżej %1 pozycji, a wyników jest %2. "
                                 "Zawęź wyniki filtrami albo zapisz je w formacie CSV.")
                      .arg(number(kMaxXlsxRows), number(rows)));
        break;
    case ExportResult::Status::WriteFailed:
        m_env.dialogs->showMessage(
            this, QStringLiteral("Nie udało się zapisać pliku %1 (%2).\nNic nie zostało zapisane, "
                                 "a plik o tej nazwie, jeśli był, pozostał bez zmian. Sprawdź, czy "
                                 "na dysku jest wolne miejsce i czy do folderu można pisać, albo "
                                 "wybierz inne miejsce.")
                      .arg(name, result.detail));
        break;
    }
}

} // namespace ovrika
