// SPDX-License-Identifier: MIT
// The keys that desktop users try first. Each one does exactly what a control of the window
// already does, through that control, so that it is ignored whenever the control is disabled or
// hidden (F5 during a load, F1 on the disciplines page).

#include "mainwindow.h"

#include "mainwindow/filterpanel.h"
#include "mainwindow/panelwidget.h"
#include "mainwindow/searchbox.h"
#include "mainwindow/slidingpages.h"

#include <QAbstractButton>
#include <QAction>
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

// A line edit claims Ctrl+E (end of line) and other editing keys before the window's shortcuts
// are looked at, a combo box or a list its own; a user who has just searched expects Ctrl+E to
// export all the same. So before any control of the window claims a key, the window's own
// shortcuts (its actions', its shortcuts' and its buttons') are asked: a key one of them uses is
// left unclaimed and goes to the shortcut.
class WindowKeysFirst : public QObject
{
public:
    // The window's shortcuts, actions and buttons as they stand once the window is built,
    // gathered once: a control asks at every key press.
    explicit WindowKeysFirst(QWidget *window)
        : QObject(window), m_shortcuts(window->findChildren<QShortcut *>()),
          m_actions(window->findChildren<QAction *>()),
          m_buttons(window->findChildren<QAbstractButton *>())
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride) return QObject::eventFilter(watched, event);
        auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(key->keyCombination());
        if (!windowUses(pressed)) return false;
        key->ignore();
        return true;
    }

private:
    bool windowUses(const QKeySequence &pressed) const
    {
        const auto matches = [&pressed](const QKeySequence &keys) {
            return !keys.isEmpty() && keys.matches(pressed) == QKeySequence::ExactMatch;
        };
        for (const QShortcut *s : m_shortcuts)
            if (s->isEnabled() && matches(s->key())) return true;
        for (const QAction *a : m_actions)
            if (a->isEnabled() && a->shortcutContext() != Qt::WidgetShortcut &&
                matches(a->shortcut()))
                return true;
        for (const QAbstractButton *b : m_buttons)
            if (b->isEnabled() && matches(b->shortcut())) return true;
        return false;
    }

    // Children of the window, made before it and gone with it.
    const QList<QShortcut *> m_shortcuts;
    const QList<QAction *> m_actions;
    const QList<QAbstractButton *> m_buttons;
};

} // namespace

// Every control the window has by now gets the filter; called last in the constructor, after
// every action and shortcut exists.
void TFOvrikaMain::giveWindowKeysPriority()
{
    auto *filter = new WindowKeysFirst(this);
    for (QWidget *child : findChildren<QWidget *>())
        if (child->focusPolicy() != Qt::NoFocus) child->installEventFilter(filter);
}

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

    m_filters->EditSearch->installEventFilter(
        new EscapeClears(m_filters->EditSearch, m_filters->ButtonClearEditSearch));
}

// The search box lives in the filter panel of the results page: a collapsed panel is expanded
// first, as a click on its bar would. While the catalogue loads the bar takes no clicks, and the
// disciplines page has no search box, so there the key does nothing.
void TFOvrikaMain::focusSearchBox()
{
    if (TabControlMain->currentWidget() != TabItemListaWynik) return;
    if (!m_filters->isExpanded()) {
        if (!m_filters->canExpand()) return;
        LayoutMiniClick();
    }
    m_filters->EditSearch->setFocus(Qt::ShortcutFocusReason);
    m_filters->EditSearch->selectAll();
}

} // namespace ovrika
