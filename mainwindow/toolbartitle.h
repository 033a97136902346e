// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

namespace ovrika {

// The title label of a toolbar, which covers the whole bar under its buttons. Its text is
// centred on the bar while it fits between the buttons that way; otherwise it takes the room
// between the buttons, cut short with an ellipsis, so that it never runs under a button.
// text() keeps the whole text, which screen readers read.
class ToolBarTitle : public QLabel
{
    Q_OBJECT
public:
    explicit ToolBarTitle(const QString &text, QWidget *parent = nullptr);

    // Where the text is drawn now, in the label's coordinates, and what of it is drawn.
    QRect textArea() const;
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace ovrika
