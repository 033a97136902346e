// SPDX-License-Identifier: MIT
#pragma once

// A real main window on temporary Documents and program folders, with fakes for the dialogs,
// the clipboard, the system theme and the browser.

#include "../common/testfiles.h"
#include "fakes.h"
#include "windowcontrols.h"

#include "mainwindow/animator.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/panelwidget.h"
#include "mainwindow/resultitemdelegate.h"
#include "mainwindow/resultlistmodel.h"
#include "mainwindow/resultlistview.h"
#include "mainwindow/searchbox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace ovrika::testing {

// n journal lines with one title each; points cycle through the six values.
inline QByteArray journals(int n, int firstNumber = 1)
{
    static const int points[] = {20, 40, 70, 100, 140, 200};
    QByteArray out;
    for (int i = 0; i < n; ++i) {
        const int number = firstNumber + i;
        out += QByteArray::number(number) + ";TYTUŁ " + QByteArray::number(number) +
               ";1234-5679;;;;;" + QByteArray::number(points[i % 6]) + ";x\r\n";
    }
    return out;
}

struct WindowFixture
{
    QTemporaryDir docs;
    QTemporaryDir program;
    FakeDialogs dialogs;
    FakeClipboard clipboard;
    FakeAppearance appearance;
    FakeSaveDialog saveDialog;
    bool withClipboard = true;
    // Another Documents folder than docs (one shared with a second window, or one that cannot
    // exist); empty for docs.
    QString documentsDir;
    std::unique_ptr<TFOvrikaMain> window;

    QString documents() const { return documentsDir.isEmpty() ? docs.path() : documentsDir; }
    QString doc(const QString &name) const { return QDir(documents()).filePath(name); }
    QString prog(const QString &name) const { return QDir(program.path()).filePath(name); }

    void catalogue(const QByteArray &disciplines, const QByteArray &journalLines,
                   const QByteArray &conferences)
    {
        if (!disciplines.isNull()) writeFile(prog("dyscypliny.dat"), disciplines);
        if (!journalLines.isNull()) writeFile(prog("czasopisma.dat"), journalLines);
        if (!conferences.isNull()) writeFile(prog("konferencje.dat"), conferences);
    }

    WindowEnvironment environment()
    {
        WindowEnvironment env;
        env.documentsDir = documents();
        env.programDir = program.path();
        env.dialogs = &dialogs;
        env.clipboard = withClipboard ? &clipboard : nullptr;
        env.appearance = &appearance;
        env.saveDialog = &saveDialog;
        env.privacyPolicyAddress = QStringLiteral("https://example.org/ovrika");
        env.cacheTarget = doc(QStringLiteral("baza.adb"));
        return env;
    }

    TFOvrikaMain &open(bool show = true)
    {
        window = std::make_unique<TFOvrikaMain>(environment());
        if (show) {
            window->show();
            if (!QTest::qWaitForWindowExposed(window.get())) qWarning("window not exposed");
        }
        return *window;
    }

    bool waitForLoad(int timeoutMs = 30000)
    {
        return QTest::qWaitFor(
            [this] { return !window->isLoading() && !TimerStart(window)->isActive(); }, timeoutMs);
    }

    void close()
    {
        if (window) window->close();
        window.reset();
    }
};

// Ends the filter panel's running expansion or collapse at once; how the panel animates is not
// what these tests are about.
inline void endPanelAnimations(TFOvrikaMain &w)
{
    for (PanelWidget *layout : {LayoutFilters(w), LayoutFiltersOuter(w), LayoutMini(w)}) {
        w.animator()->finish(layout, "opacity");
        w.animator()->finish(layout, "panelHeight");
    }
}

// Opens the window, waits for the load and for the expanded panel: the list's top moves while
// the panel grows, and the search box lives in the panel.
inline bool openReady(WindowFixture &f)
{
    TFOvrikaMain &w = f.open();
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w) || !f.waitForLoad()) return false;
    endPanelAnimations(w);
    return QTest::qWaitFor([&w] {
        return LayoutFiltersOuter(w)->height() == 150 &&
               ListViewItems(w)->y() == LayoutFiltersOuter(w)->y() + 150;
    });
}

} // namespace ovrika::testing
