// SPDX-License-Identifier: MIT
// Ovrika: browses the catalogue of scored journals and conferences. Takes no arguments beyond
// --help and --version (which print and end before any window or display is needed); every
// other argument is left alone.

#include "catalogue/cachefile.h"
#include "import/editions.h"
#include "mainwindow/appearance.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/services.h"
#include "mainwindow/windowhelp.h"
#include "userstate/userfiles.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstring>

namespace {

// Only the first argument that asks for one of the two texts counts; nothing else is read.
bool printedInformation(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            std::fputs(ovrika::windowHelpText(), stdout);
            return true;
        }
        if (std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-V") == 0) {
            std::fputs("ovrika " OVRIKA_VERSION "\n", stdout);
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    if (printedInformation(argc, argv)) return std::fflush(stdout) == 0 ? 0 : 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ovrika"));
    QApplication::setApplicationDisplayName(QStringLiteral("Ovrika"));
    QApplication::setApplicationVersion(QStringLiteral(OVRIKA_VERSION));
    // Matches the installed ovrika.desktop, so that Wayland shells find the launcher's icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("ovrika"));
    // From the SVG, so every scale factor gets a sharp rendering instead of a scaled bitmap.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/ovrika.svg")));

    // Qt's own texts (dialog buttons, the text boxes' context menu) in the user's language.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    ovrika::QtDialogService dialogs;
    ovrika::QtUrlOpener opener;
    ovrika::QtSaveFileDialogService saveDialog;
    ovrika::SystemAppearance appearance;
    ovrika::WindowEnvironment env;
    env.documentsDir = ovrika::defaultDocumentsFolder();
    env.programDir = QCoreApplication::applicationDirPath();
    env.dialogs = &dialogs;
    env.clipboard = ovrika::qtClipboardService();
    env.appearance = &appearance;
    env.urlOpener = &opener;
    env.saveDialog = &saveDialog;
    env.privacyPolicyAddress = QStringLiteral(OVRIKA_PRIVACY_POLICY_ADDRESS);
    env.cacheTarget = ovrika::defaultCacheTarget(env.documentsDir);
    // The user's imported lists; the program's folder keeps only its sample.
    env.dataDir = ovrika::defaultDataFolder();

    ovrika::TFOvrikaMain window(env);
    QObject::connect(&appearance, &ovrika::SystemAppearance::changed, &window,
                     &ovrika::TFOvrikaMain::SystemAppearanceChangedListener);
    window.show();
    return app.exec();
}
