// SPDX-License-Identifier: MIT
// The export of the current result set to a CSV or XLSX file: the menu's "Eksportuj…" command.

#include "exportcommand.h"

#include "mainwindow/namedcontrol.h"
#include "mainwindow/resultexporter.h"
#include "mainwindow/services.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProgressDialog>
#include <QTimer>

namespace ovrika {

namespace {

// Carries an export from the menu action to the closing message. execute() asks for a path, takes
// the rows of the moment, hands them to a ResultExporter and returns while that works, with a
// timer copying its count into a progress dialog. The exporter's finished signal takes the dialog
// down and queues report(), which turns the status into a message. The exporter is made at the
// first export and reused, so isRunning() has to turn away a second start. The connections of one
// export hang on its progress dialog and end with it.
const QStringList kExportFilters{QStringLiteral("Skoroszyt Excel (*.xlsx)"),
                                 QStringLiteral("CSV, UTF-8 (*.csv)")};
// The position of the CSV entry in kExportFilters; the two have to change together.
constexpr int kCsvFilter = 1;
// A shorter export ends before its progress would show.
constexpr int kProgressDelayMs = 500;

// The suffix wins over the picked type: "wyniki.csv" with the Excel filter is written as CSV.
// "wyniki.txt" leaves the choice to the filter, where whatever is not kCsvFilter means XLSX.
ExportFormat formatFor(const SaveFileChoice &choice)
{
    const QString suffix = QFileInfo(choice.path).suffix().toLower();
    if (suffix == u"xlsx") return ExportFormat::Xlsx;
    if (suffix == u"csv") return ExportFormat::Csv;
    // A name of the user's own: the type picked in the dialog decides.
    return choice.filter == kCsvFilter ? ExportFormat::Csv : ExportFormat::Xlsx;
}

// Groups the digits the Polish way whatever the system's locale is, to match the Polish texts the
// counts stand in.
QString number(qsizetype n)
{
    return QLocale(QLocale::Polish).toString(qint64(n));
}

} // namespace

ExportCommand::ExportCommand(Setup setup) : m_setup(std::move(setup))
{
    m_action = named(new QAction(QStringLiteral("Eksportuj…"), m_setup.window), "ActionEksportuj");
    m_action->setToolTip(QStringLiteral("Zapisz bieżące wyniki w pliku CSV lub XLSX"));
    m_action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    m_action->setShortcutContext(Qt::WindowShortcut);
    m_action->setEnabled(m_setup.saveDialog != nullptr);
    connect(m_action, &QAction::triggered, this, &ExportCommand::execute);
}

// Defined here because the unique_ptr needs the complete ResultExporter, which the header only
// declares.
ExportCommand::~ExportCommand() = default;

bool ExportCommand::isRunning() const
{
    return m_exporter && m_exporter->isRunning();
}

void ExportCommand::execute()
{
    // An unset mayStart counts as consent. rowsNow is called further down without such a test, so
    // the Setup has to provide it.
    if (isRunning() || !m_setup.saveDialog || (m_setup.mayStart && !m_setup.mayStart())) return;
    QWidget *window = m_setup.window;
    const QString suggested = QDir(m_setup.documentsDir)
                                  .filePath(QStringLiteral("ovrika-wyniki-%1.xlsx")
                                                .arg(QDate::currentDate().toString(Qt::ISODate)));
    const SaveFileChoice choice = m_setup.saveDialog->askSaveFile(
        window, QStringLiteral("Eksportuj wyniki"), suggested, kExportFilters);
    if (choice.path.isEmpty()) return;

    // Taken after the dialog has closed, so the file gets the rows as they are then. The count is
    // read now because start() moves the job away.
    ExportRows job = m_setup.rowsNow();
    const qsizetype total = qsizetype(job.rows.size());
    if (!m_exporter) m_exporter = std::make_unique<ResultExporter>();

    auto *progress = new QProgressDialog(window);
    progress->setObjectName(QStringLiteral("ProgressEksport"));
    progress->setAccessibleName(QStringLiteral("Postęp eksportu"));
    progress->setWindowTitle(QStringLiteral("Eksport"));
    progress->setLabelText(QStringLiteral("Zapisywanie pozycji: %1").arg(number(total)));
    progress->setCancelButtonText(QStringLiteral("Anuluj"));
    // The dialog counts in int, hence the cap, which the timer applies to its values too. With no
    // rows the range is 0 to 0, which Qt shows as a busy bar.
    progress->setRange(0, int(qMin<qsizetype>(total, INT_MAX)));
    // Without these two the dialog would reset and hide itself as soon as the count reached the
    // maximum; here it stays until the exporter reports its end.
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
    // Only passes the request on; a cancelled export also ends through finished, with the status
    // Cancelled.
    connect(progress, &QProgressDialog::canceled, m_exporter.get(), &ResultExporter::cancel);
    const QString path = choice.path;
    // Connected before start(), so that even a very short export is not missed. Single-shot
    // because the exporter outlives this export, and the next one connects a dialog of its own.
    connect(
        m_exporter.get(), &ResultExporter::finished, progress,
        [this, progress, path, total](const ExportResult &result) {
            progress->hide();
            // Not a plain delete: setValue() of a modal dialog processes events, so this can run
            // while the dialog is still inside that call.
            progress->deleteLater();
            // Not from within a step of the modal progress dialog, which runs events itself.
            QTimer::singleShot(0, this,
                               [this, result, path, total] { report(result, path, total); });
            emit finished();
        },
        Qt::SingleShotConnection);
    m_exporter->start(std::move(job), formatFor(choice), path);
}

void ExportCommand::report(const ExportResult &result, const QString &path, qsizetype rows)
{
    DialogService *dialogs = m_setup.dialogs;
    if (!dialogs) return;
    const QString name = QDir::toNativeSeparators(path);
    switch (result.status) {
    case ExportResult::Status::Ok:
        dialogs->showMessage(
            m_setup.window,
            QStringLiteral("Zapisano pozycji: %1.\nPlik: %2").arg(number(rows), name));
        break;
    case ExportResult::Status::Cancelled:
        break; // the user's own choice; nothing was written
    case ExportResult::Status::TooManyRows:
        dialogs->showMessage(
            m_setup.window,
            QStringLiteral("Arkusz XLSX mieści najwyżej %1 pozycji, a wyników jest %2. "
                           "Zawęź wyniki filtrami albo zapisz je w formacie CSV.")
                .arg(number(kMaxXlsxRows), number(rows)));
        break;
    case ExportResult::Status::WriteFailed:
        // Both values go into one arg() call, so a "%2" within the file name stays as it is;
        // chained calls would put the error detail there.
        dialogs->showMessage(
            m_setup.window,
            QStringLiteral("Nie udało się zapisać pliku %1 (%2).\nNic nie zostało zapisane, "
                           "a plik o tej nazwie, jeśli był, pozostał bez zmian. Sprawdź, czy "
                           "na dysku jest wolne miejsce i czy do folderu można pisać, albo "
                           "wybierz inne miejsce.")
                .arg(name, result.detail));
        break;
    }
}

} // namespace ovrika
