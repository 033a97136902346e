// SPDX-License-Identifier: MIT
// The keys that desktop users try first. Each one does exactly what a control of the window
// already does, through that control, so that it is ignored whenever the control is disabled or
// hidden (F5 during a load, F1 on the disciplines page).

#include "mainwindow.h"

#include "mainwindow/panelwidget.h"
#include "mainwindow/searchbox.h"
#include "mainwindow/slidingpages.h"

#include <QKeyEvent>
#include <QShortcut>
#include <QToolButton>

namespace ovrika {

namespace {

// Esc in the search box presses its clear button.
class EscapeClears : public QObject
{
public:
    EscapeClears(QObject *parent, QToolButton *clear) : QObject(parent), m_clear(clear) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
        if (m_clear->isEnabled()) m_clear->click();
        return true;
    }

private:
    QToolButton *m_clear;
};

} // namespace

void TFOvrikaMain::buildShortcuts()
{
    // As the buttons' own shortcuts, screen readers announce them with the buttons.
    ButtonRefresh->setShortcut(QKeySequence(Qt::Key_F5));
    ButtonInfo->setShortcut(QKeySequence(Qt::Key_F1));

    auto *find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    connect(find, &QShortcut::activated, this, &TFOvrikaMain::focusSearchBox);

    // Closing through close() runs the close handler, which writes the user files.
    for (const QKeySequence &keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto *quit = new QShortcut(keys, this);
        connect(quit, &QShortcut::activated, this, &QWidget::close);
    }

    EditSearch->installEventFilter(new EscapeClears(EditSearch, ButtonClearEditSearch));
}

// The search box lives in the filter panel of the results page: a collapsed panel is expanded
// first, as a click on its bar would. While the catalogue loads the bar takes no clicks, and the
// disciplines page has no search box, so there the key does nothing.
void TFOvrikaMain::focusSearchBox()
{
    if (TabControlMain->currentWidget() != TabItemListaWynik) return;
    const QObjectList &order = LayoutFiltersOuter->children();
    const bool collapsed = order.indexOf(LayoutMini) > order.indexOf(LayoutFilters);
    if (collapsed) {
        if (!LayoutMini->hitTest()) return;
        LayoutMiniClick();
    }
    EditSearch->setFocus(Qt::ShortcutFocusReason);
    EditSearch->selectAll();
}

} // namespace ovrika
