// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/safefile.h"

#include <QObject>
#include <QString>

namespace ovrika {

// What the window compares the shown edition with: an earlier edition's folder and the label
// the list and the messages name it by. Empty when nothing is compared.
struct EditionComparison
{
    QString folder;
    QString label;
    // Both editions number their journals by identifier, so that rows pair by it.
    bool byIdentifier = false;
    bool isEmpty() const { return folder.isEmpty(); }
};

// Whether two paths name the same existing folder (links and "." resolved).
bool sameFolder(const QString &a, const QString &b);

// Which edition of the user's catalogue is current and which one it is compared with, held in
// memory for the window and everything beside it. The pointer files on disk stay the record
// that other running copies and the terminal share: this object reads them when told to
// (start-up, after an import or a switch wrote them) and writes the comparison's through the
// one pointer-file helper. Listeners learn of a change by its signal, so that a change of the
// comparison can recompute the comparison alone.
class EditionsState : public QObject
{
    Q_OBJECT
public:
    // dataDir: the user's editions; empty when the program has none (the program's folder is
    // then the only catalogue). programDir holds the bundled sample.
    EditionsState(QString dataDir, QString programDir, QObject *parent = nullptr);

    const QString &dataDir() const { return m_dataDir; }
    const QString &programDir() const { return m_programDir; }
    bool hasEditions() const { return !m_dataDir.isEmpty(); }

    // Reads both pointers from disk again and signals what differs from before.
    void reread();
    // After work that wrote the current pointer (an import, a switch): reads it again and
    // signals a change of the current edition even when its name stayed, because the folder
    // that name stands for may now hold other files.
    void currentWritten();

    // The current edition's name, kSampleEdition for the sample chosen, empty when no pointer
    // names anything readable (the sample is shown).
    const QString &current() const { return m_current; }
    // The folder the window reads: the current edition's, or the program's sample.
    const QString &catalogueFolder() const { return m_folder; }
    // True when an imported edition is shown, not the sample.
    bool showsImportedEdition() const { return !m_currentFolder.isEmpty(); }
    // The compared edition's name; empty when none is chosen or it no longer exists.
    const QString &compared() const { return m_compared; }
    // The comparison for the shown edition: empty for the sample, and when the compared edition
    // is the shown one.
    EditionComparison comparison() const;

    // Points the comparison at name (empty: none), writes the pointer and, once written,
    // signals comparedChanged. A failed write changes nothing and is returned.
    FileWriteResult setCompared(const QString &name);
    // An edition's date changed: the history of the rows follows the dates' order.
    void datesEdited();

signals:
    void currentChanged();
    void comparedChanged();
    void datesChanged();

private:
    void readPointers(bool *currentDiffers, bool *comparedDiffers);

    QString m_dataDir;
    QString m_programDir;
    QString m_current;
    QString m_currentFolder; // empty while the sample is shown
    QString m_folder;
    QString m_compared;
};

} // namespace ovrika
