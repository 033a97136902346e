// SPDX-License-Identifier: MIT
#include "filedialogs.h"

#include <QFileDialog>
#include <QStandardPaths>

namespace ovrika {

QString QtFileDialogService::openCatalogueFile(QWidget *owner)
{
    return QFileDialog::getOpenFileName(
        owner, QStringLiteral("Wczytaj wykaz"),
        QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
        QStringLiteral("Wykaz czasopism (*.xlsx *.csv);;Wszystkie pliki (*)"));
}

} // namespace ovrika
