// SPDX-License-Identifier: MIT
#include "searchbox.h"

#include <QMenu>
#include <QToolButton>

#include <iterator>
#include <utility>

namespace ovrika {

SearchBox::SearchBox(QWidget *parent, QToolButton *magnifier, QToolButton *clear)
    : QLineEdit(parent), m_magnifier(magnifier), m_clear(clear)
{
    magnifier->setParent(this);
    clear->setParent(this);
    // Clicks go to the text under the magnifier.
    magnifier->setAttribute(Qt::WA_TransparentForMouseEvents);
    magnifier->setFocusPolicy(Qt::NoFocus);
    clear->setFocusPolicy(Qt::NoFocus);
    clear->setCursor(Qt::ArrowCursor);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QLineEdit::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu *menu = createPolishContextMenu();
        menu->exec(mapToGlobal(pos));
        delete menu;
    });
}

QMenu *SearchBox::createPolishContextMenu()
{
    QMenu *menu = createStandardContextMenu();
    static const std::pair<const char *, const char *> texts[] = {
        {"edit-undo", "Cofnij"},
        {"edit-redo", "Ponów"},
        {"edit-cut", "Wytnij"},
        {"edit-copy", "Kopiuj"},
        {"edit-paste", "Wklej"},
        {"edit-delete", "Usuń"},
        {"select-all", "Zaznacz wszystko"},
    };
    // Qt 6.4 names none of these actions; it adds them in this same order, though, for a box
    // that is not read-only, which the search box never is.
    qsizetype position = 0;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator() || action->menu()) continue;
        const QString name = action->objectName();
        for (qsizetype i = 0; i < qsizetype(std::size(texts)); ++i) {
            if (name.isEmpty() ? i == position : name == QLatin1StringView(texts[i].first)) {
                action->setText(QString::fromUtf8(texts[i].second));
                break;
            }
        }
        ++position;
    }
    return menu;
}

void SearchBox::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    m_magnifier->move(2, (height() - m_magnifier->height()) / 2);
    m_clear->move(width() - m_clear->width() - 2, (height() - m_clear->height()) / 2);
}

} // namespace ovrika
