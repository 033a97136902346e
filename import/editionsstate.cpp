// SPDX-License-Identifier: MIT
#include "editionsstate.h"

#include "import/comparededition.h"
#include "import/editions.h"

#include <QFileInfo>

namespace ovrika {

bool sameFolder(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

EditionsState::EditionsState(QString dataDir, QString programDir, QObject *parent)
    : QObject(parent), m_dataDir(std::move(dataDir)), m_programDir(std::move(programDir))
{
    bool ignored = false;
    readPointers(&ignored, &ignored);
}

void EditionsState::readPointers(bool *currentDiffers, bool *comparedDiffers)
{
    QString current;
    QString currentFolder;
    QString compared;
    if (!m_dataDir.isEmpty()) {
        const EditionStore store(m_dataDir);
        current = store.currentName();
        currentFolder = store.currentFolder();
        compared = comparedEdition(store);
    }
    const QString folder =
        currentFolder.isEmpty() ? resolveCatalogueDir(m_programDir) : currentFolder;
    *currentDiffers = current != m_current || folder != m_folder;
    *comparedDiffers = compared != m_compared;
    m_current = current;
    m_currentFolder = currentFolder;
    m_folder = folder;
    m_compared = compared;
}

void EditionsState::reread()
{
    bool currentDiffers = false;
    bool comparedDiffers = false;
    readPointers(&currentDiffers, &comparedDiffers);
    // A new current edition brings its own comparison with it: one signal says both.
    if (currentDiffers)
        emit currentChanged();
    else if (comparedDiffers)
        emit comparedChanged();
}

void EditionsState::currentWritten()
{
    bool ignored = false;
    readPointers(&ignored, &ignored);
    emit currentChanged();
}

EditionComparison EditionsState::comparison() const
{
    // Only an imported edition is compared: the generated sample's points next to an official
    // list's would look like the ministry's.
    if (m_currentFolder.isEmpty() || m_compared.isEmpty()) return {};
    const EditionStore store(m_dataDir);
    const QString folder = store.folderOf(m_compared);
    if (folder.isEmpty() || sameFolder(folder, m_currentFolder)) return {};
    EditionComparison c;
    c.folder = folder;
    const std::optional<EditionInfo> info = store.info(m_compared);
    c.label = info && !info->label.isEmpty() ? info->label : m_compared;
    c.byIdentifier = numberedByIdentifier(folder) && numberedByIdentifier(m_currentFolder);
    return c;
}

FileWriteResult EditionsState::setCompared(const QString &name)
{
    if (m_dataDir.isEmpty()) return {false, QStringLiteral("brak folderu wydań")};
    const FileWriteResult w = setComparedEdition(EditionStore(m_dataDir), name);
    if (!w.ok) return w;
    // What the pointer now names, as every later reader will see it: a name of no edition
    // reads as no comparison.
    const QString now = comparedEdition(EditionStore(m_dataDir));
    if (now != m_compared) {
        m_compared = now;
        emit comparedChanged();
    }
    return w;
}

void EditionsState::datesEdited()
{
    emit datesChanged();
}

} // namespace ovrika
