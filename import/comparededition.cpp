// SPDX-License-Identifier: MIT
#include "comparededition.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ovrika {

namespace {

QString pointerOf(const EditionStore &store)
{
    return QDir(store.root()).filePath(QStringLiteral("compared"));
}

} // namespace

QString comparedEdition(const EditionStore &store)
{
    // An edition's name and a line end; anything longer was not written by us.
    const FileReadResult file = readRegularFile(pointerOf(store), 256);
    if (!file.ok) return {};
    const QString name = QString::fromUtf8(file.bytes).trimmed();
    return store.folderOf(name).isEmpty() ? QString() : name;
}

FileWriteResult setComparedEdition(const EditionStore &store, const QString &name)
{
    const QString path = pointerOf(store);
    if (name.isEmpty()) {
        QFile file(path);
        if (!QFileInfo::exists(path) || file.remove()) return {true, {}};
        return {false, file.errorString()};
    }
    if (!QDir().mkpath(store.root()))
        return {false, QStringLiteral("nie można utworzyć folderu %1")
                           .arg(QDir::toNativeSeparators(store.root()))};
    return writeFileAtomically(path, (name + u'\n').toUtf8());
}

} // namespace ovrika
