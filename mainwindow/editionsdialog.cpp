// SPDX-License-Identifier: MIT
#include "editionsdialog.h"

#include "import/comparededition.h"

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
    LabelEditionsCompare = new QLabel;
    LabelEditionsCompare->setObjectName(QStringLiteral("LabelEditionsCompare"));
    LabelEditionsCompare->setTextFormat(Qt::PlainText);
    LabelEditionsCompare->setWordWrap(true);
    layout->addWidget(LabelEditionsCompare);
    auto *compare = new QHBoxLayout;
    ButtonEditionCompare = new QPushButton(QStringLiteral("&Porównaj z bieżącym"));
    ButtonEditionCompare->setObjectName(QStringLiteral("ButtonEditionCompare"));
    ButtonEditionCompare->setToolTip(QStringLiteral(
        "Lista zaznaczy pozycje bieżącego wydania zmienione od zaznaczonego wydania"));
    ButtonEditionNoCompare = new QPushButton(QStringLiteral("&Bez porównania"));
    ButtonEditionNoCompare->setObjectName(QStringLiteral("ButtonEditionNoCompare"));
    compare->addWidget(ButtonEditionCompare);
    compare->addWidget(ButtonEditionNoCompare);
    compare->addStretch();
    layout->addLayout(compare);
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
    connect(ButtonEditionCompare, &QPushButton::clicked, this, [this] {
        if (!selectedName().isEmpty()) emit compareRequested(selectedName());
    });
    connect(ButtonEditionNoCompare, &QPushButton::clicked, this,
            [this] { emit compareRequested({}); });
    connect(ButtonEditionsClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(ListEditions, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
    refresh();
}

void EditionsDialog::refresh()
{
    const EditionStore store(m_dataDir);
    m_current = store.currentName();
    if (m_current.isEmpty()) m_current = kSampleEdition;
    m_compared = comparedEdition(store);
    QString comparedText;
    const QString selected = selectedName();
    ListEditions->clear();
    auto add = [this, &comparedText](const QString &name, const QString &text) {
        const bool current = name == m_current;
        const bool compared = name == m_compared;
        if (compared) comparedText = text;
        QString shown = current ? QStringLiteral("● %1 (bieżące)").arg(text)
                                : QStringLiteral("   %1").arg(text);
        QString spoken = current ? QStringLiteral("%1, bieżące").arg(text) : text;
        if (compared) {
            shown += QStringLiteral(" (porównywane)");
            spoken += QStringLiteral(", porównywane z bieżącym");
        }
        auto *item = new QListWidgetItem(shown);
        item->setData(Qt::UserRole, name);
        item->setData(Qt::AccessibleTextRole, spoken);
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
    // The comparison is made only while an imported edition is current.
    const bool comparing =
        !comparedText.isEmpty() && m_current != kSampleEdition && m_compared != m_current;
    LabelEditionsCompare->setText(
        comparing
            ? QStringLiteral("Lista zaznacza zmiany bieżącego wydania od wydania: %1.")
                  .arg(comparedText)
            : QStringLiteral("Lista nie zaznacza zmian: bieżące wydanie nie jest porównywane z "
                             "innym. Zaznacz wydanie i wybierz „Porównaj z bieżącym”."));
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
    // The generated sample is never compared with an official list, either way round.
    ButtonEditionCompare->setEnabled(!m_busy && !name.isEmpty() && name != m_current &&
                                     name != kSampleEdition && m_current != kSampleEdition &&
                                     name != m_compared);
    ButtonEditionNoCompare->setEnabled(!m_busy && !m_compared.isEmpty());
}

} // namespace ovrika
