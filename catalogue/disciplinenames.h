// SPDX-License-Identifier: MIT
#pragma once

#include "memtable.h"
#include "reader.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace ovrika {

// The disciplines list as a lookup from code to name, for showing an entry's disciplines by
// name rather than by code.
class DisciplineNames
{
public:
    DisciplineNames() = default;
    // A code listed twice keeps its first name, as the first line is the one a user checks.
    explicit DisciplineNames(const QList<Discipline> &disciplines);

    // The names of the codes in a Dyscypliny text ("101,703,"), in its order. A code the list
    // does not know stands for itself, so that nothing an entry carries goes unseen.
    QStringList namesOf(QStringView disciplinesText) const;

private:
    QHash<QString, QString> m_names;
};

// The tooltip of a result row: the full title, for a journal both ISSNs, the points and the
// disciplines by name. Rich text in which every value is escaped, so that a title that looks
// like markup shows as it is written (Qt would otherwise guess plain text or markup by itself).
QString resultRowToolTip(const MemTable &table, qsizetype row, const DisciplineNames &names);

} // namespace ovrika
