// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>

class QMenu;
class QToolButton;

namespace ovrika {

// The search box: a line edit with a magnifier at its left end, a clear button at its right
// end, and its context menu in Polish whatever the system's language, since the interface is
// Polish throughout. What the buttons do is the window's business.
class SearchBox : public QLineEdit
{
    Q_OBJECT
public:
    // The buttons are made by the caller, which names them, and become the box's children.
    SearchBox(QWidget *parent, QToolButton *magnifier, QToolButton *clear);

    // Qt's own menu, with its actions and their enabled states, in Polish; for the caller to
    // show and delete.
    QMenu *createPolishContextMenu();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *m_magnifier;
    QToolButton *m_clear;
};

} // namespace ovrika
