// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/recordfilter.h"

#include <QObject>

class QComboBox;
class QLabel;
class QToolButton;
class QWidget;

namespace ovrika {

class ClickableLabel;
class PanelWidget;
class PieShape;
class PropertyAnimator;
class SearchBox;

// The results page's filter panel: type, sort, the points range and the search text, and the
// bar it collapses to, which shows the status while the panel is out of the way. It owns its
// controls (public, under their object names, for the window's wiring and the tests), whether
// it is expanded, and what its two status labels say.
class FilterPanel : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMiniHeight = 50;   // the collapsed bar
    static constexpr int kPanelHeight = 150; // the expanded panel
    static constexpr int kAnimationMs = 500;

    FilterPanel(QWidget *page, PropertyAnimator *animator);

    // The frame the page lays out; the panel and its bar lie on top of each other inside it.
    QWidget *frame() const;

    // Expanded, the filters show and the keyboard reaches them; collapsed, the bar does.
    bool isExpanded() const { return m_expanded; }
    // The bar takes clicks (and so may expand the panel) only once the load has ended.
    bool canExpand() const;
    void expand();
    void collapse();
    // As the window opens and at every load: collapsed, the bar not yet clickable.
    void collapseAtOnce();

    // The choices as the boxes show them; the points range lives only in its two boxes.
    int type() const;
    SortOrder sortOrder() const;
    qint32 pointsFrom() const;
    qint32 pointsTo() const;
    QString searchText() const;

    // The status, on the panel and on its bar alike.
    void showWaiting();
    void showCount(qsizetype rows);
    void showProgress(int progressValue);
    // While a refresh waits for its timer: the update pictures instead of the settings one.
    void showRefreshing(bool refreshing);
    // The load has ended: no progress pie any more.
    void showLoadEnded();

    // Controls, named as their object names.
    PanelWidget *LayoutFiltersOuter = nullptr;
    PanelWidget *LayoutFilters = nullptr;
    QWidget *Layout2 = nullptr;
    QWidget *Layout3 = nullptr;
    QComboBox *ComboBoxTyp = nullptr;
    QComboBox *ComboBoxSort = nullptr;
    QLabel *ImageUpdateBig = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *ComboBoxOvrOd = nullptr;
    ClickableLabel *LabelInfo = nullptr;
    QLabel *Label4 = nullptr;
    QComboBox *ComboBoxOvrDo = nullptr;
    SearchBox *EditSearch = nullptr;
    QToolButton *ButtonSearch = nullptr;
    QToolButton *ButtonClearEditSearch = nullptr;
    PanelWidget *LayoutMini = nullptr;
    ClickableLabel *LabelInfoMini = nullptr;
    QLabel *ImageUpdate = nullptr;
    QLabel *ImageSettings = nullptr;
    PieShape *PieProgress = nullptr;

private:
    QWidget *buildFilterRows();
    void buildMiniBar();
    void setFiltersReachable(bool expanded);
    void setWaitingColour(QLabel *label, bool waiting);
    void showStatus(const QString &text, bool waiting);

    PropertyAnimator *m_animator;
    bool m_expanded = false;
};

} // namespace ovrika
