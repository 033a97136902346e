// SPDX-License-Identifier: MIT
#include "filedialogs.h"

#include "catalogue/safefile.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace ovrika {

namespace {
QString pointerOf(const QString &dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("import-folder"));
}
} // namespace

QString QtFileDialogService::openCatalogueFile(QWidget *owner, const QString &startFolder)
{
    return QFileDialog::getOpenFileName(
        owner, QStringLiteral("Wczytaj wykaz"), startFolder,
        QStringLiteral("Wykaz czasopism (*.xlsx *.csv);;Wszystkie pliki (*)"));
}

QString importStartFolder(const QString &lastImportFolder)
{
    for (const QString &folder :
         {lastImportFolder, QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)})
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) return QDir::cleanPath(folder);
    return QDir::homePath();
}

QString lastImportFolder(const QString &dataDir)
{
    if (dataDir.isEmpty()) return {};
    // A path and a line end; anything longer was not written by us.
    const FileReadResult file = readRegularFile(pointerOf(dataDir), 16 * 1024);
    return file.ok ? QString::fromUtf8(file.bytes).trimmed() : QString();
}

bool keepImportFolder(const QString &dataDir, const QString &importedFile)
{
    if (dataDir.isEmpty() || !QDir().mkpath(dataDir)) return false;
    const QString folder = QFileInfo(importedFile).absolutePath();
    if (folder == lastImportFolder(dataDir)) return true;
    return writeFileAtomically(pointerOf(dataDir), (folder + u'\n').toUtf8()).ok;
}

} // namespace ovrika
