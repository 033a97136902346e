// SPDX-License-Identifier: MIT
#include "filedialogs.h"

#include "catalogue/safefile.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace ovrika {

namespace {
// Remembers the folder of the last import in a pointer file under the data folder, so that the
// next file dialog can open there. keepImportFolder() writes it and lastImportFolder() reads it
// back; the caller hands that value to importStartFolder(), which checks that the folder still
// exists before using it.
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
    return readPointerFile(pointerOf(dataDir));
}

bool keepImportFolder(const QString &dataDir, const QString &importedFile)
{
    // mkpath() also succeeds when the folder is already there, so only a real failure ends here.
    if (dataDir.isEmpty() || !QDir().mkpath(dataDir)) return false;
    const QString folder = QFileInfo(importedFile).absolutePath();
    // Importing again from the same folder writes nothing and counts as kept.
    if (folder == lastImportFolder(dataDir)) return true;
    return writePointerFile(pointerOf(dataDir), folder).ok;
}

} // namespace ovrika
