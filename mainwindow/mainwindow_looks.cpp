// SPDX-License-Identifier: MIT
// The window's looks (the style books and the system's light or dark theme), the info box and
// the hidden cache command.
#include "mainwindow.h"

#include "catalogue/cachefile.h"
#include "catalogue/safefile.h"
#include "mainwindow/calloutpanel.h"
#include "mainwindow/disciplineslistview.h"
#include "mainwindow/filterpanel.h"
#include "mainwindow/resultlistview.h"
#include "mainwindow/svgpixmap.h"
#include "userstate/fileio.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QThreadPool>
#include <QToolButton>

namespace ovrika {

namespace {

// Our style files are some 20 kB; a megabyte leaves room for any hand-made one.
constexpr qint64 kMaxStyleFileBytes = qint64(1) << 20;
const QString kDarkStyleFile = QStringLiteral("Nero_Win.style");
const QString kLightStyleFile = QStringLiteral("Concrete_Win.style");

// The window's own style book: only the callout's pale violet red look.
const QString kStyleBook1 = QStringLiteral(
    "ovrika--CalloutPanel { qproperty-fillColor: #DB7093; qproperty-outlineColor: #DB7093;"
    " qproperty-cornerRadius: 15; }");

} // namespace

// ---- the info box, the cache command and the looks ----------------------------------------

void TFOvrikaMain::ButtonInfoClick()
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("Ovrika by Zirnovo") + crlf;
    if (!FAppVersion.isEmpty()) text += FAppVersion + crlf;
    text += QStringLiteral("Privacy policy/polityka prywatności:") + crlf +
            m_env.privacyPolicyAddress + crlf + QStringLiteral("Pokazać w przeglądarce?");
    if (!m_env.dialogs || !m_env.dialogs->confirm(this, text)) return;
    // The browser may take its time to start: the window does not wait for it.
    UrlOpener *opener = m_env.urlOpener;
    const QString address = m_env.privacyPolicyAddress;
    if (opener) QThreadPool::globalInstance()->start([opener, address] { opener->open(address); });
}

void TFOvrikaMain::ButtonSaveClick()
{
    const CacheResult r = saveCache(FDMemTableSource, m_env.cacheTarget);
    if (!r.ok) reportError(writeFailureText(m_env.cacheTarget, r.error));
}

// The window follows the system's theme only when both style files are there; otherwise it
// keeps its own look.
void TFOvrikaMain::applyStartupTheme()
{
    auto loadStyle = [this](const QString &name, QString &into) {
        // A pipe or a device under the name must neither block the start nor fill memory:
        // only a regular file of a style file's size is read; anything else leaves the book
        // empty, and still counts as present, like a style that could not be read.
        const QString path = QDir(m_env.programDir).filePath(name);
        const FileReadResult read = readRegularFile(path, kMaxStyleFileBytes);
        if (read.ok) into = QString::fromUtf8(read.bytes);
        return QFileInfo::exists(path);
    };
    setStyleBook(QStringLiteral("StyleBook1"), kStyleBook1);
    const bool dark = loadStyle(kDarkStyleFile, m_darkStyle);
    const bool light = loadStyle(kLightStyleFile, m_lightStyle);
    if (dark && light) {
        AdjustTheme();
        m_themeFollowing = true;
    }
}

void TFOvrikaMain::setStyleBook(const QString &name, const QString &styleSheet)
{
    m_styleBookName = name;
    // A book without a callout style gives the ordinary callout look, not the previous book's.
    CalloutPanelInfo->resetLook();
    setStyleSheet(styleSheet);
    applyToolIcons();
}

void TFOvrikaMain::AdjustTheme()
{
    if (!m_env.appearance) {
        FThemeMode = ThemeKind::Unspecified;
        showThemeInRows();
        return;
    }
    const ThemeKind kind = m_env.appearance->themeKind();
    if (kind == FThemeMode) return;
    FThemeMode = kind;
    if (kind == ThemeKind::Dark)
        setStyleBook(QStringLiteral("StyleBookDark"), m_darkStyle);
    else
        setStyleBook(QStringLiteral("StyleBookLight"), m_lightStyle);
    showThemeInRows();
}

void TFOvrikaMain::SystemAppearanceChangedListener()
{
    if (m_themeFollowing) AdjustTheme();
}

// Called whenever a book comes into force: the book sets the buttons' text colours, and the
// icons follow them.
void TFOvrikaMain::applyToolIcons()
{
    const std::pair<QToolButton *, const char *> icons[] = {
        {ButtonRefresh, "refresh"},
        {ButtonInfo, "info"},
        {ButtonMenu, "menu"},
        {ButtonClearAll, "trash"},
        {ButtonWroc, "back"},
        {m_filters->ButtonSearch, "search"},
        {m_filters->ButtonClearEditSearch, "clear"}};
    for (const auto &[button, shape] : icons) {
        button->ensurePolished();
        const QColor colour = button->palette().color(QPalette::ButtonText);
        const QString resource =
            QStringLiteral(":/icons/concrete/%1.svg").arg(QLatin1StringView(shape));
        button->setIcon(tintedIcon(resource, colour, devicePixelRatioF()));
    }
}

// ---- the rows' colours ------------------------------------------------------------------

void TFOvrikaMain::showThemeInRows()
{
    const QColor text = FThemeMode == ThemeKind::Dark ? QColor(Qt::white) : QColor(Qt::black);
    m_resultDelegate->setTextColor(text);
    m_disciplinesDelegate->setTextColor(text);
    ListViewItems->viewport()->update();
    ListViewDyscypliny->viewport()->update();
}

// ---- events -------------------------------------------------------------------------------

bool TFOvrikaMain::event(QEvent *event)
{
    if (event->type() == QEvent::ThemeChange || event->type() == QEvent::ApplicationPaletteChange)
        SystemAppearanceChangedListener();
    return QWidget::event(event);
}

} // namespace ovrika
