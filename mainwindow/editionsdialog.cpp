// SPDX-License-Identifier: MIT
#include "editionsdialog.h"

#include "import/editiondate.h"

#include "import/comparededition.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ovrika {

namespace {

// Stands in a cell that has no value. addRow() gives such a cell a spoken word instead of the
// dash, and writeDate() reads a dash left in a date cell as no date.
const QString kNoValue = QStringLiteral("—");

// A label or a file name longer than this many average characters is elided in the middle
// (a default label's date at its end stays) and shown whole in its tooltip.
constexpr int kLabelChars = 44;
constexpr int kSourceChars = 36;
// Narrower than this a label or a name says too little; the dialog grows past the screen's
// edge instead.
constexpr int kMinChars = 16;

// What a button says when it cannot act on the selected row; empty when it can.
struct Reasons
{
    QString use;
    QString remove;
    QString compare;
    QString date;
};

// The reason alone decides the state: an empty one enables the button and shows what it does, any
// other disables it and is shown instead. A button therefore cannot be disabled without saying
// why.
void explain(QPushButton *button, const QString &why, const QString &whatItDoes)
{
    button->setEnabled(why.isEmpty());
    const QString tip = why.isEmpty() ? whatItDoes : why;
    button->setToolTip(tip);
    // The reason a sighted user finds on hovering, a screen reader finds on the button.
    button->setAccessibleDescription(tip);
}

} // namespace

// Builds the widgets, connects them and then fills the table from the store. Using, removing and
// comparing are only requested by signals, with the edition's name; a date is the one thing the
// dialog writes itself. Later changes made elsewhere show up after refresh() is called.
EditionsDialog::EditionsDialog(QString dataDir, QString programDir, QWidget *parent)
    : QDialog(parent), m_dataDir(std::move(dataDir)), m_programDir(std::move(programDir))
{
    setObjectName(QStringLiteral("DialogEditions"));
    setWindowTitle(QStringLiteral("Wydania wykazu"));
    auto *layout = new QVBoxLayout(this);
    auto *caption = new QLabel(QStringLiteral("&Wydania wykazu:"));
    layout->addWidget(caption);
    TableEditions = new QTableWidget(0, ColumnCount);
    TableEditions->setObjectName(QStringLiteral("TableEditions"));
    TableEditions->setAccessibleName(QStringLiteral("Wydania wykazu"));
    TableEditions->setHorizontalHeaderLabels(
        {QStringLiteral("Stan"), QStringLiteral("Etykieta"), QStringLiteral("Obowiązuje od"),
         QStringLiteral("Wczytano"), QStringLiteral("Czasopism"), QStringLiteral("Konferencji"),
         QStringLiteral("Plik źródłowy")});
    TableEditions->verticalHeader()->hide();
    TableEditions->setSelectionBehavior(QAbstractItemView::SelectRows);
    TableEditions->setSelectionMode(QAbstractItemView::SingleSelection);
    // Only a date cell can be edited (its item says so): F2 or a double click there, or the
    // date button from anywhere in the row.
    TableEditions->setEditTriggers(QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::DoubleClicked);
    // Tab leaves the table for the buttons; the arrows move between the editions.
    TableEditions->setTabKeyNavigation(false);
    TableEditions->setWordWrap(false);
    TableEditions->setTextElideMode(Qt::ElideMiddle);
    TableEditions->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The last column takes whatever width the others leave, which is why fitColumns() sizes the
    // others and then the window, but not this column.
    TableEditions->horizontalHeader()->setSectionResizeMode(ColumnSource, QHeaderView::Stretch);
    TableEditions->setMinimumHeight(160);
    caption->setBuddy(TableEditions);
    layout->addWidget(TableEditions);
    LabelEditionsInfo =
        new QLabel(QStringLiteral("Wydania są zapisane w folderze %1.")
                       .arg(QDir::toNativeSeparators(EditionStore(m_dataDir).editionsDir())));
    LabelEditionsInfo->setObjectName(QStringLiteral("LabelEditionsInfo"));
    // The text holds a folder path, which must not be taken for rich text.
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
    ButtonEditionNoCompare = new QPushButton(QStringLiteral("&Bez porównania"));
    ButtonEditionNoCompare->setObjectName(QStringLiteral("ButtonEditionNoCompare"));
    compare->addWidget(ButtonEditionCompare);
    compare->addWidget(ButtonEditionNoCompare);
    compare->addStretch();
    layout->addLayout(compare);
    auto *onDate = new QHBoxLayout;
    auto *onDateCaption = new QLabel(QStringLiteral("Wykaz obowiązujący &dnia:"));
    EditEditionsOnDate = new QLineEdit;
    EditEditionsOnDate->setObjectName(QStringLiteral("EditEditionsOnDate"));
    EditEditionsOnDate->setPlaceholderText(QStringLiteral("RRRR-MM-DD"));
    EditEditionsOnDate->setAccessibleName(QStringLiteral("Wykaz obowiązujący dnia"));
    onDateCaption->setBuddy(EditEditionsOnDate);
    ButtonEditionOnDate = new QPushButton(QStringLiteral("Ustaw &obowiązujące"));
    ButtonEditionOnDate->setObjectName(QStringLiteral("ButtonEditionOnDate"));
    ButtonEditionOnDate->setToolTip(QStringLiteral(
        "Ustawia jako bieżące wydanie obowiązujące tego dnia: najpóźniejsze, którego data nie "
        "jest późniejsza"));
    onDate->addWidget(onDateCaption);
    onDate->addWidget(EditEditionsOnDate);
    onDate->addWidget(ButtonEditionOnDate);
    onDate->addStretch();
    layout->addLayout(onDate);
    LabelEditionsOnDate = new QLabel;
    LabelEditionsOnDate->setObjectName(QStringLiteral("LabelEditionsOnDate"));
    LabelEditionsOnDate->setTextFormat(Qt::PlainText);
    LabelEditionsOnDate->setWordWrap(true);
    // Stays hidden until say() has a first message, so it takes no room before that.
    LabelEditionsOnDate->setVisible(false);
    layout->addWidget(LabelEditionsOnDate);
    connect(ButtonEditionOnDate, &QPushButton::clicked, this, &EditionsDialog::useEditionOnDate);
    connect(EditEditionsOnDate, &QLineEdit::returnPressed, this, &EditionsDialog::useEditionOnDate);
    auto *buttons = new QHBoxLayout;
    ButtonEditionUse = new QPushButton(QStringLiteral("&Ustaw jako bieżące"));
    ButtonEditionUse->setObjectName(QStringLiteral("ButtonEditionUse"));
    ButtonEditionRemove = new QPushButton(QStringLiteral("U&suń"));
    ButtonEditionRemove->setObjectName(QStringLiteral("ButtonEditionRemove"));
    ButtonEditionDate = new QPushButton(QStringLiteral("Zmień da&tę"));
    ButtonEditionDate->setObjectName(QStringLiteral("ButtonEditionDate"));
    ButtonEditionsClose = new QPushButton(QStringLiteral("&Zamknij"));
    ButtonEditionsClose->setObjectName(QStringLiteral("ButtonEditionsClose"));
    buttons->addWidget(ButtonEditionUse);
    buttons->addWidget(ButtonEditionDate);
    buttons->addWidget(ButtonEditionRemove);
    buttons->addStretch();
    buttons->addWidget(ButtonEditionsClose);
    layout->addLayout(buttons);
    // The name is read at the moment of the click, from the selected row. With nothing selected
    // there is no edition to name, so no signal goes out.
    connect(ButtonEditionUse, &QPushButton::clicked, this, [this] {
        if (!selectedName().isEmpty()) emit useRequested(selectedName());
    });
    connect(ButtonEditionRemove, &QPushButton::clicked, this, [this] {
        if (!selectedName().isEmpty()) emit removeRequested(selectedName());
    });
    connect(ButtonEditionCompare, &QPushButton::clicked, this, [this] {
        if (!selectedName().isEmpty()) emit compareRequested(selectedName());
    });
    // An empty name asks for the comparison to end, so this button needs no selected row, unlike
    // the one that starts it.
    connect(ButtonEditionNoCompare, &QPushButton::clicked, this,
            [this] { emit compareRequested({}); });
    connect(ButtonEditionDate, &QPushButton::clicked, this, &EditionsDialog::editDate);
    // This signal also comes when code changes a cell, not just when the user does; refresh() has
    // to block it while it fills the table.
    connect(TableEditions, &QTableWidget::itemChanged, this, &EditionsDialog::dateEdited);
    connect(ButtonEditionsClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(TableEditions, &QTableWidget::itemSelectionChanged, this, [this] { updateButtons(); });
    refresh();
    // The refresh() above may already have widened the window through fitColumns(), and the
    // maximum keeps that width. The columns are then fitted once more to the window's new size.
    resize(std::max(width(), sizeHint().width()), sizeHint().height());
    fitColumns();
}

// Both the search by date and the editing of a date cell report here, so a newer message replaces
// the older one. refresh() does not touch this label, so a message survives the table being filled
// again.
void EditionsDialog::say(const QString &text)
{
    LabelEditionsOnDate->setText(text);
    LabelEditionsOnDate->setVisible(true);
}

// Opens the date cell of the selected row for typing, whichever cell of the row is current. The
// result does not come back here: committing the editor changes the item, and itemChanged leads to
// dateEdited(). The sample edition never gets this far, because updateButtons() disables the
// button for it.
void EditionsDialog::editDate()
{
    const QList<QTableWidgetItem *> items = TableEditions->selectedItems();
    if (items.isEmpty() || !ButtonEditionDate->isEnabled()) return;
    QTableWidgetItem *cell = TableEditions->item(items.first()->row(), ColumnValidFrom);
    TableEditions->setCurrentItem(cell);
    TableEditions->editItem(cell);
}

// The user's edit of a date cell: written to the edition's manifest, or refused with the
// reason, the cell showing what the manifest holds either way. The table is filled anew after
// the view has closed the cell's editor, not while it commits.
void EditionsDialog::dateEdited(QTableWidgetItem *item)
{
    if (!item || item->column() != ColumnValidFrom) return;
    // Everything needed later is copied out of the item now, since the queued call must not touch
    // it: a refresh() in between deletes the items. The name from the item's data identifies the
    // edition; the label serves just for the messages.
    const QString name = item->data(Qt::UserRole).toString();
    const QString typed = item->text().trimmed();
    const QString label = TableEditions->item(item->row(), ColumnLabel)->text();
    QMetaObject::invokeMethod(
        this, [this, name, typed, label] { writeDate(name, typed, label); }, Qt::QueuedConnection);
}

// Checks the text, then whether a change is running, then tries to write. Each way out calls
// refresh() first, which puts the stored date back in the cell in place of a refused text, and
// then says what happened. dateChanged is emitted last and after a successful write alone, so
// listeners find the new date in the store.
void EditionsDialog::writeDate(const QString &name, const QString &typed, const QString &label)
{
    // Stays invalid when the cell was emptied or holds the dash, and an invalid date asks for the
    // stored one to be removed. Text that fails to parse must not take that path, so it is refused
    // below instead of being treated as empty.
    QDate date;
    if (!typed.isEmpty() && typed != kNoValue) {
        const std::optional<QDate> parsed = parseUserDate(typed);
        if (!parsed || !parsed->isValid()) {
            refresh();
            return say(QStringLiteral("„%1” to nie jest data: wpisz RRRR-MM-DD albo DD.MM.RRRR "
                                      "(puste pole usuwa datę). Data wydania „%2” się nie "
                                      "zmieniła.")
                           .arg(typed, label));
        }
        date = *parsed;
    }
    // setBusy() disables buttons but leaves the cells editable with F2 or a double click, and work
    // may also begin while an editor is open. The test therefore has to stand here, just before
    // the write.
    if (m_busy) {
        refresh();
        return say(QStringLiteral("Trwa wczytywanie lub zmiana wydania; datę wydania „%1” "
                                  "zmień, gdy się skończy.")
                       .arg(label));
    }
    // An empty string means success; any other is the reason shown to the user.
    const QString failure = setEditionDate(EditionStore(m_dataDir), name, date);
    refresh();
    if (!failure.isEmpty())
        return say(
            QStringLiteral("Nie udało się zapisać daty wydania „%1”: %2").arg(label, failure));
    say(date.isValid() ? QStringLiteral("Wydanie „%1” obowiązuje od %2.")
                             .arg(label, date.toString(Qt::ISODate))
                       : QStringLiteral("Wydanie „%1” nie ma już daty.").arg(label));
    emit dateChanged(name);
}

// Finds the edition in force on the typed day and asks for it to become the current one. The
// editions are read from the store again, not from the table. Text that is no date, a day before
// the earliest edition and a store without dated editions each get a message of their own and no
// request.
void EditionsDialog::useEditionOnDate()
{
    const std::optional<QDate> date = parseUserDate(EditEditionsOnDate->text());
    if (!date || !date->isValid())
        return say(QStringLiteral("To nie jest data: wpisz RRRR-MM-DD albo DD.MM.RRRR."));
    const QList<EditionInfo> editions = EditionStore(m_dataDir).editions();
    if (const std::optional<EditionInfo> e = editionInForce(editions, *date)) {
        say(QStringLiteral("Dnia %1 obowiązywało wydanie „%2” (od %3).")
                .arg(date->toString(Qt::ISODate), e->label.isEmpty() ? e->name : e->label,
                     e->validFrom.toString(Qt::ISODate)));
        // The answer above is shown in any case, but a request goes out only if it would change
        // something and no other change is running.
        if (e->name != m_current && !m_busy) emit useRequested(e->name);
        return;
    }
    // Finds the earliest date for the message. With editions from 2024-01-05, without a date and
    // from 2023-07-17, the first sets 2024-01-05, the second is skipped and the third lowers it to
    // 2023-07-17. If it is still invalid after the loop, no edition has a date.
    QDate first;
    for (const EditionInfo &e : editions)
        if (e.validFrom.isValid() && (!first.isValid() || e.validFrom < first)) first = e.validFrom;
    say(first.isValid()
            ? QStringLiteral("Dnia %1 nie obowiązywało jeszcze żadne wczytane wydanie; "
                             "najwcześniejsze obowiązuje od %2.")
                  .arg(date->toString(Qt::ISODate), first.toString(Qt::ISODate))
            : QStringLiteral("Żadne wczytane wydanie nie ma daty, od której obowiązuje. "
                             "Datę podaje się przy wczytywaniu wykazu."));
}

// Appends one edition's row. The cells come in column order, and a list that is too short leaves
// the rest empty. m_current and m_compared must be up to date before the call, because the state
// column is filled from them here.
void EditionsDialog::addRow(const QString &name, const QStringList &cells, const QString &sourceTip)
{
    const int row = TableEditions->rowCount();
    TableEditions->insertRow(row);
    for (int column = 0; column < ColumnCount; ++column) {
        auto *item = new QTableWidgetItem(cells.value(column));
        // Each cell carries the name, so selectedName(), selectEdition() and dateEdited() can
        // identify the edition from whichever cell they hold. Labels would not do, as two editions
        // may share one.
        item->setData(Qt::UserRole, name);
        if (column == ColumnJournals || column == ColumnConferences)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (item->text() == kNoValue) item->setData(Qt::AccessibleTextRole, QStringLiteral("brak"));
        // Items are editable by default, so the flag is taken away except in the date column, and
        // there too for the sample edition.
        if (column != ColumnValidFrom || name == kSampleEdition)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        TableEditions->setItem(row, column, item);
    }
    TableEditions->item(row, ColumnLabel)->setToolTip(cells.value(ColumnLabel));
    QTableWidgetItem *source = TableEditions->item(row, ColumnSource);
    source->setToolTip(sourceTip);
    source->setData(Qt::AccessibleDescriptionRole, sourceTip);
    QTableWidgetItem *mark = TableEditions->item(row, ColumnMark);
    // The current mark goes first and shuts out the other. The spoken text leaves out the dot and
    // says in full what the compared edition is compared with.
    if (name == m_current) {
        mark->setText(QStringLiteral("● bieżące"));
        mark->setData(Qt::AccessibleTextRole, QStringLiteral("bieżące"));
    } else if (name == m_compared) {
        mark->setText(QStringLiteral("porównywane"));
        mark->setData(Qt::AccessibleTextRole, QStringLiteral("porównywane z bieżącym"));
    }
}

// Fills the table anew from the store. The order matters: the current and compared names come
// first, as addRow() marks rows by them, and the selection is read before the rows are deleted, so
// that it can be restored at the end.
void EditionsDialog::refresh()
{
    const EditionStore store(m_dataDir);
    m_current = store.currentName();
    // An empty name means that no imported edition is in use, so the sample takes its place and
    // the later tests can compare names without a special case.
    if (m_current.isEmpty()) m_current = kSampleEdition;
    // The stored name is kept beside the effective one. If both the current and the stored
    // compared edition are A, m_compared becomes empty and no row is marked as compared, yet
    // m_comparedPointer still holds A, so the button that ends the comparison stays enabled and
    // can clear it.
    m_comparedPointer = comparedEdition(store);
    // As the window compares: an imported edition with another one, never with itself.
    m_compared = m_current != kSampleEdition && m_comparedPointer != m_current ? m_comparedPointer
                                                                               : QString();
    const QString selected = selectedName();
    // Without this, filling the date cells would emit itemChanged and queue writeDate() as if the
    // user had typed them, and that calls refresh() again.
    const QSignalBlocker quiet(TableEditions);
    TableEditions->setRowCount(0);
    // The sample edition is not in the store's list, so its row is added by hand, first, and is
    // there even when nothing has been imported.
    addRow(QString(kSampleEdition),
           {QString(), QStringLiteral("Przykładowy wykaz"), kNoValue, kNoValue, kNoValue, kNoValue,
            QStringLiteral("w programie")},
           QStringLiteral("Przykładowy wykaz leży w folderze programu: %1")
               .arg(QDir::toNativeSeparators(m_programDir)));
    QString comparedLabel;
    for (const EditionInfo &e : store.editions()) {
        const QString label = e.label.isEmpty() ? e.name : e.label;
        if (e.name == m_compared) comparedLabel = label;
        QStringList paths;
        // Sources and paths are matched by position, and value() gives an empty string where a
        // path is lacking. With sources a and b but a path just for a, the tooltip shows the full
        // path of a and then plain b.
        for (qsizetype i = 0; i < e.sources.size(); ++i) {
            const QString path = e.sourcePaths.value(i);
            paths << QDir::toNativeSeparators(path.isEmpty() ? e.sources.at(i) : path);
        }
        addRow(e.name,
               {QString(), label,
                e.validFrom.isValid() ? e.validFrom.toString(Qt::ISODate) : kNoValue,
                e.imported.isValid()
                    ? e.imported.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                    : kNoValue,
                QString::number(e.journals), QString::number(e.conferences),
                e.sources.isEmpty() ? kNoValue : e.sources.join(QStringLiteral(", "))},
               paths.isEmpty() ? QString()
                               : QStringLiteral("Wczytano z pliku: %1").arg(paths.join(u'\n')));
    }
    // One text serves both the label and the table's accessible description, so that the two
    // cannot disagree.
    QString compareText;
    if (!m_compared.isEmpty())
        compareText = QStringLiteral("Lista zaznacza zmiany bieżącego wydania od wydania „%1”.")
                          .arg(comparedLabel);
    else if (m_current == kSampleEdition)
        compareText = QStringLiteral("Lista nie zaznacza zmian: przykładowego wykazu nie "
                                     "porównuje się z wydaniami ministerstwa. Porównanie działa, "
                                     "gdy bieżące jest wczytane wydanie.");
    else
        compareText = QStringLiteral("Lista nie zaznacza zmian: bieżące wydanie nie jest "
                                     "porównywane z innym. Zaznacz wydanie i wybierz „Porównaj z "
                                     "bieżącym”.");
    LabelEditionsCompare->setText(compareText);
    TableEditions->setAccessibleDescription(
        QStringLiteral("Kolumna Stan oznacza wydanie bieżące i porównywane. %1").arg(compareText));
    // After a removal the selected edition may be gone, and on the first call nothing was
    // selected; the current edition is then selected instead.
    if (!selectEdition(selected)) selectEdition(m_current);
    // The selection signal is still blocked at this point, so the buttons have to be updated by
    // hand.
    updateButtons();
    fitColumns();
}

// Selects the row that carries this name and reports whether there was one. If not, for instance
// with an empty name, the selection stays as it was.
bool EditionsDialog::selectEdition(const QString &name)
{
    for (int row = 0; row < TableEditions->rowCount(); ++row) {
        if (TableEditions->item(row, 0)->data(Qt::UserRole).toString() != name) continue;
        TableEditions->setCurrentCell(row, ColumnLabel);
        TableEditions->selectRow(row);
        return true;
    }
    return false;
}

// Affects the buttons that updateButtons() looks after. The two ways by date, writeDate() and
// useEditionOnDate(), test m_busy for themselves.
void EditionsDialog::setBusy(bool busy)
{
    m_busy = busy;
    updateButtons();
}

// The table selects a single whole row, so all the selected items belong to one edition and the
// first will do. Empty when no row is selected.
QString EditionsDialog::selectedName() const
{
    const QList<QTableWidgetItem *> items = TableEditions->selectedItems();
    return items.isEmpty() ? QString() : items.first()->data(Qt::UserRole).toString();
}

// Works out, for each button, the reason why it cannot act, and leaves it empty where it can.
// Running work outweighs a missing selection, and both outweigh what the selected row allows. It
// depends on the selection, m_busy and the names set by refresh(), so it must run again when one
// of them changes.
void EditionsDialog::updateButtons()
{
    const QString name = selectedName();
    const QString busy =
        QStringLiteral("Trwa wczytywanie lub zmiana wydania; poczekaj, aż się skończy.");
    const QString none = QStringLiteral("Zaznacz wydanie w tabeli.");
    Reasons r;
    if (m_busy) {
        r = {busy, busy, busy, busy};
    } else if (name.isEmpty()) {
        r = {none, none, none, none};
    } else {
        // Stands apart from the chain below because it can hold together with it: when the sample
        // edition is both selected and current, the date button gets this reason and the other
        // three get theirs from the next branch.
        if (name == kSampleEdition)
            r.date = QStringLiteral("Przykładowy wykaz nie ma daty: to nie jest wykaz "
                                    "ministerstwa.");
        // The first match wins, so the current edition is tested before the sample. Reasons not
        // set in a branch stay empty: a sample that is not current can still be made current, and
        // an edition already being compared can still be used or removed.
        if (name == m_current) {
            r.use = QStringLiteral("To wydanie jest już bieżące.");
            r.remove = QStringLiteral("Bieżącego wydania nie można usunąć: najpierw ustaw jako "
                                      "bieżące inne wydanie.");
            r.compare = QStringLiteral("Bieżącego wydania nie porównuje się z nim samym; "
                                       "zaznacz inne wydanie.");
        } else if (name == kSampleEdition) {
            r.remove = QStringLiteral("Przykładowego wykazu nie można usunąć: należy do programu.");
            r.compare = QStringLiteral("Przykładowego wykazu nie porównuje się z wydaniami "
                                       "ministerstwa.");
        } else if (m_current == kSampleEdition) {
            r.compare = QStringLiteral("Porównuje się tylko wczytane wydania: najpierw ustaw "
                                       "jako bieżące wydanie wczytane z pliku.");
        } else if (name == m_compared) {
            r.compare = QStringLiteral("Bieżące wydanie jest już porównywane z tym wydaniem.");
        }
    }
    explain(ButtonEditionUse, r.use,
            QStringLiteral("Okno pokaże zaznaczone wydanie; ulubione przejdą do niego"));
    explain(ButtonEditionRemove, r.remove,
            QStringLiteral("Usuwa pliki zaznaczonego wydania (program zapyta o zgodę)"));
    explain(ButtonEditionDate, r.date,
            QStringLiteral("Zmienia datę, od której obowiązuje zaznaczone wydanie (RRRR-MM-DD; "
                           "puste pole usuwa datę)"));
    explain(ButtonEditionCompare, r.compare,
            QStringLiteral("Lista zaznaczy pozycje bieżącego wydania zmienione od zaznaczonego "
                           "wydania"));
    // Looks at the stored name, not at the selected row or m_compared, so a comparison that is
    // stored but not in effect can be ended too.
    explain(ButtonEditionNoCompare,
            m_busy                        ? busy
            : m_comparedPointer.isEmpty() ? QStringLiteral("Lista nie zaznacza teraz zmian.")
                                          : QString(),
            QStringLiteral("Lista przestanie zaznaczać zmiany od innego wydania"));
}

// Fits the columns to their contents and widens the window to hold them, within the screen where
// it can. It never narrows the window, so a size the user has enlarged stays.
void EditionsDialog::fitColumns()
{
    // Applies the style and font first; before the dialog is shown, the text widths measured below
    // could otherwise be wrong.
    ensurePolished();
    QHeaderView *header = TableEditions->horizontalHeader();
    const int average = TableEditions->fontMetrics().averageCharWidth();
    int fixed = 0;
    // Sums the columns before the source column, which has to be the last one. Just the label is
    // capped: with an average character of 7 px it gets 308 px at most.
    for (int column = 0; column < ColumnSource; ++column) {
        TableEditions->resizeColumnToContents(column);
        if (column == ColumnLabel)
            header->resizeSection(column,
                                  std::min(header->sectionSize(column), average * kLabelChars));
        fixed += header->sectionSize(column);
    }
    // (QTableView hides the hint QAbstractItemView makes public.)
    const QAbstractItemView *view = TableEditions;
    // Takes the wider of the contents and the heading, but no more than the cap, 252 px at 7 px a
    // character. This is a share for the sum below; the column itself stretches.
    const int source = std::min(
        std::max(view->sizeHintForColumn(ColumnSource), header->sectionSizeHint(ColumnSource)),
        average * kSourceChars);
    // Room for a vertical scroll bar too: more editions must not bring a horizontal one.
    const int chrome = 2 * TableEditions->frameWidth() +
                       TableEditions->verticalScrollBar()->sizeHint().width() +
                       layout()->contentsMargins().left() + layout()->contentsMargins().right();
    int wanted = fixed + source + chrome;
    if (const QScreen *s = screen()) {
        // Nine tenths of the usable width: 900 px on a screen 1000 px wide.
        const int room = s->availableGeometry().width() * 9 / 10;
        // A narrow screen takes the room from the file name (the label tells the editions
        // apart), then from the label; both are elided in the middle.
        wanted -= std::clamp(wanted - room, 0, std::max(0, source - average * kMinChars));
        const int label = header->sectionSize(ColumnLabel);
        // Suppose 7 px a character, a source of 252, a label of 308, 1112 px wanted and room for
        // 900. The source gives up 252 - 112 = 140, which leaves 972; the label gives the other 72
        // of its possible 196 and ends at 236. The inner maximum keeps clamp's upper bound from
        // falling below 0 when a column is already narrower than its minimum.
        const int labelCut = std::clamp(wanted - room, 0, std::max(0, label - average * kMinChars));
        header->resizeSection(ColumnLabel, label - labelCut);
        wanted -= labelCut;
    }
    if (wanted > width()) resize(wanted, height());
}

} // namespace ovrika
