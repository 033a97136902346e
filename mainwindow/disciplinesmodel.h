// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/reader.h"

#include <QAbstractListModel>
#include <QStringList>

namespace ovrika {

// The disciplines list: one row per line of the disciplines file, filled once per load. A row
// is checked while its code is among the checked codes the window hands it (in any letter case).
class DisciplinesModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { CodeRole = Qt::UserRole + 1, CheckedRole };

    explicit DisciplinesModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}
    // The check marks follow the codes: every row may change.
    void setCheckedCodes(const QStringList &codes);

    void append(const QList<Discipline> &items);
    void clear();
    const Discipline &at(int row) const { return m_items.at(row); }
    const QList<Discipline> &items() const { return m_items; }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool isChecked(int row) const;

private:
    QList<Discipline> m_items;
    QStringList m_checked;
};

} // namespace ovrika
