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
    const QString name = readPointerFile(pointerOf(store));
    // A name for which the store gives no folder reads as none chosen; the pointer file itself
    // stays as it is.
    return store.folderOf(name).isEmpty() ? QString() : name;
}

FileWriteResult setComparedEdition(const EditionStore &store, const QString &name)
{
    const QString path = pointerOf(store);
    if (name.isEmpty()) {
        QFile file(path);
        // A file that is already missing counts as removed, so clearing the choice twice succeeds.
        if (!QFileInfo::exists(path) || file.remove()) return {true, {}};
        return {false, file.errorString()};
    }
    // The pointer lies directly in the root, which must exist first.
    if (!QDir().mkpath(store.root()))
        return {false, QStringLiteral("nie można utworzyć folderu %1")
                           .arg(QDir::toNativeSeparators(store.root()))};
    return writePointerFile(path, name);
}

} // namespace ovrika
