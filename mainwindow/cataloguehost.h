// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace ovrika {

struct ShownEditionFacts;

// What the import and editions commands need of the window that shows the catalogue, and no
// more: a parent for their dialogs and a place for their shortcuts, the window's way of
// telling and asking the user, the folder it shows, and word once it has read a folder whole.
// Which edition is current or compared they change through EditionsState, which the window
// follows.
class CatalogueHost
{
public:
    virtual ~CatalogueHost() = default;

    // The window: the dialogs' parent, the target of dropped files, the owner of the commands'
    // shortcuts.
    virtual QWidget *hostWidget() = 0;
    // The folder whose catalogue is shown (or being read).
    virtual QString shownFolder() const = 0;
    // Through the window's dialog service, so that tests answer them.
    virtual void showImportMessage(const QString &text) = 0;
    virtual bool confirmImportAction(const QString &text) = 0;
    // Calls done after each load that ends, with what the window then shows, until done returns
    // true. A load of another folder than the one the caller waits for is told too.
    virtual void afterEachLoad(
        std::function<bool(const QString &folder, const ShownEditionFacts &shown)> done) = 0;
};

} // namespace ovrika
