// SPDX-License-Identifier: MIT
// Ovrika: browses the catalogue of scored journals and conferences. Takes no arguments.

#include "catalogue/cachefile.h"
#include "import/editions.h"
#include "mainwindow/appearance.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/services.h"
#include "userstate/userfiles.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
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
    ovrika::SystemAppearance appearance;
    ovrika::WindowEnvironment env;
    env.documentsDir = ovrika::defaultDocumentsFolder();
    env.programDir = QCoreApplication::applicationDirPath();
    env.dialogs = &dialogs;
    env.clipboard = ovrika::qtClipboardService();
    env.appearance = &appearance;
    env.urlOpener = &opener;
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
