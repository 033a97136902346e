// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

namespace ovrika {

// The title label of a toolbar, which covers the whole bar under its buttons. Its text is
// centred on the bar while it fits between the buttons that way; otherwise it takes the room
// between the buttons, cut short with an ellipsis, so that it never runs under a button.
// Where the whole text does not fit, a leading part that ends in " · " (the program's version in
// "Wersja 2.0.0 · <the list's name and date>") is given up first, so that what names the list
// stays readable. text() keeps the whole text, which is also the tooltip and what screen readers
// read.
class ToolBarTitle : public QLabel
{
    Q_OBJECT
public:
    explicit ToolBarTitle(const QString &text, QWidget *parent = nullptr);

    // Sets the text with the tooltip and the accessible name that go with it.
    void setTitle(const QString &text);

    // Where the text is drawn now, in the label's coordinates, and what of it is drawn.
    QRect textArea() const;
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Layout
    {
        QRect area;
        QString shown;
    };
    Layout layoutText() const;
};

} // namespace ovrika
