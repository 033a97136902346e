// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/disciplinenames.h"
#include "catalogue/editionchanges.h"
#include "catalogue/memtable.h"

#include <QAbstractListModel>

#include <functional>
#include <memory>

namespace ovrika {

// The result list's rows: one per row of the view table. The model reports the rows it has
// announced, so that rows the page transfer appends reach the view through sync() as one
// insertion, and a restart of the paging as one reset.
class ResultListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { PointsRole = Qt::UserRole + 1, TitleRole, DetailsRole, FavouriteRole, ChangeRole };
    // Whether a favourite key is among the user's favourites.
    using FavouriteTest = std::function<bool(QStringView key)>;

    explicit ResultListModel(const MemTable &view, QObject *parent = nullptr);
    void setFavouriteTest(FavouriteTest test) { m_favourite = std::move(test); }
    // The names the row tooltips give the disciplines by.
    void setDisciplineNames(const DisciplineNames &names) { m_names = names; }
    // The changes since the compared edition, or null without a comparison: rows then carry
    // a mark under their points (ChangeRole) and say what changed in their tooltip and in the
    // text a screen reader reads.
    void setChanges(std::shared_ptr<const EditionChanges> changes);
    const EditionChanges *changes() const { return m_changes.get(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The reset request: the view table is about to be refilled from scratch.
    void beginRestart();
    void endRestart();
    // Announces rows appended to the view table since the last call.
    void sync();
    // The favourites changed: every row's heart may have.
    void favouritesChanged();

private:
    const MemTable &m_view;
    int m_rows = 0;
    FavouriteTest m_favourite;
    const RowChange *changeOf(qsizetype row) const;

    DisciplineNames m_names;
    std::shared_ptr<const EditionChanges> m_changes;
};

} // namespace ovrika
