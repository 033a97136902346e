// SPDX-License-Identifier: MIT
#include "services.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QUrl>

namespace ovrika {

// Carries out the window's requests for messages, questions, file names, the clipboard and the
// browser with Qt's own classes. Each dialog lives on the stack and runs its own event loop in
// exec(), so the caller waits for the answer while other events are still handled. Nothing is kept
// between calls but one static clipboard adapter.
void QtDialogService::showMessage(QWidget *owner, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText); // paths and texts from files, never markup
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

// Only the Yes button gives true; dismissing the box counts as No.
bool QtDialogService::confirm(QWidget *owner, const QString &text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Potwierdź"), text,
                    QMessageBox::Yes | QMessageBox::No, owner);
    box.setTextFormat(Qt::PlainText); // holds the version text from its file
    box.setDefaultButton(QMessageBox::Yes);
    box.setWindowModality(Qt::ApplicationModal);
    return box.exec() == QMessageBox::Yes;
}

namespace {

// "CSV (*.csv)" -> "csv".
QString suffixOfFilter(const QString &filter)
{
    // Takes the first extension only: "Images (*.png *.jpg)" gives "png", and "All (*)" gives an
    // empty suffix, so nothing is added.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    return pattern.match(filter).captured(1);
}

} // namespace

SaveFileChoice QtSaveFileDialogService::askSaveFile(QWidget *owner, const QString &caption,
                                                    const QString &suggestedPath,
                                                    const QStringList &filters)
{
    QFileDialog dialog(owner, caption);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    // The dialog adds the extension itself, so that its question before replacing a file
    // names the file that would really be replaced.
    if (!filters.isEmpty()) dialog.setDefaultSuffix(suffixOfFilter(filters.first()));
    // Without this, a name typed under another filter would still get the first filter's
    // extension.
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog](const QString &filter) { dialog.setDefaultSuffix(suffixOfFilter(filter)); });
    dialog.selectFile(suggestedPath);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    // The index refers to the caller's list, so filters must keep the order in which the caller
    // interprets them.
    return {dialog.selectedFiles().first(), int(filters.indexOf(dialog.selectedNameFilter()))};
}

namespace {

class QtClipboard : public ClipboardService
{
public:
    void setText(const QString &text) override
    {
        if (QClipboard *c = QGuiApplication::clipboard()) c->setText(text);
    }
};

} // namespace

// The adapter is static and shared: callers must not delete it.
ClipboardService *qtClipboardService()
{
    static QtClipboard clipboard;
    return QGuiApplication::clipboard() ? &clipboard : nullptr;
}

void QtUrlOpener::open(const QString &address)
{
    QDesktopServices::openUrl(QUrl(address));
}

} // namespace ovrika
