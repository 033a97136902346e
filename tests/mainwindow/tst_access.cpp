// SPDX-License-Identifier: MIT
// What a screen reader announces and what the keyboard alone can do, on the real window on the
// offscreen platform, through Qt's accessibility interfaces and real key events.

#include "smallcatalogue.h"

#include "mainwindow/calloutpanel.h"
#include "mainwindow/clickablelabel.h"
#include "mainwindow/disciplineslistview.h"
#include "mainwindow/disciplinesmodel.h"
#include "mainwindow/panelwidget.h"
#include "mainwindow/slidingpages.h"
#include "mainwindow/switchbutton.h"
#include "mainwindow/windowhelp.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QShortcut>
#include <QToolButton>

using namespace ovrika;
using namespace ovrika::testing;

namespace {

// An object without an accessible interface gives a marker text instead of a null pointer, so the
// comparison in the calling test fails with a readable value.
QString nameOf(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

// Asks for the row the way an assistive client does, through the list's table interface at column
// 0, and not through the model. Each step that can come back null has its own marker text, so a
// failed comparison tells which one was absent. Relies on init() having switched accessibility on.
QString rowName(QAbstractItemView *list, int row)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(list);
    if (!iface || !iface->tableInterface()) return QStringLiteral("<no table>");
    QAccessibleInterface *cell = iface->tableInterface()->cellAt(row, 0);
    return cell ? cell->text(QAccessible::Name) : QStringLiteral("<no cell>");
}

// Sets the focus with the reason a Tab press would carry, without pressing Tab, so the tab order
// plays no part. A widget has the focus only while its window is active, which may come a moment
// later; hence the wait, and false when it runs out.
bool focusWithTab(QWidget *target)
{
    target->setFocus(Qt::TabFocusReason);
    return QTest::qWaitFor([target] { return target->hasFocus(); });
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and, where a _data function supplies
// rows, around each row, so no window or user file carries over from one case to the next.
class TstAccess : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void labelsAnnounceTheirText_data();
    void labelsAnnounceTheirText();
    void boxesNamedByTheirLabels_data();
    void boxesNamedByTheirLabels();
    void rowsAnnounceTheirState();
    void emptyListPaintedDuringTheLoad();

    void countLabelCollapsesAndExpands_data();
    void countLabelCollapsesAndExpands();
    void rowKeys_data();
    void rowKeys();
    void currentRowMarker_data();
    void currentRowMarker();
    void returnPressesToolButtons();
    void helpNamesEveryShortcutAndMenuCommand();

private:
    // Set by init() and released by cleanup(), so a test function can dereference it without a
    // check.
    std::unique_ptr<WindowFixture> m_fixture;
};

void TstAccess::init()
{
    // Item views make their rows' interfaces only for an active accessibility client.
    QAccessible::setActive(true);
    // The catalogue is written but no window is opened yet: tests first add or remove files that
    // the load is to find, as rowsAnnounceTheirState() does with the favourites.
    m_fixture = std::make_unique<WindowFixture>();
    m_fixture->catalogue(kDisc, kJournals, kConferences);
}

void TstAccess::cleanup()
{
    // This also runs when a failed check has returned early from the test, so the window is closed
    // on that path too.
    m_fixture->close();
    m_fixture.reset();
}

// ---- screen readers -----------------------------------------------------------------------

void TstAccess::labelsAnnounceTheirText_data()
{
    // The expected texts are those right after the load: three journals and one conference make 4,
    // and the button shows "(*)" until a discipline is checked.
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("shown");
    QTest::newRow("count") << "LabelInfo"
                           << "Pozycji: 4";
    QTest::newRow("collapsed count") << "LabelInfoMini"
                                     << "Pozycji: 4";
    QTest::newRow("header") << "ToolBarLabel"
                            << "Ovrika";
    QTest::newRow("and/or") << "LabelAndOr"
                            << "OR";
    QTest::newRow("disciplines button") << "ButtonDyscypliny"
                                        << "(*) dyscypliny";
}

void TstAccess::labelsAnnounceTheirText()
{
    QFETCH(QString, objectName);
    QFETCH(QString, shown);
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    // Looked up by object name and held as a plain QWidget, because the data rows mix labels and a
    // tool button.
    QWidget *widget = w.findChild<QWidget *>(objectName);
    QVERIFY(widget);
    QCOMPARE(nameOf(widget), shown);

    // The names follow the texts: a checked discipline and the AND switch change both.
    QVERIFY(openDisciplinesPage(w));
    // An item view takes its mouse events on the viewport, and visualRect() is in viewport
    // coordinates too. The click on row 0 checks one discipline, which is the 1 expected on the
    // button below.
    QTest::mouseClick(ListViewDyscypliny(w)->viewport(), Qt::LeftButton, {},
                      ListViewDyscypliny(w)->visualRect(w.disciplinesModel()->index(0)).center());
    QTest::mouseClick(SwitchAndOr(w), Qt::LeftButton);
    QTRY_COMPARE(LabelAndOr(w)->text(), "AND");
    QTest::mouseClick(ButtonWroc(w), Qt::LeftButton);
    QTRY_COMPARE(ButtonDyscypliny(w)->text(), "(1) dyscypliny");
    // Going back to the results can put the waiting text into the count label for a while.
    // Comparing once no load runs keeps the text and the name from being read on either side of a
    // change.
    QTRY_VERIFY(!w.isLoading());
    // Compares with the text the widget shows now, so one check serves a count, a switch label and
    // a button alike. A new data row must name a QLabel or a QToolButton: for another type the
    // second cast gives null.
    const QString now = qobject_cast<QLabel *>(widget)
                            ? qobject_cast<QLabel *>(widget)->text()
                            : qobject_cast<QToolButton *>(widget)->text();
    QCOMPARE(nameOf(widget), now);
}

void TstAccess::boxesNamedByTheirLabels_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("name");
    QTest::newRow("type") << "ComboBoxTyp"
                          << "Typ pozycji";
    QTest::newRow("sort") << "ComboBoxSort"
                          << "Sortowanie";
}

// Qt announces a combo box on Linux by its current item and gives its name through the
// "labelled by" relation, which AT-SPI exports.
void TstAccess::boxesNamedByTheirLabels()
{
    QFETCH(QString, objectName);
    QFETCH(QString, name);
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    QAccessibleInterface *box =
        QAccessible::queryAccessibleInterface(f.window->findChild<QComboBox *>(objectName));
    QVERIFY(box);
    // Collects the names of all the objects related to the box as labels. Comparing the whole list
    // fails on a missing label and also on a second one.
    QStringList labels;
    for (const auto &relation : box->relations(QAccessible::Label))
        labels << relation.first->text(QAccessible::Name);
    QCOMPARE(labels, QStringList{name});
}

void TstAccess::rowsAnnounceTheirState()
{
    WindowFixture &f = *m_fixture;
    // Written before the window opens, so that the load finds it: one key, Alfa's, which makes row
    // 0 a favourite and leaves row 1 without one.
    writeFile(f.doc("ovrika_fav20.dat"), kBom + kAlfaKey.toUtf8() + "\r\n");
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    // The details part is taken from the model, so the test fixes the order and the separators of
    // the announced parts without repeating how the details are worded.
    auto details = [&w](int row) {
        return w.resultModel()->index(row).data(ResultListModel::DetailsRole).toString();
    };
    // With empty details the expected name below would merely hold an empty part between two
    // commas, and the comparison would say little.
    QVERIFY(!details(0).isEmpty());
    // Points, title, details, then the favourite mark. Beta, in the next check, is no favourite
    // and so ends after its details, without a trailing comma.
    QCOMPARE(rowName(ListViewItems(w), 0), "100 pkt, Alfa Journal, " + details(0) + ", ulubione");
    QCOMPARE(rowName(ListViewItems(w), 1), "40 pkt, Beta Review, " + details(1));

    // Read before the key presses, so the suffix in the last check is known to come from Space:
    // Down goes to row 1, discipline 102, and Space checks it.
    QCOMPARE(rowName(ListViewDyscypliny(w), 1), "Fizyka (102)");
    QVERIFY(openDisciplinesPage(w));
    QVERIFY(focusWithTab(ListViewDyscypliny(w)));
    QTest::keyClick(ListViewDyscypliny(w), Qt::Key_Down);
    QTest::keyClick(ListViewDyscypliny(w), Qt::Key_Space);
    QCOMPARE(rowName(ListViewDyscypliny(w), 1), "Fizyka (102), zaznaczona");
}

// The list keeps its rows and layout back while the catalogue loads, but is painted, empty.
void TstAccess::emptyListPaintedDuringTheLoad()
{
    WindowFixture &f = *m_fixture;
    // Replaces the catalogue from init(). The conferences file is then removed, because its
    // absence is what makes the load call showMessage() and so run the callback below.
    f.catalogue(kDisc, journals(2000), QByteArray());
    QFile::remove(f.prog("konferencje.dat"));
    QImage during;
    bool updating = false;
    // The missing conferences file's message comes while the load is under way.
    f.dialogs.onMessage = [&](const QString &) {
        // Goes through f.window because the callback may run before open() has returned and w is
        // bound. The flag shows that the picture was taken while the rows were held back.
        updating = ListViewItems(f.window)->inUpdate();
        during = ListViewItems(f.window)->grab().toImage();
    };
    TFOvrikaMain &w = f.open();
    QVERIFY(f.waitForLoad());
    // Both values are set in the callback alone, so a load that shows no message fails here and
    // does not slip through with nothing tested.
    QVERIFY(updating);
    QVERIFY(!during.isNull());
    // The loaded list's empty part below its few rows shows the look's background.
    const QRect inner = ListViewItems(w)->viewport()->geometry().adjusted(2, 2, -2, -2);
    const QImage after = ListViewItems(w)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb background = after.pixel(inner.center().x(), inner.bottom());
    // If the reference colour were black, a picture that was never painted could match it.
    QVERIFY(background != qRgb(0, 0, 0));
    const QImage image = during.convertToFormat(QImage::Format_RGB32);
    // The count must equal the whole area, so a single pixel of a row, a text or an unpainted
    // patch makes the test fail.
    QCOMPARE(countColour(image, inner, background), inner.width() * inner.height());
}

// ---- the keyboard -------------------------------------------------------------------------

void TstAccess::countLabelCollapsesAndExpands_data()
{
    // The same key is used in both directions: on LabelInfo to collapse the panel and on
    // LabelInfoMini to expand it.
    QTest::addColumn<int>("key");
    QTest::newRow("space") << int(Qt::Key_Space);
    QTest::newRow("return") << int(Qt::Key_Return);
}

void TstAccess::countLabelCollapsesAndExpands()
{
    QFETCH(int, key);
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    QVERIFY(focusWithTab(LabelInfo(w)));
    QTest::keyClick(LabelInfo(w), Qt::Key(key));
    // 50 is the collapsed height and 150, further down, the expanded one. The height is waited
    // for, as it need not change within the key press.
    QTRY_COMPARE(LayoutFiltersOuter(w)->height(), 50);
    // The focus left the hidden panel for the collapsed bar, and Tab never goes back in.
    QVERIFY(LabelInfoMini(w)->hasFocus());
    for (int i = 0; i < 20; ++i) {
        // Each press goes to the widget that holds the focus at that moment, since the press
        // before it has moved the focus on. The null check below also protects the next round.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QVERIFY2(!LayoutFilters(w)->isAncestorOf(focus), qPrintable(focus->objectName()));
    }
    QVERIFY(focusWithTab(LabelInfoMini(w)));
    QTest::keyClick(LabelInfoMini(w), Qt::Key(key));
    QTRY_COMPARE(LayoutFiltersOuter(w)->height(), 150);
    QVERIFY(LabelInfo(w)->hasFocus());
    // The expanded panel must take keys again: one Down press in the type box has to arrive and
    // leave it at index 3.
    QVERIFY(focusWithTab(ComboBoxTyp(w)));
    QTest::keyClick(ComboBoxTyp(w), Qt::Key_Down);
    QCOMPARE(ComboBoxTyp(w)->currentIndex(), 3);
}

void TstAccess::rowKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QStringList>("favourites");
    // Beta has no ISSNs, so nothing but the separators follows its title in the copied text.
    const QString beta = QStringLiteral("Beta Review  /");
    QTest::newRow("return copies") << int(Qt::Key_Return) << 0 << beta << QStringList();
    QTest::newRow("ctrl+c copies")
        << int(Qt::Key_C) << int(Qt::ControlModifier) << beta << QStringList();
    QTest::newRow("space toggles the heart")
        << int(Qt::Key_Space) << 0 << QString() << QStringList{kBetaKey};
}

void TstAccess::rowKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, copied);
    QFETCH(QStringList, favourites);
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    QVERIFY(focusWithTab(ListViewItems(w)));
    QCOMPARE(ListViewItems(w)->currentIndex().row(), 0);
    // Down goes from Alfa to Beta, so the key under test acts on a row that the user chose and not
    // on the one that is current by default.
    QTest::keyClick(ListViewItems(w), Qt::Key_Down);
    QCOMPARE(ListViewItems(w)->currentIndex().row(), 1);
    QTest::keyClick(ListViewItems(w), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Clipboard and favourites are both compared for each data row: copying must leave the
    // favourites alone, and Space must put nothing on the clipboard.
    QCOMPARE(f.clipboard.texts, copied.isEmpty() ? QStringList() : QStringList{copied});
    QCOMPARE(w.favourites(), favourites);
    if (!copied.isEmpty()) {
        QCOMPARE(LabelCallout(w)->text(), "skopiowane do schowka: " + copied);
        // The callout's text is there as soon as the key is handled, while its opacity may rise
        // later, so only the opacity is waited for.
        QTRY_VERIFY(CalloutPanelInfo(w)->opacity() > 0.0);
    }
}

void TstAccess::currentRowMarker_data()
{
    QTest::addColumn<bool>("disciplines");
    QTest::newRow("results") << false;
    QTest::newRow("disciplines") << true;
}

void TstAccess::currentRowMarker()
{
    QFETCH(bool, disciplines);
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    if (disciplines) QVERIFY(openDisciplinesPage(w));
    // Both lists go through their common base class, so the same steps serve either page. The
    // casts give the two branches of the conditional one type.
    QAbstractItemView *list = disciplines ? static_cast<QAbstractItemView *>(ListViewDyscypliny(w))
                                          : static_cast<QAbstractItemView *>(ListViewItems(w));
    const QRgb marker = list->palette().color(QPalette::Highlight).rgb();
    // Takes a new picture of row 1 at each call and counts the pixels of exactly the highlight
    // colour. RGB32 pixels read back as fully opaque, as QColor::rgb() is, so the two values can
    // be compared directly.
    auto markerPixels = [&] {
        const QRect row = list->visualRect(list->model()->index(1, 0));
        const QImage image =
            list->viewport()->grab(row).toImage().convertToFormat(QImage::Format_RGB32);
        return countColour(image, image.rect(), marker);
    };
    // Zero at the start shows that the row does not use this colour otherwise, so what is counted
    // later belongs to the marker.
    QCOMPARE(markerPixels(), 0);
    QVERIFY(focusWithTab(list));
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentIndex().row(), 1);
    // More than two full row widths are asked for. In a row 500 pixels wide, lines one pixel thick
    // along the top and bottom give at most 1000, which is not enough; a frame with sides passes.
    QTRY_VERIFY(markerPixels() > 2 * list->visualRect(list->currentIndex()).width());
}

void TstAccess::returnPressesToolButtons()
{
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    QVERIFY(focusWithTab(ButtonDyscypliny(w)));
    QTest::keyClick(ButtonDyscypliny(w), Qt::Key_Return);
    // The page index alone is not enough: the slide must have ended too, so that the focus is next
    // given to a button on a page at rest.
    QTRY_VERIFY(TabControlMain(w)->currentIndex() == 1 && !TabControlMain(w)->isSliding());
    QVERIFY(focusWithTab(ButtonWroc(w)));
    QTest::keyClick(ButtonWroc(w), Qt::Key_Return);
    QTRY_VERIFY(TabControlMain(w)->currentIndex() == 0 && !TabControlMain(w)->isSliding());
}

// `ovrika --help`, and so the manual page, names every key the window registers and every
// command of its menu: a shortcut or a command added without a line there fails here.
void TstAccess::helpNamesEveryShortcutAndMenuCommand()
{
    TFOvrikaMain &w = m_fixture->open();
    const QString help = QString::fromUtf8(windowHelpText());
    // Shortcuts live in several places. findChildren() finds actions owned by the window or its
    // descendants, w.actions() also lists added actions owned elsewhere, and QShortcut objects and
    // button shortcuts are neither. A key found twice is just looked up twice.
    QList<QKeySequence> keys;
    for (const QAction *a : w.findChildren<QAction *>())
        keys += a->shortcuts();
    for (const QAction *a : w.actions())
        keys += a->shortcuts();
    for (const QShortcut *s : w.findChildren<QShortcut *>())
        keys += s->keys();
    for (const QAbstractButton *b : w.findChildren<QAbstractButton *>())
        if (!b->shortcut().isEmpty()) keys << b->shortcut();
    QVERIFY(keys.size() >= 7); // Ctrl+O, Ctrl+E, Ctrl+F, F5, F1, Ctrl+Q and Ctrl+W at least
    for (const QKeySequence &k : std::as_const(keys)) {
        const QString text = k.toString(QKeySequence::PortableText);
        // The key has to stand alone, between white space, commas, parentheses or the ends of the
        // text: "F12" does not count as naming F1. escape() keeps the plus sign of "Ctrl+O" from
        // acting as a quantifier.
        const QRegularExpression named(
            QStringLiteral("(^|[\\s,(])%1([\\s,)]|$)").arg(QRegularExpression::escape(text)));
        QVERIFY2(help.contains(named), qPrintable(text));
    }
    const QList<QAction *> commands = MenuMain(w)->actions();
    QVERIFY(!commands.isEmpty());
    for (const QAction *a : commands) {
        if (a->isSeparator()) continue;
        // The menu text is brought to the form the help uses: "&Wczytaj wykaz…" would become
        // "Wczytaj wykaz...". text() returns a copy, so the action itself stays as it is.
        const QString text = a->text().remove(u'&').replace(u'…', QStringLiteral("..."));
        // The line break, the two spaces before and the one after mean that the command must open
        // a line of its own; a mention inside a sentence does not pass.
        QVERIFY2(help.contains(QStringLiteral("\n  %1 ").arg(text)), qPrintable(text));
    }
}

QTEST_MAIN(TstAccess)
#include "tst_access.moc"
