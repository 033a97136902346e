// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/disciplinenames.h"
#include "catalogue/editionchanges.h"
#include "catalogue/memtable.h"
#include "import/pointshistory.h"

#include <QAbstractListModel>
#include <QStringList>

#include <memory>

namespace ovrika {

// The result list's rows: one per row of the view table. The model reports the rows it has
// announced, so that rows the page transfer appends reach the view through sync() as one
// insertion, and a restart of the paging as one reset. What it shows besides the table (the
// favourites, the discipline names) the window hands it through setters; it tells its views of
// every change.
class ResultListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { PointsRole = Qt::UserRole + 1, TitleRole, DetailsRole, FavouriteRole, ChangeRole };

    // sourceRows: the source row of every view row, as the page transfer keeps it.
    ResultListModel(const MemTable &view, const std::vector<quint32> &sourceRows,
                    QObject *parent = nullptr);
    // The user's favourite keys: a row is a favourite while its key is among them, in any
    // letter case. Every row's heart may change.
    void setFavourites(const QStringList &keys);
    const QStringList &favourites() const { return m_favourites; }
    // The names the row tooltips give the disciplines by.
    void setDisciplineNames(const DisciplineNames &names);
    // The changes since the compared edition, or null without a comparison: rows then carry
    // a mark under their points (ChangeRole) and say what changed in their tooltip and in the
    // text a screen reader reads.
    void setChanges(std::shared_ptr<const EditionChanges> changes);
    const EditionChanges *changes() const { return m_changes.get(); }
    // The points of the source rows in every imported edition, or null: a row's tooltip then
    // ends with them, and they are its description for a screen reader (its name stays short).
    void setHistory(std::shared_ptr<const PointsHistory> history);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The reset request: the view table is about to be refilled from scratch.
    void beginRestart();
    void endRestart();
    // Announces rows appended to the view table since the last call.
    void sync();

private:
    bool isFavourite(qsizetype row) const;
    void allRowsChanged(const QList<int> &roles);

    QString historyLine(qsizetype row) const;

    const MemTable &m_view;
    const std::vector<quint32> &m_sourceRows;
    int m_rows = 0;
    QStringList m_favourites;
    const RowChange *changeOf(qsizetype row) const;

    DisciplineNames m_names;
    std::shared_ptr<const EditionChanges> m_changes;
    std::shared_ptr<const PointsHistory> m_history;
};

} // namespace ovrika
