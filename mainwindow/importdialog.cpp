// SPDX-License-Identifier: MIT
#include "importdialog.h"

#include "import/editiondate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace ovrika {

// Builds the whole dialog at once and then leads it through three stages by showing and hiding
// widgets: the form, the running import, the summary. The dialog does no importing itself. Start
// emits the label and the date, and whoever runs the import calls showRunning, then showRows as
// rows are read, and last showSummary, or endRunning before closing it. The m_running flag ties
// the stages together, since it decides whether closing the dialog closes it or only asks for the
// import to stop.
ImportDialog::ImportDialog(const QString &fileName, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogImport"));
    setWindowTitle(QStringLiteral("Wczytaj wykaz"));
    auto *layout = new QVBoxLayout(this);
    auto *file = new QLabel(QStringLiteral("Plik: %1").arg(fileName));
    // A file name may hold characters that look like markup; plain text shows them as they are.
    file->setTextFormat(Qt::PlainText);
    file->setObjectName(QStringLiteral("LabelImportFile"));
    layout->addWidget(file);
    auto *labelCaption = new QLabel(QStringLiteral("&Etykieta wykazu w nagłówku okna:"));
    layout->addWidget(labelCaption);
    EditImportLabel = new QLineEdit;
    EditImportLabel->setObjectName(QStringLiteral("EditImportLabel"));
    EditImportLabel->setPlaceholderText(
        QStringLiteral("domyślnie tytuł wykazu lub nazwa pliku i data wczytania"));
    EditImportLabel->setAccessibleName(QStringLiteral("Etykieta wykazu"));
    EditImportLabel->setAccessibleDescription(EditImportLabel->placeholderText());
    // The & in a label's text works as a shortcut only through a buddy: here Alt+E moves to this
    // field.
    labelCaption->setBuddy(EditImportLabel);
    layout->addWidget(EditImportLabel);
    auto *dateCaption = new QLabel(QStringLiteral("&Obowiązuje od (RRRR-MM-DD):"));
    layout->addWidget(dateCaption);
    EditImportValidFrom = new QLineEdit;
    EditImportValidFrom->setObjectName(QStringLiteral("EditImportValidFrom"));
    EditImportValidFrom->setPlaceholderText(
        QStringLiteral("domyślnie data z wierszy tytułowych wykazu albo z nazwy pliku"));
    EditImportValidFrom->setAccessibleName(QStringLiteral("Obowiązuje od"));
    EditImportValidFrom->setAccessibleDescription(EditImportValidFrom->placeholderText());
    dateCaption->setBuddy(EditImportValidFrom);
    layout->addWidget(EditImportValidFrom);
    LabelImportDateError =
        new QLabel(QStringLiteral("To nie jest data: wpisz RRRR-MM-DD albo DD.MM.RRRR."));
    LabelImportDateError->setObjectName(QStringLiteral("LabelImportDateError"));
    // The empty field the dialog opens with is valid, and textChanged only comes with an edit, so
    // the error has to start hidden.
    LabelImportDateError->setVisible(false);
    layout->addWidget(LabelImportDateError);
    ProgressImport = new QProgressBar;
    ProgressImport->setObjectName(QStringLiteral("ProgressImport"));
    // A range of 0 to 0 makes the bar a busy indicator. Only the rows read so far are reported,
    // never a total, so no percentage could be shown.
    ProgressImport->setRange(0, 0);
    ProgressImport->setAccessibleName(QStringLiteral("Postęp wczytywania"));
    ProgressImport->setVisible(false);
    layout->addWidget(ProgressImport);
    LabelImportProgress = new QLabel;
    LabelImportProgress->setObjectName(QStringLiteral("LabelImportProgress"));
    LabelImportProgress->setVisible(false);
    layout->addWidget(LabelImportProgress);
    // What a user must read stands in a label that grows with its text, never in a box that
    // hides it below a scroll bar; the details follow in one.
    LabelImportHeadline = new QLabel;
    LabelImportHeadline->setObjectName(QStringLiteral("LabelImportHeadline"));
    LabelImportHeadline->setTextFormat(Qt::PlainText); // titles come from the file
    LabelImportHeadline->setWordWrap(true);
    LabelImportHeadline->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                                 Qt::TextSelectableByKeyboard);
    // This must follow setTextInteractionFlags, which sets the focus policy to click only when
    // text is selectable by keyboard. Without it, Tab would pass the headline by.
    LabelImportHeadline->setFocusPolicy(Qt::StrongFocus);
    LabelImportHeadline->setMinimumWidth(460);
    LabelImportHeadline->setVisible(false);
    layout->addWidget(LabelImportHeadline);
    LabelImportDetails = new QLabel(QStringLiteral("&Szczegóły:"));
    LabelImportDetails->setVisible(false);
    layout->addWidget(LabelImportDetails);
    TextImportSummary = new QPlainTextEdit;
    TextImportSummary->setObjectName(QStringLiteral("TextImportSummary"));
    TextImportSummary->setReadOnly(true);
    TextImportSummary->setAccessibleName(QStringLiteral("Szczegóły wczytania"));
    TextImportSummary->setVisible(false);
    TextImportSummary->setMinimumSize(460, 120);
    LabelImportDetails->setBuddy(TextImportSummary);
    // The stretch of 1 gives spare height to this box, so enlarging the dialog shows more of the
    // details.
    layout->addWidget(TextImportSummary, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    ButtonImportStart = new QPushButton(QStringLiteral("&Wczytaj"));
    ButtonImportStart->setObjectName(QStringLiteral("ButtonImportStart"));
    ButtonImportStart->setDefault(true);
    ButtonImportCancel = new QPushButton(QStringLiteral("&Anuluj"));
    ButtonImportCancel->setObjectName(QStringLiteral("ButtonImportCancel"));
    ButtonImportClose = new QPushButton(QStringLiteral("&Zamknij"));
    ButtonImportClose->setObjectName(QStringLiteral("ButtonImportClose"));
    ButtonImportClose->setVisible(false);
    for (QPushButton *b : {ButtonImportStart, ButtonImportCancel, ButtonImportClose})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(ButtonImportStart, &QPushButton::clicked, this, [this] {
        // simplified() trims the label and joins runs of spaces, so "  A   B " is sent as "A B".
        // An invalid date tells the receiver that none was typed.
        emit startRequested(EditImportLabel->text().simplified(), validFrom().value_or(QDate()));
    });
    // A date that is no date is said at once, and the import waits for a right one or none.
    connect(EditImportValidFrom, &QLineEdit::textChanged, this, [this] {
        // This tests whether the optional holds a value, not whether the date is valid. An empty
        // field gives an optional holding an invalid QDate, so Start stays enabled; text that is
        // no date gives nullopt and disables it.
        const bool wrong = !validFrom();
        LabelImportDateError->setVisible(wrong);
        ButtonImportStart->setEnabled(!wrong);
    });
    // Cancel, Escape and the window's close button all end in reject(), so the check for a running
    // import stands in one place.
    connect(ButtonImportCancel, &QPushButton::clicked, this, &ImportDialog::reject);
    connect(ButtonImportClose, &QPushButton::clicked, this, &ImportDialog::accept);
}

// Keeps "nothing typed" apart from "typed wrongly", which callers treat differently. A field with
// only spaces counts as empty, because the text is trimmed first.
std::optional<QDate> ImportDialog::validFrom() const
{
    const QString text = EditImportValidFrom->text().trimmed();
    if (text.isEmpty()) return QDate();
    return parseUserDate(text);
}

// Called before the worker thread starts. Start is hidden and the fields are disabled, so what was
// sent can neither be changed nor sent twice, while Cancel stays as the way out.
void ImportDialog::showRunning()
{
    m_running = true;
    EditImportLabel->setEnabled(false);
    EditImportValidFrom->setEnabled(false);
    ButtonImportStart->setVisible(false);
    ProgressImport->setVisible(true);
    LabelImportProgress->setVisible(true);
    LabelImportProgress->setText(QStringLiteral("Wczytywanie…"));
    // The disabled fields and the hidden Start button can't keep the keyboard focus, so it goes to
    // the one button still in use.
    ButtonImportCancel->setFocus();
}

// Runs on the UI thread through queued calls from the worker. It changes only the text, so a
// report that came after the summary would touch nothing but a hidden label.
void ImportDialog::showRows(qint64 rows)
{
    LabelImportProgress->setText(QStringLiteral("Przeczytano wierszy: %1").arg(rows));
}

// May be called twice for one import: at its end, and again when the window has loaded the edition
// and knows the row and change counts. Each step therefore has to bear repeating, and the second
// headline replaces the first.
void ImportDialog::showSummary(const QString &headline, const QString &details)
{
    // From here on closing is a plain close; left true, reject() would ask a finished import to
    // stop and keep the dialog open.
    m_running = false;
    ProgressImport->setVisible(false);
    LabelImportProgress->setVisible(false);
    ButtonImportCancel->setVisible(false);
    ButtonImportClose->setVisible(true);
    // Start was the default button but is hidden by now, so Enter is handed to Close.
    ButtonImportClose->setDefault(true);
    LabelImportHeadline->setText(headline);
    LabelImportHeadline->setAccessibleName(headline);
    LabelImportHeadline->setVisible(true);
    LabelImportDetails->setVisible(true);
    TextImportSummary->setPlainText(details);
    TextImportSummary->setVisible(true);
    // Grown to show the whole headline (a second call may bring longer lines), within the
    // screen; the details box gives up height first.
    adjustSize();
    ButtonImportClose->setFocus();
}

// While an import runs this is only a request: the base class isn't called, so the dialog stays
// open. The controller sets its cancel flag, and when the worker has stopped it calls endRunning()
// and closes the dialog, which comes through here again and passes. If the import succeeds before
// it notices the flag, showSummary follows as usual.
void ImportDialog::reject()
{
    // Closing while the import runs cancels it; the dialog goes once the import has stopped.
    if (m_running) {
        LabelImportProgress->setText(QStringLiteral("Przerywanie…"));
        ButtonImportCancel->setEnabled(false);
        emit cancelRequested();
        return;
    }
    QDialog::reject();
}

} // namespace ovrika
