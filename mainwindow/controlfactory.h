// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QToolButton;
class QWidget;

namespace ovrika {

// The window's controls are made alike wherever they are built: named for screen readers and
// UI automation, with the look the style books select by their "look" property.
QToolButton *toolButton(QWidget *parent, const char *objectName, const QString &text,
                        const QString &accessibleName, const char *look);
QComboBox *comboBox(QWidget *parent, const char *objectName, const QString &accessibleName,
                    const QStringList &items, int selected, QSize size);
// A status picture at 70 % opacity, as the filter panel and its bar show them.
QLabel *statusImage(QWidget *parent, const char *objectName, const QString &accessibleName,
                    const QString &icon);
QFont boldFont(const QWidget *widget);

} // namespace ovrika
