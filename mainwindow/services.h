// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace ovrika {

// The window's ways out to the platform, behind small interfaces so that tests can answer
// dialogs, read the clipboard and set the system's theme themselves.

class DialogService
{
public:
    virtual ~DialogService() = default;
    // A modal message box with a single OK button; returns when the user has closed it.
    virtual void showMessage(QWidget *owner, const QString &text) = 0;
    // A modal Yes/No question titled "Potwierdź", Yes the default; true for Yes.
    virtual bool confirm(QWidget *owner, const QString &text) = 0;
};

class ClipboardService
{
public:
    virtual ~ClipboardService() = default;
    virtual void setText(const QString &text) = 0;
};

enum class ThemeKind { Unspecified, Light, Dark };

class AppearanceService
{
public:
    virtual ~AppearanceService() = default;
    virtual ThemeKind themeKind() const = 0;
};

// Opens a web address in the user's default browser.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    virtual void open(const QString &address) = 0;
};

// What the user picked in a dialog for a file to write.
struct SaveFileChoice
{
    QString path;    // empty when the user cancelled
    int filter = -1; // the index of the file-type filter in force when the user accepted
};

// A modal dialog for the name of a file to write. filters are texts like "CSV (*.csv)"; the
// first is in force at the start, and its extension is added to a name typed without one. An
// existing file is replaced only after the user has confirmed it.
class SaveFileDialogService
{
public:
    virtual ~SaveFileDialogService() = default;
    virtual SaveFileChoice askSaveFile(QWidget *owner, const QString &caption,
                                       const QString &suggestedPath,
                                       const QStringList &filters) = 0;
};

class QtDialogService : public DialogService
{
public:
    void showMessage(QWidget *owner, const QString &text) override;
    bool confirm(QWidget *owner, const QString &text) override;
};

// Null when the platform has no clipboard.
ClipboardService *qtClipboardService();

class QtSaveFileDialogService : public SaveFileDialogService
{
public:
    SaveFileChoice askSaveFile(QWidget *owner, const QString &caption, const QString &suggestedPath,
                               const QStringList &filters) override;
};

class QtUrlOpener : public UrlOpener
{
public:
    void open(const QString &address) override;
};

} // namespace ovrika
