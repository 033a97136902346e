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
    // The chosen file's path; empty when the user cancelled.
    virtual QString openCatalogueFile(QWidget *owner) = 0;
};

class QtFileDialogService : public FileDialogService
{
public:
    QString openCatalogueFile(QWidget *owner) override;
};

} // namespace ovrika
