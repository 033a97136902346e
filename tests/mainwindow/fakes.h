// SPDX-License-Identifier: MIT
#pragma once

// The window's services as tests see them: dialogs answered and recorded, a clipboard that
// records what it is given, a system theme the test sets, a browser that records addresses.

#include "mainwindow/services.h"

#include <QList>
#include <QMutex>
#include <QStringList>

#include <functional>

namespace ovrika::testing {

class FakeDialogs : public DialogService
{
public:
    QStringList messages;
    QStringList questions;
    QList<QWidget *> questionOwners;
    bool answer = false;
    // Runs while a message box is "open": the loading thread waits meanwhile.
    std::function<void(const QString &)> onMessage;
    void showMessage(QWidget *, const QString &text) override
    {
        messages << text;
        if (onMessage) onMessage(text);
    }
    bool confirm(QWidget *owner, const QString &text) override
    {
        questionOwners << owner;
        questions << text;
        return answer;
    }
};

// Answers the dialog for a file to write with answer, and records what it was asked.
class FakeSaveDialog : public SaveFileDialogService
{
public:
    SaveFileChoice answer;
    QStringList captions;
    QStringList suggested;
    QStringList filters;
    SaveFileChoice askSaveFile(QWidget *, const QString &caption, const QString &suggestedPath,
                               const QStringList &offered) override
    {
        captions << caption;
        suggested << suggestedPath;
        filters = offered;
        return answer;
    }
};

class FakeClipboard : public ClipboardService
{
public:
    QStringList texts;
    void setText(const QString &text) override { texts << text; }
};

class FakeAppearance : public AppearanceService
{
public:
    ThemeKind kind = ThemeKind::Unspecified;
    ThemeKind themeKind() const override { return kind; }
};

// Called on the thread pool.
class FakeUrlOpener : public UrlOpener
{
public:
    void open(const QString &address) override
    {
        QMutexLocker lock(&m_mutex);
        m_addresses << address;
    }
    QStringList addresses()
    {
        QMutexLocker lock(&m_mutex);
        return m_addresses;
    }

private:
    QMutex m_mutex;
    QStringList m_addresses;
};

} // namespace ovrika::testing
