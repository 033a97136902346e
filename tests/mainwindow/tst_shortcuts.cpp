// SPDX-License-Identifier: MIT
// Every shortcut the window documents works wherever the focus is on its page: in the search box
// (which would take Ctrl+E as "end of line" for itself), the boxes, the list and the header's
// buttons. Each key is pressed through the window system, as a keyboard does, with the focus in
// each control in turn.

#include "smallcatalogue.h"

#include "mainwindow/filedialogs.h"

#include <QSignalSpy>
#include <QWindow>

using namespace ovrika;
using namespace ovrika::testing;

namespace {

class CountingFileDialogs : public FileDialogService
{
public:
    int asked = 0;
    QString openCatalogueFile(QWidget *, const QString &) override
    {
        ++asked;
        return {};
    }
};

// Counts the window's close requests and refuses them, so that one window serves every control.
class CloseCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Close) return QObject::eventFilter(watched, event);
        ++count;
        event->ignore();
        return true;
    }
};

// The controls a user can tab to on a page, as they stand now.
QList<QWidget *> controlsOf(const QWidget *page)
{
    QList<QWidget *> out;
    for (QWidget *child : page->findChildren<QWidget *>())
        if ((child->focusPolicy() & Qt::TabFocus) && child->isVisible() && child->isEnabled())
            out << child;
    return out;
}

} // namespace

class TstShortcuts : public QObject
{
    Q_OBJECT
private slots:
    void fromEveryControl_data();
    void fromEveryControl();
};

void TstShortcuts::fromEveryControl_data()
{
    QTest::addColumn<QKeyCombination>("keys");
    QTest::addColumn<bool>("onDisciplinesPage"); // also from the disciplines page's controls
    const auto ctrl = [](Qt::Key k) { return QKeyCombination(Qt::ControlModifier, k); };
    QTest::newRow("Ctrl+E exports") << ctrl(Qt::Key_E) << true;
    QTest::newRow("Ctrl+O imports") << ctrl(Qt::Key_O) << true;
    QTest::newRow("Ctrl+F goes to the search box") << ctrl(Qt::Key_F) << false;
    QTest::newRow("F5 refreshes") << QKeyCombination(Qt::Key_F5) << false;
    QTest::newRow("F1 shows the information") << QKeyCombination(Qt::Key_F1) << false;
    QTest::newRow("Ctrl+Q closes") << ctrl(Qt::Key_Q) << true;
    QTest::newRow("Ctrl+W closes") << ctrl(Qt::Key_W) << true;
}

void TstShortcuts::fromEveryControl()
{
    QFETCH(QKeyCombination, keys);
    QFETCH(bool, onDisciplinesPage);
    WindowFixture f;
    QTemporaryDir data;
    CountingFileDialogs files;
    f.catalogue(kDisc, kJournals, kConferences);
    WindowEnvironment env = f.environment();
    env.dataDir = data.filePath(QStringLiteral("ovrika"));
    env.fileDialogs = &files;
    f.window = std::make_unique<TFOvrikaMain>(env);
    TFOvrikaMain &w = *f.window;
    CloseCounter closes;
    w.installEventFilter(&closes);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(f.waitForLoad());
    endPanelAnimations(w);
    QTRY_COMPARE(LabelInfo(w)->text(), QStringLiteral("Pozycji: 4"));

    QSignalSpy refreshes(ButtonRefresh(w), &QToolButton::clicked);
    QSignalSpy infos(ButtonInfo(w), &QToolButton::clicked);
    // What the key has done so far, as the user sees it.
    const auto done = [&] {
        switch (keys.key()) {
        case Qt::Key_E:
            return int(f.saveDialog.captions.size());
        case Qt::Key_O:
            return files.asked;
        case Qt::Key_F5:
            return int(refreshes.size());
        case Qt::Key_F1:
            return int(infos.size());
        case Qt::Key_Q:
        case Qt::Key_W:
            return closes.count;
        default:
            return 0;
        }
    };

    QList<QWidget *> pages{TabItemListaWynik(w)};
    if (onDisciplinesPage) pages << TabItemDyscypliny(w);
    int expected = 0;
    for (QWidget *page : pages) {
        if (page == TabItemDyscypliny(w)) QVERIFY(openDisciplinesPage(w));
        const QList<QWidget *> controls = controlsOf(page);
        QVERIFY(controls.contains(EditSearch(w)) || page != TabItemListaWynik(w));
        QVERIFY(controls.size() >= 4);
        for (QWidget *control : controls) {
            const QByteArray name =
                control->objectName().toUtf8() + " " + control->metaObject()->className();
            control->setFocus(Qt::TabFocusReason);
            QVERIFY2(QTest::qWaitFor([control] { return control->hasFocus(); }), name);
            QTest::keyClick(w.windowHandle(), keys.key(), keys.keyboardModifiers());
            if (keys.key() == Qt::Key_F) {
                QVERIFY2(QTest::qWaitFor([&] { return EditSearch(w)->hasFocus(); }), name);
                continue;
            }
            ++expected;
            QVERIFY2(QTest::qWaitFor([&] { return done() == expected; }), name);
        }
    }
    // The keys left the search box's text alone.
    QCOMPARE(EditSearch(w)->text(), QString());
    w.removeEventFilter(&closes);
}

QTEST_MAIN(TstShortcuts)
#include "tst_shortcuts.moc"
