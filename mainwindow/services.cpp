// SPDX-License-Identifier: MIT
#include "services.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>
#include <QUrl>

namespace ovrika {

void QtDialogService::showMessage(QWidget *owner, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText); // paths and texts from files, never markup
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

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

class QtClipboard : public ClipboardService
{
public:
    void setText(const QString &text) override
    {
        if (QClipboard *c = QGuiApplication::clipboard()) c->setText(text);
    }
};

} // namespace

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
