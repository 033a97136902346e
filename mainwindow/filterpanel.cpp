// SPDX-License-Identifier: MIT
#include "filterpanel.h"

#include "mainwindow/animator.h"
#include "mainwindow/clickablelabel.h"
#include "mainwindow/controlfactory.h"
#include "mainwindow/namedcontrol.h"
#include "mainwindow/panelwidget.h"
#include "mainwindow/pieshape.h"
#include "mainwindow/searchbox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace ovrika {

namespace {

// Builds the filter controls and switches between the full panel and a thin bar that share one
// frame. collapse() and expand() give the animator the target heights and opacities, while
// collapseAtOnce() sets them directly; all three end in setFiltersReachable(), which moves the
// keyboard focus along with what is visible. The filter values are read from the controls on
// request, with no copy kept. Status texts go to a label in each of the two parts, so either can
// be shown at a moment's notice.
const QString kWaitText = QStringLiteral("Proszę czekać...");
const QString kCountText = QStringLiteral("Pozycji: ");

} // namespace

// The filter panel and its collapsed bar lie on top of each other in the frame around them;
// the frame's height, the panel's height and both opacities animate between the two.
FilterPanel::FilterPanel(QWidget *page, PropertyAnimator *animator)
    : QObject(page), m_animator(animator)
{
    LayoutFiltersOuter = named(new PanelWidget(page), "LayoutFiltersOuter");
    LayoutFiltersOuter->setPanelHeight(kPanelHeight);
    LayoutFiltersOuter->setHitTest(false);

    LayoutFilters = named(new PanelWidget(LayoutFiltersOuter), "LayoutFilters");
    LayoutFilters->setPanelHeight(kPanelHeight);
    LayoutFilters->setHitTest(false);
    // Has to come before buildMiniBar(), which takes its font from the LabelInfo made in here.
    LayoutFilters->setContent(buildFilterRows(), kPanelHeight);

    LayoutMini =
        named(new PanelWidget(LayoutFiltersOuter), "LayoutMini", QStringLiteral("Rozwiń filtry"));
    LayoutMini->setPanelHeight(kMiniHeight);
    LayoutMini->setOpacity(0.0);
    buildMiniBar();

    // Each panel spans the frame's width from its top, at the panel's own height.
    auto *overlap = new QStackedLayout(LayoutFiltersOuter);
    overlap->addWidget(LayoutFilters);
    overlap->addWidget(LayoutMini);
    // By default a stacked layout shows only its current widget. StackAll keeps both shown, and
    // opacity and raise() decide which one is seen.
    overlap->setStackingMode(QStackedLayout::StackAll);
}

// The rows have fixed heights: 50 for each of the first two and 45 for the search row (a box of 30
// with 5 above and 10 below), 145 in all. The stretch at the end takes what the panel has beyond
// that.
QWidget *FilterPanel::buildFilterRows()
{
    auto *content = new QWidget(LayoutFilters);
    auto *filters = new QVBoxLayout(content);
    filters->setContentsMargins(0, 0, 0, 0);
    filters->setSpacing(0);

    Layout2 = named(new QWidget(content), "Layout2");
    Layout2->setFixedHeight(50);
    auto *row2 = new QHBoxLayout(Layout2);
    row2->setContentsMargins(5, 5, 5, 5);
    // type() returns the position in this list, from 0 for "czasopisma" to 3 for "ulubione", so
    // reordering the entries changes what its callers get.
    ComboBoxTyp = comboBox(Layout2, "ComboBoxTyp", QStringLiteral("Typ pozycji"),
                           {QStringLiteral("czasopisma"), QStringLiteral("konferencje"),
                            QStringLiteral("wszystko"), QStringLiteral("ulubione")},
                           2, QSize(100, 30));
    ImageUpdateBig = statusImage(Layout2, "ImageUpdateBig", QStringLiteral("Odświeżanie"),
                                 QStringLiteral(":/icons/update.svg"));
    ImageUpdateBig->setVisible(false);
    // sortOrder() passes the position to sortOrderAt(), so the order of these entries has to agree
    // with that function.
    ComboBoxSort = comboBox(Layout2, "ComboBoxSort", QStringLiteral("Sortowanie"),
                            {QStringLiteral("nie sortuj"), QStringLiteral("ovrika rosnąco"),
                             QStringLiteral("ovrika malejąco")},
                            0, QSize(100, 30));
    ComboBoxSort->view()->setMinimumWidth(120);
    // On Linux a combo box is announced by its current item; its name reaches a screen reader
    // only from a label it is the buddy of. The labels stay hidden: the row has no room.
    for (QComboBox *box : {ComboBoxTyp, ComboBoxSort}) {
        auto *label = new QLabel(box->accessibleName(), Layout2);
        label->setBuddy(box);
        label->setVisible(false);
    }
    row2->addWidget(ComboBoxTyp);
    row2->addStretch(1);
    row2->addWidget(ImageUpdateBig);
    row2->addStretch(1);
    row2->addWidget(ComboBoxSort);
    filters->addWidget(Layout2);

    Layout3 = named(new QWidget(content), "Layout3");
    Layout3->setFixedHeight(50);
    auto *row3 = new QHBoxLayout(Layout3);
    row3->setContentsMargins(5, 0, 5, 0);
    row3->setSpacing(0);
    // pointsFrom() and pointsTo() turn the entry's text back into a number, so the entries have to
    // stay bare digits: "100 pkt" would be read as 0.
    const QStringList points{QStringLiteral("20"),  QStringLiteral("40"),  QStringLiteral("70"),
                             QStringLiteral("100"), QStringLiteral("140"), QStringLiteral("200")};
    Label1 = named(new QLabel(QStringLiteral("od:"), Layout3), "Label1");
    ComboBoxOvrOd =
        comboBox(Layout3, "ComboBoxOvrOd", QStringLiteral("Punkty od"), points, 0, QSize(64, 30));
    LabelInfo = named(new ClickableLabel(Layout3), "LabelInfo");
    LabelInfo->setAlignment(Qt::AlignCenter);
    LabelInfo->setFont(boldFont(LabelInfo));
    // With its own width ignored, a long status text cannot widen the row or squeeze the combo
    // boxes; the label just takes the space left over.
    LabelInfo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    Label4 = named(new QLabel(QStringLiteral("do:"), Layout3), "Label4");
    ComboBoxOvrDo =
        comboBox(Layout3, "ComboBoxOvrDo", QStringLiteral("Punkty do"), points, 5, QSize(64, 30));
    Label1->setBuddy(ComboBoxOvrOd);
    Label4->setBuddy(ComboBoxOvrDo);
    row3->addWidget(Label1);
    row3->addWidget(ComboBoxOvrOd);
    row3->addWidget(LabelInfo, 1);
    row3->addSpacing(5);
    row3->addWidget(Label4);
    row3->addWidget(ComboBoxOvrDo);
    filters->addWidget(Layout3);

    auto *searchRow = new QWidget(content);
    auto *searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(5, 5, 5, 10);
    // Both buttons are made without a parent and before the search box, whose constructor takes
    // them.
    ButtonSearch = toolButton(nullptr, "ButtonSearch", QStringLiteral("⌕"), QStringLiteral("Lupa"),
                              "searcheditbutton");
    ButtonSearch->setFixedSize(22, 26);
    auto *faded = new QGraphicsOpacityEffect(ButtonSearch);
    faded->setOpacity(0.7);
    ButtonSearch->setGraphicsEffect(faded);
    ButtonClearEditSearch = toolButton(nullptr, "ButtonClearEditSearch", QStringLiteral("✕"),
                                       QStringLiteral("Wyczyść wyszukiwanie"), "cleareditbutton");
    ButtonClearEditSearch->setFixedSize(22, 27);
    for (QToolButton *b : {ButtonSearch, ButtonClearEditSearch}) {
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setIconSize(QSize(16, 16));
    }
    EditSearch = named(new SearchBox(searchRow, ButtonSearch, ButtonClearEditSearch), "EditSearch",
                       QStringLiteral("Szukaj"));
    EditSearch->setFixedHeight(30);
    // Keeps the typed text clear of the 22-pixel-wide buttons, with 2 pixels to spare on each
    // side.
    EditSearch->setTextMargins(24, 0, 24, 0);
    searchLayout->addWidget(EditSearch);
    filters->addWidget(searchRow);
    filters->addStretch(1);
    return content;
}

void FilterPanel::buildMiniBar()
{
    LabelInfoMini = named(new ClickableLabel(LayoutMini), "LabelInfoMini");
    LabelInfoMini->setAlignment(Qt::AlignCenter);
    LabelInfoMini->setFont(boldFont(LabelInfo));
    // Clicks fall through to LayoutMini underneath. The keyboard focus is a separate matter:
    // setFiltersReachable() lets the label take it while the panel is collapsed.
    LabelInfoMini->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Shown first by collapseAtOnce() and left shown from then on; while the panel is expanded,
    // the bar's opacity of 0 is what hides it.
    LabelInfoMini->setVisible(false);
    LayoutMini->setContent(LabelInfoMini, kMiniHeight);
    ImageUpdate = statusImage(LayoutMini, "ImageUpdate", QStringLiteral("Odświeżanie"),
                              QStringLiteral(":/icons/update.svg"));
    ImageSettings = statusImage(LayoutMini, "ImageSettings", QStringLiteral("Filtry"),
                                QStringLiteral(":/icons/settings.svg"));
    ImageSettings->setVisible(false);
    PieProgress =
        named(new PieShape(LayoutMini), "PieProgress", QStringLiteral("Postęp wczytywania"));
    PieProgress->setFixedSize(41, 40);
    PieProgress->setRotationAngle(-90.0f);
    PieProgress->setStartAngle(0.0f);
    // showProgress() moves only this end angle; the start and the rotation stay as set here.
    PieProgress->setEndAngle(0.01f);
    // The bar's label takes the clicks of the whole bar; its images let them through.
    for (QLabel *image : {ImageUpdate, ImageSettings})
        image->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The update and settings images share the left end (one shows at a time), the progress
    // pie stands at the right end.
    auto *row = new QHBoxLayout(LayoutMini);
    row->setContentsMargins(0, 5, 5, 0);
    row->setSpacing(0);
    row->addWidget(ImageUpdate, 0, Qt::AlignTop);
    row->addWidget(ImageSettings, 0, Qt::AlignTop);
    row->addStretch(1);
    row->addWidget(PieProgress, 0, Qt::AlignTop);
}

QWidget *FilterPanel::frame() const
{
    return LayoutFiltersOuter;
}

// The bar's hit test doubles as the state: collapse() turns it on, expand() and collapseAtOnce()
// turn it off. A panel collapsed at once therefore cannot be expanded until collapse() has been
// called as well.
bool FilterPanel::canExpand() const
{
    return LayoutMini->hitTest();
}

// Reaches the same heights and opacities as collapse() in one step, but leaves the bar's text
// alone and its hit test off.
void FilterPanel::collapseAtOnce()
{
    LayoutFilters->setOpacity(0.0);
    LayoutFilters->setPanelHeight(0.0);
    LayoutFiltersOuter->setPanelHeight(kMiniHeight);
    LayoutMini->setOpacity(1.0);
    LabelInfoMini->setVisible(true);
    LayoutMini->raise();
    LayoutMini->setHitTest(false);
    setFiltersReachable(false);
}

void FilterPanel::collapse()
{
    // Replaces whatever the bar showed last, such as the "Pozycji: > 13tys." that showProgress()
    // writes to the bar alone.
    LabelInfoMini->setText(LabelInfo->text());
    m_animator->start(LayoutFilters, "opacity", 0.0, kAnimationMs);
    m_animator->start(LayoutFilters, "panelHeight", 0.0, kAnimationMs);
    m_animator->start(LayoutFiltersOuter, "panelHeight", qreal(kMiniHeight), kAnimationMs);
    m_animator->start(LayoutMini, "opacity", 1.0, kAnimationMs);
    LayoutMini->raise();
    // Set at once and not when the animation ends, so canExpand() gives the new state while the
    // panels are still moving.
    LayoutMini->setHitTest(true);
    setFiltersReachable(false);
}

void FilterPanel::expand()
{
    m_animator->start(LayoutFilters, "opacity", 1.0, kAnimationMs);
    m_animator->start(LayoutFilters, "panelHeight", qreal(kPanelHeight), kAnimationMs);
    m_animator->start(LayoutFiltersOuter, "panelHeight", qreal(kPanelHeight), kAnimationMs);
    m_animator->start(LayoutMini, "opacity", 0.0, kAnimationMs);
    LayoutMini->setHitTest(false);
    // The bar keeps its own height even at opacity 0, so without this it would go on lying over
    // the top of the filters.
    LayoutFilters->raise();
    setFiltersReachable(true);
}

// Tab reaches only what can be seen: the filters while the panel is expanded, the collapsed
// bar's label while it is collapsed. The focus leaves a part as it is hidden, so that arrow
// keys never change a filter nobody sees.
void FilterPanel::setFiltersReachable(bool expanded)
{
    m_expanded = expanded;
    // The saved policy also marks a widget as switched off. A second collapse finds NoFocus and
    // skips the widget, so the saved value is not overwritten; this matters when collapse()
    // follows collapseAtOnce(). A widget that never took the focus gets no mark and stays that way
    // after expanding. StrongFocus, for example, is saved as 11 and restored from it.
    const char *kept = "ovrikaFocusPolicy";
    for (QWidget *w : LayoutFilters->findChildren<QWidget *>()) {
        const QVariant policy = w->property(kept);
        if (expanded && policy.isValid()) {
            w->setFocusPolicy(Qt::FocusPolicy(policy.toInt()));
            // Setting an invalid QVariant removes the property, and the mark with it.
            w->setProperty(kept, QVariant());
        } else if (!expanded && w->focusPolicy() != Qt::NoFocus) {
            w->setProperty(kept, int(w->focusPolicy()));
            w->setFocusPolicy(Qt::NoFocus);
        }
    }
    LabelInfoMini->setFocusPolicy(expanded ? Qt::NoFocus : Qt::TabFocus);
    // The window's own focus widget, which is known even while another window is active. Taking
    // away a focus policy does not move a focus already held, so it is moved explicitly: to the
    // bar's label on collapsing, and back to LabelInfo, whose policy the loop has just restored,
    // on expanding.
    QWidget *focus = LayoutFiltersOuter->window()->focusWidget();
    if (!expanded && focus && LayoutFilters->isAncestorOf(focus))
        LabelInfoMini->setFocus(Qt::TabFocusReason);
    else if (expanded && focus == LabelInfoMini)
        LabelInfo->setFocus(Qt::TabFocusReason);
}

int FilterPanel::type() const
{
    return ComboBoxTyp->currentIndex();
}

SortOrder FilterPanel::sortOrder() const
{
    return sortOrderAt(ComboBoxSort->currentIndex());
}

qint32 FilterPanel::pointsFrom() const
{
    return ComboBoxOvrOd->currentText().toInt();
}

qint32 FilterPanel::pointsTo() const
{
    return ComboBoxOvrDo->currentText().toInt();
}

QString FilterPanel::searchText() const
{
    return EditSearch->text();
}

// The empty style sheet gives the label its inherited colour back. The property keeps the state
// readable without looking into the style.
void FilterPanel::setWaitingColour(QLabel *label, bool waiting)
{
    label->setStyleSheet(waiting ? QStringLiteral("color: #DC143C;") : QString());
    label->setProperty("waiting", waiting);
}

void FilterPanel::showStatus(const QString &text, bool waiting)
{
    // Both labels are written whichever part is visible, so that switching between the parts does
    // not bring up an old text or colour.
    for (QLabel *label : {static_cast<QLabel *>(LabelInfo), static_cast<QLabel *>(LabelInfoMini)}) {
        setWaitingColour(label, waiting);
        label->setText(text);
    }
}

void FilterPanel::showWaiting()
{
    showStatus(kWaitText, true);
}

void FilterPanel::showCount(qsizetype rows)
{
    showStatus(kCountText + QString::number(rows), false);
}

// Writes to the bar only; LabelInfo keeps its text. The value counts thousands, and 52 makes the
// full circle: 13 gives 13 / 52 * 360 = 90 degrees. The division is done in double, as in int it
// would give 0 for every value below 52.
void FilterPanel::showProgress(int progressValue)
{
    LabelInfoMini->setText(QStringLiteral("Pozycji: > %1tys.").arg(progressValue));
    PieProgress->setEndAngle(float(double(progressValue) / 52.0 * 360.0));
}

// In the bar the update and settings images take turns; the big one belongs to the expanded panel
// and has no counterpart there.
void FilterPanel::showRefreshing(bool refreshing)
{
    ImageUpdate->setVisible(refreshing);
    ImageUpdateBig->setVisible(refreshing);
    ImageSettings->setVisible(!refreshing);
}

// Takes the bar out of the state it was built in, with the pie and the update image showing. The
// pie is not brought back by showRefreshing(), so later refreshes show only the images.
void FilterPanel::showLoadEnded()
{
    PieProgress->setVisible(false);
    ImageSettings->setVisible(true);
    ImageUpdate->setVisible(false);
}

} // namespace ovrika
