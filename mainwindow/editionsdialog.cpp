// SPDX-License-Identifier: MIT
#include "editionsdialog.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ovrika {

EditionsDialog::EditionsDialog(QString dataDir, QString programDir, QWidget *parent)
    : QDialog(parent), m_dataDir(std::move(dataDir)), m_programDir(std::move(programDir))
{
    setObjectName(QStringLiteral("DialogEditions"));
    setWindowTitle(QStringLiteral("Wydania wykazu"));
    auto *layout = new QVBoxLayout(this);
    auto *caption = new QLabel(QStringLiteral("&Wydania wykazu (bieżące zaznaczono):"));
    layout->addWidget(caption);
    ListEditions = new QListWidget;
    ListEditions->setObjectName(QStringLiteral("ListEditions"));
    ListEditions->setAccessibleName(QStringLiteral("Wydania wykazu"));
    ListEditions->setMinimumSize(460, 160);
    caption->setBuddy(ListEditions);
    layout->addWidget(ListEditions);
    LabelEditionsInfo =
        new QLabel(QStringLiteral("Wydania są zapisane w folderze %1.")
                       .arg(QDir::toNativeSeparators(EditionStore(m_dataDir).editionsDir())));
    LabelEditionsInfo->setObjectName(QStringLiteral("LabelEditionsInfo"));
    LabelEditionsInfo->setTextFormat(Qt::PlainText);
    LabelEditionsInfo->setWordWrap(true);
    layout->addWidget(LabelEditionsInfo);
    auto *buttons = new QHBoxLayout;
    ButtonEditionUse = new QPushButton(QStringLiteral("&Ustaw jako bieżące"));
    ButtonEditionUse->setObjectName(QStringLiteral("ButtonEditionUse"));
    ButtonEditionRemove = new QPushButton(QStringLiteral("U&suń"));
    ButtonEditionRemove->setObjectName(QStringLiteral("ButtonEditionRemove"));
    ButtonEditionsClose = new QPushButton(QStringLiteral("&Zamknij"));
    ButtonEditionsClose->setObjectName(QStringLiteral("ButtonEditionsClose"));
    buttons->addWidget(ButtonEditionUse);
    buttons->addWidget(ButtonEditionRemove);
    buttons->addStretch();
    buttons->addWidget(ButtonEditionsClose);
    layout->addLayout(buttons);
    connect(ButtonEditionUse, &QPushButton::clicked, this, [this] {
        if (!selectedName().isEmpty()) emit useRequested(selectedName());
    });
    connect(ButtonEditionRemove, &QPushButton::clicked, this, [this] {
        if (!selectedName().isEmpty()) emit removeRequested(selectedName());
    });
    connect(ButtonEditionsClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(ListEditions, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
    refresh();
}

void EditionsDialog::refresh()
{
    const EditionStore store(m_dataDir);
    m_current = store.currentName();
    if (m_current.isEmpty()) m_current = kSampleEdition;
    const QString selected = selectedName();
    ListEditions->clear();
    auto add = [this](const QString &name, const QString &text) {
        const bool current = name == m_current;
        auto *item = new QListWidgetItem(current ? QStringLiteral("● %1 (bieżące)").arg(text)
                                                 : QStringLiteral("   %1").arg(text));
        item->setData(Qt::UserRole, name);
        item->setData(Qt::AccessibleTextRole,
                      current ? QStringLiteral("%1, bieżące").arg(text) : text);
        ListEditions->addItem(item);
    };
    add(kSampleEdition, QStringLiteral("Przykładowy wykaz dołączony do programu"));
    for (const EditionInfo &e : store.editions()) {
        add(e.name, QStringLiteral("%1 — wczytano %2 — czasopism: %3, konferencji: %4")
                        .arg(e.label.isEmpty() ? e.name : e.label,
                             e.imported.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                        .arg(e.journals)
                        .arg(e.conferences));
    }
    int row = 0;
    for (int i = 0; i < ListEditions->count(); ++i) {
        const QString name = ListEditions->item(i)->data(Qt::UserRole).toString();
        if (name == (selected.isEmpty() ? m_current : selected)) row = i;
    }
    ListEditions->setCurrentRow(row);
    updateButtons();
}

void EditionsDialog::setBusy(bool busy)
{
    m_busy = busy;
    updateButtons();
}

QString EditionsDialog::selectedName() const
{
    const QListWidgetItem *item = ListEditions->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void EditionsDialog::updateButtons()
{
    const QString name = selectedName();
    ButtonEditionUse->setEnabled(!m_busy && !name.isEmpty() && name != m_current);
    // The sample belongs to the program; the current edition is what the window shows.
    ButtonEditionRemove->setEnabled(!m_busy && !name.isEmpty() && name != m_current &&
                                    name != kSampleEdition);
}

} // namespace ovrika
