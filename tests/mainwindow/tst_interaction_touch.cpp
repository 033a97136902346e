// SPDX-License-Identifier: MIT
// The result list under touch and the mouse: double taps, the row under a point, single clicks,
// the tooltip, the search box's menu, and clicks that the window routes to its controls.

#include "tst_interaction.h"

using namespace ovrika;
using namespace ovrika::testing;
using namespace ovrika::testing::interaction;

// ---- result list: taps and clicks ---------------------------------------------------------

void TstInteraction::doubleTap_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("fromRight"); // 0: at x = 100
    QTest::addColumn<QStringList>("copied");
    QTest::addColumn<QStringList>("favourites");
    QTest::newRow("copy") << 1 << 0 << QStringList{kBetaCopy} << QStringList{};
    QTest::newRow("toggle") << 1 << 30 << QStringList{} << QStringList{kBetaKey};
    QTest::newRow("below the last row") << 4 << 0 << QStringList{} << QStringList{};
}

void TstInteraction::doubleTap()
{
    QFETCH(int, row);
    QFETCH(int, fromRight);
    QFETCH(QStringList, copied);
    QFETCH(QStringList, favourites);
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    QCOMPARE(w.resultModel()->rowCount(), 4);
    const int x = fromRight ? ListViewItems(w)->width() - fromRight : 100;
    // Row 4 is the empty space below the last row.
    const QPoint pos = pointInRow(w, 0, x) + QPoint(0, row * ResultItemDelegate::kRowHeight);
    QVERIFY(pos.y() < ListViewItems(w)->viewport()->height());
    doubleTapAt(w, pos);
    // Exactly once: the taps do not also arrive as a mouse double click.
    QCOMPARE(f.clipboard.texts, copied);
    QCOMPARE(w.favourites(), favourites);
}

void TstInteraction::doubleTapLockOut()
{
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    QElapsedTimer clock;
    clock.start();
    doubleTapAt(w, pointInRow(w, 0, 100));
    QCOMPARE(f.clipboard.texts, QStringList{kAlfaCopy});
    QVERIFY(TimerTap(w)->isActive());
    QCOMPARE(TimerTap(w)->interval(), 500);

    QTest::qWait(int(qMax<qint64>(0, 300 - clock.elapsed())));
    doubleTapAt(w, pointInRow(w, 1, 100));
    QCOMPARE(f.clipboard.texts, QStringList{kAlfaCopy});

    QTest::qWait(int(qMax<qint64>(0, 600 - clock.elapsed())));
    doubleTapAt(w, pointInRow(w, 2, 100));
    QCOMPARE(f.clipboard.texts, QStringList({kAlfaCopy, kGammaCopy}));
}

void TstInteraction::rowAtWindowY_data()
{
    QTest::addColumn<int>("scroll");
    QTest::addColumn<int>("belowTop");
    QTest::addColumn<int>("row");
    QTest::newRow("+60") << 0 << 60 << 0; // 0.5 halves to even
    QTest::newRow("+61") << 0 << 61 << 1;
    QTest::newRow("+120") << 0 << 120 << 2; // 1.5 halves to even
    QTest::newRow("+10") << 0 << 10 << 0;
    QTest::newRow("scrolled 30, +30") << 30 << 30 << 0; // 0.5
    QTest::newRow("scrolled 30, +60") << 30 << 60 << 1;
    QTest::newRow("scrolled 30, +90") << 30 << 90 << 2;   // 1.5
    QTest::newRow("scrolled 60, +120") << 60 << 120 << 2; // 2.5
    QTest::newRow("scrolled 90, +40") << 90 << 40 << 2;
}

void TstInteraction::rowAtWindowY()
{
    QFETCH(int, scroll);
    QFETCH(int, belowTop);
    QFETCH(int, row);
    if (!m_longList) {
        m_longList = std::make_unique<WindowFixture>();
        m_longList->catalogue(kDisc, journals(60), kConferences);
        QVERIFY(openReady(*m_longList));
    }
    TFOvrikaMain &w = *m_longList->window;
    QCOMPARE(w.resultModel()->rowCount(), 50);
    ListViewItems(w)->verticalScrollBar()->setValue(scroll);
    QCOMPARE(ListViewItems(w)->verticalScrollBar()->value(), scroll);
    const int listTop = ListViewItems(w)->mapTo(&w, QPoint(0, 0)).y();
    QCOMPARE(w.rowAtWindowY(listTop + belowTop), row);
}

void TstInteraction::doubleTapAtAScrollPosition()
{
    WindowFixture &f = *m_fixture;
    f.catalogue(kDisc, journals(60), kConferences);
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    ListViewItems(w)->verticalScrollBar()->setValue(90);
    // 40 px into the viewport at 90 px scrolled is inside the third row.
    doubleTapAt(w, QPoint(100, 40));
    QCOMPARE(f.clipboard.texts, QStringList{"TYTUŁ 3  1234-5679/"});
}

void TstInteraction::singleClickOnlyRecordsTheRow()
{
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    QWidget *viewport = ListViewItems(w)->viewport();
    const QPoint belowTheRows(100, 4 * ResultItemDelegate::kRowHeight + 20);
    QVERIFY(belowTheRows.y() < viewport->height());
    // Before any row click there is no row to act on.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, belowTheRows);
    QCOMPARE(w.clickedRow(), -1);
    QVERIFY(f.clipboard.texts.isEmpty());
    QVERIFY(w.favourites().isEmpty());
    QVERIFY(!w.animator()->isRunning(CalloutPanelInfo(w), "opacity"));

    QTest::mouseClick(viewport, Qt::LeftButton, {},
                      pointInRow(w, 2, ListViewItems(w)->width() - 20));
    QCOMPARE(w.clickedRow(), 2);
    QVERIFY(w.clickWasOnHeart());
    QVERIFY(f.clipboard.texts.isEmpty());
    QVERIFY(w.favourites().isEmpty());
    // A double click that hits no row acts on the row the last click recorded.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, belowTheRows);
    QCOMPARE(w.favourites(), QStringList{"Czas.(Id.3, Kol.1)"});
}

void TstInteraction::rowToolTip()
{
    WindowFixture &f = *m_fixture;
    // A title that looks like markup, on a journal of the first and the third discipline.
    const QString title = QStringLiteral("<i>Alfa</i> & Beta");
    f.catalogue(kDisc, "1;" + title.toUtf8() + ";1234-5679;2345-678X;;;;100;x;;x\r\n",
                kConferences);
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    QWidget *viewport = ListViewItems(w)->viewport();
    const QPoint at = pointInRow(w, 0, 100);
    QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    const QString tip = QToolTip::text();
    QToolTip::hideText();
    // Shown as rich text in which the title's markup is text.
    QVERIFY(Qt::mightBeRichText(tip));
    QTextDocument shown;
    shown.setHtml(tip);
    const QString text = shown.toPlainText();
    for (const QString &part :
         {title, QStringLiteral("1234-5679"), QStringLiteral("2345-678X"), QStringLiteral("100"),
          QStringLiteral("Matematyka"), QStringLiteral("Chemia")})
        QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" not in: ") + text));
    QVERIFY(!text.contains(QStringLiteral("Fizyka")));
}

void TstInteraction::searchContextMenu()
{
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    EditSearch(w)->setText(QStringLiteral("alfa beta"));
    const QStringList expected{"Cofnij", "Ponów", "|", "Wytnij",          "Kopiuj",
                               "Wklej",  "Usuń",  "|", "Zaznacz wszystko"};
    {
        std::unique_ptr<QMenu> menu(EditSearch(w)->createPolishContextMenu());
        QStringList texts;
        for (QAction *action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
        if (texts.size() > expected.size())
            qInfo() << "further entries:" << texts.mid(expected.size());
        QCOMPARE(texts.mid(0, expected.size()), expected);
    }

    // The entries act by their place in the menu, whatever they are called.
    auto trigger = [&w, &expected](const char *entry) {
        std::unique_ptr<QMenu> menu(EditSearch(w)->createPolishContextMenu());
        QAction *action = menu->actions().value(expected.indexOf(QString::fromUtf8(entry)));
        QVERIFY2(action && action->isEnabled(), entry);
        action->trigger();
    };
    trigger("Zaznacz wszystko");
    if (QTest::currentTestFailed()) return;
    QCOMPARE(EditSearch(w)->selectedText(), "alfa beta");
    EditSearch(w)->setSelection(0, 5);
    trigger("Usuń");
    if (QTest::currentTestFailed()) return;
    QCOMPARE(EditSearch(w)->text(), "beta");
}

void TstInteraction::controlsTakeClicksThroughTheWindow_data()
{
    QTest::addColumn<QString>("control");
    for (const char *name : {"ButtonRefresh", "ButtonDyscypliny", "ListViewItems", "ComboBoxTyp",
                             "ComboBoxSort", "ComboBoxOvrOd", "LabelInfo", "ComboBoxOvrDo",
                             "EditSearch", "ButtonClearEditSearch", "LayoutMini"})
        QTest::newRow(name) << name;
}

// The other tests hand their clicks to the control itself; here the window finds the control
// under the pointer, as it does for the user.
void TstInteraction::controlsTakeClicksThroughTheWindow()
{
    QFETCH(QString, control);
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    auto *target = w.findChild<QWidget *>(control);
    QVERIFY(target);
    if (target == ListViewItems(w)) target = ListViewItems(w)->viewport();
    if (target == LayoutMini(w)) {
        // The collapsed bar takes clicks once the panel has been collapsed.
        QTest::mouseClick(LabelInfo(w), Qt::LeftButton);
        endPanelAnimations(w);
        QTRY_COMPARE(LayoutFiltersOuter(w)->height(), 50);
        QVERIFY(LayoutMini(w)->hitTest());
    }
    PressCounter counter;
    target->installEventFilter(&counter);
    const QPoint at = target->mapTo(&w, QPoint(target->width() / 2, target->height() / 2));
    QTest::mousePress(w.windowHandle(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(w.windowHandle(), Qt::LeftButton, {}, at);
    QCOMPARE(counter.presses, 1);
}

void TstInteraction::cleanupTestCase()
{
    if (m_longList) m_longList->close();
    m_longList.reset();
}
