// SPDX-License-Identifier: MIT
// The import as a newcomer meets it: the file dialog opens where the last list was found, with
// nothing typed in its name box.

#include "importwindowfixture.h"

#include "mainwindow/importcontroller.h"
#include "mainwindow/importdialog.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

using namespace ovrika;
using namespace ovrika::testing;

class TstImportFirstHour : public QObject
{
    Q_OBJECT
private slots:
    void theDialogOpensInTheFolderWithAnEmptyName();
    void startFolderFollowsTheLastImport();
};

// The real dialog: in the folder asked for, its name box empty (a folder that does not exist
// would leave its name typed there).
void TstImportFirstHour::theDialogOpensInTheFolderWithAnEmptyName()
{
    QTemporaryDir lists;
    QVERIFY(lists.isValid());
    QCOMPARE(importStartFolder(lists.path()), lists.path());
    const QString gone = lists.filePath(QStringLiteral("Downloads"));
    const QString fallback = importStartFolder(gone);
    QVERIFY(fallback != gone);
    QVERIFY(QFileInfo(fallback).isDir());
    QVERIFY(fallback == QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) ||
            fallback == QDir::homePath());

    QString seenFolder;
    QString seenName = QStringLiteral("(no dialog)");
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        poll.stop();
        seenFolder = dialog->directory().absolutePath();
        const auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        seenName = name ? name->text() : QStringLiteral("(no name box)");
        dialog->reject();
    });
    poll.start();
    QtFileDialogService service;
    QCOMPARE(service.openCatalogueFile(nullptr, lists.path()), QString());
    QCOMPARE(seenFolder, lists.path());
    QCOMPARE(seenName, QString());
}

// The window asks the dialog to start where the last imported file was, also after a restart.
void TstImportFirstHour::startFolderFollowsTheLastImport()
{
    ImportWindow t;
    QVERIFY(t.prepare());
    TFOvrikaMain &w = t.open();
    QVERIFY(t.f.waitForLoad());
    QTemporaryDir downloads;
    const QString source = downloads.filePath(QStringLiteral("wykaz.xlsx"));
    QVERIFY(QFile::copy(fixture(QStringLiteral("layout-b.xlsx")), source));

    t.files.answer = source;
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(t.files.startFolders, QStringList{importStartFolder(QString())});
    ImportDialog *dialog = w.importController()->importDialog();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    QTest::mouseClick(dialog->ButtonImportStart, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->TextImportSummary->isVisible(), 30000);
    QVERIFY(t.f.waitForLoad());
    QTest::mouseClick(dialog->ButtonImportClose, Qt::LeftButton);
    QTRY_VERIFY(!w.importController()->importDialog());

    t.f.close();
    TFOvrikaMain &again = t.open();
    QVERIFY(t.f.waitForLoad());
    t.files.answer.clear();
    QTest::keyClick(&again, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(t.files.startFolders.size(), 2);
    QCOMPARE(t.files.startFolders.last(), downloads.path());
}

QTEST_MAIN(TstImportFirstHour)
#include "tst_importfirsthour.moc"
