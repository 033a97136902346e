// SPDX-License-Identifier: MIT
#pragma once

#include "mainwindow/services.h"

#include <QString>

namespace ovrika {

class FileDialogService;

// What the window needs from the world outside it. Tests pass temporary folders and fakes.
struct WindowEnvironment
{
    QString documentsDir;
    QString programDir;
    DialogService *dialogs = nullptr;
    ClipboardService *clipboard = nullptr;   // null: the platform has no clipboard
    AppearanceService *appearance = nullptr; // null: the platform reports no theme
    UrlOpener *urlOpener = nullptr;
    SaveFileDialogService *saveDialog = nullptr; // null: the export is not offered
    QString privacyPolicyAddress;
    QString cacheTarget; // where the hidden command writes the binary cache
    // The user's editions of the catalogue (imported lists); empty: the program's folder only.
    QString dataDir;
    FileDialogService *fileDialogs = nullptr; // null: the platform's own file dialog
};

} // namespace ovrika
