/*
 * Declares a list model, a row painter and a list view that work together through item roles and
 * one signal. The view reports a row number, at() gives the discipline in it, and the painter
 * learns of its check through CheckedRole, which the model answers from the supplied test.
 */
#pragma once

#include "catalogue/reader.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <functional>

namespace ovrika {

// The disciplines list: one row per line of the disciplines file, filled once per run.
class DisciplinesModel : public QAbstractListModel
{
    Q_OBJECT
public:
    // These start above Qt::UserRole, clear of Qt's own roles.
    enum Role { CodeRole = Qt::UserRole + 1, CheckedRole };
    using CheckedTest = std::function<bool(const QString &code)>;

    explicit DisciplinesModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}
    // Setting the test repaints nothing by itself; call checksChanged() if rows are already shown.
    void setCheckedTest(CheckedTest test) { m_checked = std::move(test); }

    void append(const QList<Discipline> &items);
    // The row must lie from 0 to rowCount() - 1.
    const Discipline &at(int row) const { return m_items.at(row); }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // The check marks follow the checked codes: repaint every row.
    void checksChanged();

private:
    QList<Discipline> m_items;
    // May be empty; no row is then checked.
    CheckedTest m_checked;
};

class DisciplineItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kRowHeight = 48;
    // An opaque mid grey as ARGB: alpha FF, then 80 for red, green and blue.
    static constexpr QRgb kDetailGrey = 0xFF808080u;

    void setTextColor(const QColor &c) { m_text = c; }
    void setDetailColor(const QColor &c) { m_detail = c; }
    void setFontSizes(int text, int detail)
    {
        m_textSize = text;
        m_detailSize = detail;
    }
    int textSize() const { return m_textSize; }
    int detailSize() const { return m_detailSize; }
    QColor textColor() const { return m_text; }
    QColor detailColor() const { return m_detail; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QColor m_text = Qt::black;
    QColor m_detail = QColor(0xFF808080u);
    int m_textSize = 15;
    int m_detailSize = 15;
};

class DisciplinesListView : public QListView
{
    Q_OBJECT
public:
    explicit DisciplinesListView(QWidget *parent = nullptr);
signals:
    // Mouse and keyboard both end here, with a row that is valid when emitted.
    void rowClicked(int row);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace ovrika
