// SPDX-License-Identifier: MIT
#include "resultlistmodel.h"

#include "catalogue/record.h"
#include "catalogue/textutil.h"

namespace ovrika {

namespace {
// Presents a table held by reference to Qt views, working out each text when a view asks for its
// role. m_rows is the count last announced, so rows added to the table stay hidden until sync() or
// endRestart() catches up. The setters store what is shown besides the table and emit dataChanged
// over the announced rows. Favourites and changes are looked up by a key made from the row's
// detail text, the history by source row number.
const QString kHistoryCaption = QStringLiteral("Punkty w wydaniach: ");
}

// Both references are kept, not copied, so the table and the vector must outlive the model. Rows
// already in the table stay unannounced until sync() or endRestart().
ResultListModel::ResultListModel(const MemTable &view, const std::vector<quint32> &sourceRows,
                                 QObject *parent)
    : QAbstractListModel(parent), m_view(view), m_sourceRows(sourceRows)
{
}

QString ResultListModel::historyLine(qsizetype row) const
{
    // A negative row turns into a huge size_t, so this one comparison rejects it as well as a row
    // past the end.
    if (!m_history || size_t(row) >= m_sourceRows.size()) return {};
    const QString line = m_history->line(m_sourceRows[size_t(row)]);
    // An empty line gets no caption, since data() takes emptiness to mean there is nothing to add
    // to the tooltip.
    return line.isEmpty() ? line : kHistoryCaption + line;
}

void ResultListModel::setHistory(std::shared_ptr<const PointsHistory> history)
{
    m_history = std::move(history);
    allRowsChanged({Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
}

void ResultListModel::setFavourites(const QStringList &keys)
{
    m_favourites = keys;
    allRowsChanged({FavouriteRole, Qt::AccessibleTextRole});
}

void ResultListModel::setDisciplineNames(const DisciplineNames &names)
{
    m_names = names;
    allRowsChanged({Qt::ToolTipRole});
}

bool ResultListModel::isFavourite(qsizetype row) const
{
    return findIgnoringCase(m_favourites, favouriteKey(m_view.detail(row))) >= 0;
}

int ResultListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

QVariant ResultListModel::data(const QModelIndex &index, int role) const
{
    // The range is checked against the announced m_rows, so a stale or foreign index never reaches
    // the table.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const qsizetype row = index.row();
    switch (role) {
    case PointsRole:
        return QString::number(m_view.intValue(row, Field::Ovrika));
    case Qt::DisplayRole:
    case TitleRole:
        return m_view.text(row, Field::Tytul);
    case DetailsRole:
        return m_view.detail(row);
    case FavouriteRole:
        return isFavourite(row);
    case ChangeRole: {
        const RowChange *change = changeOf(row);
        return change ? changeMark(*change, m_view.intValue(row, Field::Ovrika)) : QString();
    }
    case Qt::ToolTipRole: {
        QString tip = resultRowToolTip(m_view, row, m_names);
        if (const RowChange *change = changeOf(row)) {
            const QStringList lines =
                changeLines(*change, m_view.intValue(row, Field::Ovrika), m_names);
            const QString text = QStringLiteral("Zmiana od wydania „%1”: %2")
                                     .arg(m_changes->baseLabel, lines.join(QStringLiteral("; ")));
            // Goes in before the closing tag to stay inside the rich text. Only the text is
            // escaped, so that the line break still works as markup.
            tip.insert(tip.lastIndexOf(QStringLiteral("</qt>")),
                       QStringLiteral("<br/>") + text.toHtmlEscaped());
        }
        // Last, so that the tooltip ends with the journal's way through the editions.
        if (const QString history = historyLine(row); !history.isEmpty())
            tip.insert(tip.lastIndexOf(QStringLiteral("</qt>")),
                       QStringLiteral("<br/>") + history.toHtmlEscaped());
        return tip;
    }
    case Qt::AccessibleTextRole: {
        const bool favourite = isFavourite(row);
        // The three strings go into one arg() call, which fills their places in a single pass: a
        // title containing "%3" is shown as it stands.
        QString text = QStringLiteral("%1 pkt, %2, %3%4")
                           .arg(m_view.intValue(row, Field::Ovrika))
                           .arg(m_view.text(row, Field::Tytul), m_view.detail(row),
                                favourite ? QStringLiteral(", ulubione") : QString());
        if (const RowChange *change = changeOf(row))
            text += QStringLiteral(", zmiana od wydania %1: %2")
                        .arg(m_changes->baseLabel,
                             changeLines(*change, m_view.intValue(row, Field::Ovrika), m_names)
                                 .join(QStringLiteral("; ")));
        return text;
    }
    case Qt::AccessibleDescriptionRole:
        return historyLine(row);
    default:
        return {};
    }
}

// Null without a comparison or without an entry for the row's key. A non-null result thus proves
// that m_changes is set, which data() relies on to read baseLabel.
const RowChange *ResultListModel::changeOf(qsizetype row) const
{
    return m_changes ? m_changes->find(favouriteKey(m_view.detail(row))) : nullptr;
}

void ResultListModel::setChanges(std::shared_ptr<const EditionChanges> changes)
{
    m_changes = std::move(changes);
    if (m_rows > 0)
        emit dataChanged(index(0), index(m_rows - 1),
                         {ChangeRole, Qt::ToolTipRole, Qt::AccessibleTextRole});
}

QHash<int, QByteArray> ResultListModel::roleNames() const
{
    return {{PointsRole, "TextPoints"},
            {TitleRole, "TextTitle"},
            {DetailsRole, "TextDetails"},
            {FavouriteRole, "ImageFav"},
            {ChangeRole, "TextChange"}};
}

// Call before the table is touched and pair with endRestart(), which takes the new count before
// views ask again.
void ResultListModel::beginRestart()
{
    beginResetModel();
}

void ResultListModel::endRestart()
{
    m_rows = int(m_view.rowCount());
    endResetModel();
}

void ResultListModel::sync()
{
    const int rows = int(m_view.rowCount());
    if (rows > m_rows) {
        // With 50 rows announced and 80 in the table, rows 50 to 79 are inserted. Equal counts
        // announce nothing, so rows replaced in place need a restart.
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        // Only a restart shrinks the view table; one that bypassed beginRestart still resets.
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
}

void ResultListModel::allRowsChanged(const QList<int> &roles)
{
    // With no rows, index(0) and index(-1) would be invalid.
    if (m_rows > 0) emit dataChanged(index(0), index(m_rows - 1), roles);
}

} // namespace ovrika
