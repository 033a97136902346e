// Ovrika: browses the catalogue of scored journals and conferences. Takes no arguments.

#include "catalogue/cachefile.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/services.h"
#include "userstate/userfiles.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Until the platform's own theme service is wired in, the system's theme is not known.
class NoAppearance : public ovrika::AppearanceService
{
public:
    ovrika::ThemeKind themeKind() const override { return ovrika::ThemeKind::Unspecified; }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ovrika"));
    QApplication::setApplicationDisplayName(QStringLiteral("Ovrika"));
    QApplication::setApplicationVersion(QStringLiteral(OVRIKA_VERSION));

    // Qt's own texts (dialog buttons, the text boxes' context menu) in the user's language.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    ovrika::QtDialogService dialogs;
    ovrika::QtUrlOpener opener;
    NoAppearance appearance;
    ovrika::WindowEnvironment env;
    env.documentsDir = ovrika::defaultDocumentsFolder();
    env.programDir = QCoreApplication::applicationDirPath();
    env.dialogs = &dialogs;
    env.clipboard = ovrika::qtClipboardService();
    env.appearance = &appearance;
    env.urlOpener = &opener;
    env.privacyPolicyAddress = QStringLiteral(OVRIKA_PRIVACY_POLICY_ADDRESS);
    env.cacheTarget = ovrika::defaultCacheTarget(env.documentsDir);

    ovrika::TFOvrikaMain window(env);
    window.show();
    return app.exec();
}
