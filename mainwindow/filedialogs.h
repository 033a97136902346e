// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

namespace ovrika {

// Picking the file of a list to import, behind an interface so that tests answer it.
class FileDialogService
{
public:
    virtual ~FileDialogService() = default;
    // The chosen file's path; empty when the user cancelled. The dialog starts in startFolder
    // with nothing typed in its file-name box.
    virtual QString openCatalogueFile(QWidget *owner, const QString &startFolder) = 0;
};

class QtFileDialogService : public FileDialogService
{
public:
    QString openCatalogueFile(QWidget *owner, const QString &startFolder) override;
};

// Where the dialog for a list starts: the folder of the last import while it exists, else the
// user's Downloads folder (where a list fetched from the ministry's site lands), else home. A
// folder that does not exist would put its name into the dialog's file-name box.
QString importStartFolder(const QString &lastImportFolder);
// The folder of the last import, kept in <dataDir>/import-folder; empty when none is kept.
QString lastImportFolder(const QString &dataDir);
// Keeps the folder of a file being imported for the next dialog. Only a convenience: false when
// it could not be written, and nothing else depends on it.
bool keepImportFolder(const QString &dataDir, const QString &importedFile);

} // namespace ovrika
