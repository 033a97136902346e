// SPDX-License-Identifier: MIT
#include "disciplinesmodel.h"

#include "catalogue/textutil.h"

namespace ovrika {

// beginInsertRows takes an inclusive range: 5 rows held and 3 added give 5 to 7. An empty list
// must return first, since its range would end before it starts.
void DisciplinesModel::append(const QList<Discipline> &items)
{
    if (items.isEmpty()) return;
    beginInsertRows({}, int(m_items.size()), int(m_items.size() + items.size() - 1));
    m_items.append(items);
    endInsertRows();
}

// Leaves m_checked alone, so rows loaded next are tested against the same codes.
void DisciplinesModel::clear()
{
    beginResetModel();
    m_items.clear();
    endResetModel();
}

int DisciplinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant DisciplinesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Discipline &d = m_items.at(index.row());
    const bool checked = isChecked(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return d.name;
    case CodeRole:
        return d.code;
    case CheckedRole:
        return checked;
    case Qt::AccessibleTextRole:
        return QStringLiteral("%1 (%2)%3")
            .arg(d.name, d.code, checked ? QStringLiteral(", zaznaczona") : QString());
    default:
        return {};
    }
}

// The row must exist; data() checks its index before calling this.
bool DisciplinesModel::isChecked(int row) const
{
    return findIgnoringCase(m_checked, m_items.at(row).code) >= 0;
}

// The codes are stored even while the model is empty, for rows appended later. The accessible text
// is announced too, because it also tells the checked state.
void DisciplinesModel::setCheckedCodes(const QStringList &codes)
{
    m_checked = codes;
    if (!m_items.isEmpty())
        emit dataChanged(index(0), index(int(m_items.size()) - 1),
                         {CheckedRole, Qt::AccessibleTextRole});
}

} // namespace ovrika
