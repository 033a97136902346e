// SPDX-License-Identifier: MIT
#include "controlfactory.h"

#include "mainwindow/namedcontrol.h"
#include "mainwindow/returnpresses.h"
#include "mainwindow/svgpixmap.h"

#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QToolButton>

namespace ovrika {

// Builds controls that share one pattern: each is created under the given parent, passed through
// named() with its object and accessible names, then given its content and fixed traits. The
// parent owns the result, so callers must not delete it separately.
QToolButton *toolButton(QWidget *parent, const char *objectName, const QString &text,
                        const QString &accessibleName, const char *look)
{
    auto *b = named(new QToolButton(parent), objectName, accessibleName);
    b->setText(text);
    // A button that shows only its icon still tells a mouse user what it does.
    if (!accessibleName.isEmpty()) b->setToolTip(accessibleName);
    b->setProperty("look", QString::fromLatin1(look));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::TabFocus);
    b->installEventFilter(new ReturnPresses(b));
    return b;
}

QComboBox *comboBox(QWidget *parent, const char *objectName, const QString &accessibleName,
                    const QStringList &items, int selected, QSize size)
{
    auto *c = named(new QComboBox(parent), objectName, accessibleName);
    c->addItems(items);
    // Must follow addItems(): in an empty box no index is valid, and adding the first items would
    // select the first one.
    c->setCurrentIndex(selected);
    c->setFixedSize(size);
    return c;
}

QLabel *statusImage(QWidget *parent, const char *objectName, const QString &accessibleName,
                    const QString &icon)
{
    auto *image = named(new QLabel(parent), objectName, accessibleName);
    // The device pixel ratio is read from the parent once, here; a later change of screen does not
    // render the picture again.
    image->setPixmap(renderSvg(icon, QSize(50, 40), parent->devicePixelRatioF()));
    image->setFixedSize(50, 40);
    auto *effect = new QGraphicsOpacityEffect(image);
    effect->setOpacity(0.7);
    image->setGraphicsEffect(effect);
    return image;
}

QFont boldFont(const QWidget *widget)
{
    // Works on a copy, so the widget's own font stays as it is until the caller sets the result.
    QFont bold = widget->font();
    bold.setBold(true);
    return bold;
}

} // namespace ovrika
