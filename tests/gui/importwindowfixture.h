// SPDX-License-Identifier: MIT
#pragma once

// A window over a data folder of its own for the user's editions, the sample made from the
// first layout's workbook, and a file dialog that answers what the test says.

#include "windowfixture.h"

#include "import/catalogueimport.h"
#include "mainwindow/filedialogs.h"

namespace ovrika::testing {

inline QString importFixture(const QString &name)
{
    return QStringLiteral(OVRIKA_TEST_DATA "/import/") + name;
}

class FakeFileDialogs : public FileDialogService
{
public:
    QString answer;
    int asked = 0;
    QString openCatalogueFile(QWidget *) override
    {
        ++asked;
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

} // namespace ovrika::testing
