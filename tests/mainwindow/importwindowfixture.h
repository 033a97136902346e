// SPDX-License-Identifier: MIT
#pragma once

// A real window with a data folder for editions and a sample made from the first layout, the
// file dialog answered by the test: what the import's window tests share.

#include "windowfixture.h"

#include "import/catalogueimport.h"
#include "mainwindow/filedialogs.h"

namespace ovrika::testing {

// Answers the dialog for a list with answer and records the folders it was asked to start in.
class FakeFileDialogs : public FileDialogService
{
public:
    QString answer;
    int asked = 0;
    QStringList startFolders;
    QString openCatalogueFile(QWidget *, const QString &startFolder) override
    {
        ++asked;
        startFolders << startFolder;
        return answer;
    }
};

struct ImportWindow
{
    WindowFixture f;
    QTemporaryDir data;
    FakeFileDialogs files;

    QString root() const { return data.filePath("ovrika"); }

    bool prepare()
    {
        // The sample: the first layout with the full disciplines table, as a build makes it.
        ImportOptions o;
        o.sources = {importFixture("layout-a.xlsx")};
        o.dir = f.program.path();
        o.builtinDisciplines = true;
        o.label = QStringLiteral("przykład");
        return data.isValid() && importCatalogue(o).ok;
    }

    TFOvrikaMain &open()
    {
        WindowEnvironment env = f.environment();
        env.dataDir = root();
        env.fileDialogs = &files;
        f.window = std::make_unique<TFOvrikaMain>(env);
        f.window->show();
        if (!QTest::qWaitForWindowExposed(f.window.get())) qWarning("window not exposed");
        f.window->activateWindow();
        return *f.window;
    }
};

inline const QString kSampleHeader = QStringLiteral("Wersja " OVRIKA_VERSION " · przykład");

} // namespace ovrika::testing
