// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/reader.h"

#include <QAbstractListModel>

#include <functional>

namespace ovrika {

// The disciplines list: one row per line of the disciplines file, filled once per run. A row
// is checked while its code is among the checked codes, which the window keeps.
class DisciplinesModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { CodeRole = Qt::UserRole + 1, CheckedRole };
    using CheckedTest = std::function<bool(const QString &code)>;

    explicit DisciplinesModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}
    void setCheckedTest(CheckedTest test) { m_checked = std::move(test); }

    void append(const QList<Discipline> &items);
    void clear();
    const Discipline &at(int row) const { return m_items.at(row); }
    const QList<Discipline> &items() const { return m_items; }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // The check marks follow the checked codes: repaint every row.
    void checksChanged();

private:
    QList<Discipline> m_items;
    CheckedTest m_checked;
};

} // namespace ovrika
