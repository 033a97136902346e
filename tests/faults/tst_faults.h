// SPDX-License-Identifier: MIT
#pragma once

// The window against what goes wrong around it: missing or odd user folders and files, limits
// on writing, a second window, kills, odd catalogue and style files, closing during a large
// load, and a long soak of random operations. The test class and the helpers its files share;
// the tests themselves are in tst_faults*.cpp by theme.

#include "../common/referencefilter.h"
#include "../mainwindow/windowfixture.h"

#include "catalogue/memtable.h"
#include "catalogue/reader.h"
#include "mainwindow/calloutpanel.h"
#include "mainwindow/clickablelabel.h"
#include "mainwindow/disciplineitemdelegate.h"
#include "mainwindow/disciplineslistview.h"
#include "mainwindow/disciplinesmodel.h"
#include "mainwindow/panelwidget.h"
#include "mainwindow/pieshape.h"
#include "mainwindow/services.h"
#include "mainwindow/slidingpages.h"
#include "mainwindow/switchbutton.h"
#include "userstate/listfile.h"
#include "userstate/userfiles.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

namespace ovrika::testing::faults {

inline QStringList listA()
{
    QStringList a;
    for (int i = 0; i < 3000; ++i)
        a << QStringLiteral("Czas.(Id.%1, Kol.1)").arg(i);
    return a;
}

inline QStringList listB()
{
    QStringList b;
    for (int i = 0; i < 1000; ++i)
        b << QStringLiteral("Konf.(Lp.%1)").arg(i);
    return b;
}

// A catalogue with enough variety for random filters: three disciplines, mixed titles,
// second titles, ISSNs, conferences.
inline void writeSoakCatalogue(WindowFixture &f, quint32 seed)
{
    QRandomGenerator rng(seed);
    static const char *words[] = {"ACTA",     "Przegląd", "Łódzkie",  "Studia",
                                  "JOURNAL",  "of",       "Historii", "Ładu",
                                  "Polonica", "SCIENCE",  "zoo",      "Kol.2"};
    QByteArray j;
    for (int i = 1; i <= 2000; ++i) {
        QByteArray title;
        for (int w = 0, n = 1 + int(rng.bounded(4)); w < n; ++w)
            title += QByteArray(words[rng.bounded(12)]) + ' ';
        title += QByteArray::number(i);
        const int points[] = {20, 40, 70, 100, 140, 200};
        QByteArray second = rng.bounded(2) ? "Second " + QByteArray::number(i) : QByteArray();
        j += QByteArray::number(i) + ';' + title + ";1234-567" + QByteArray::number(i % 10) + ";;" +
             second + ";;;" + QByteArray::number(points[rng.bounded(6)]);
        for (int d = 0; d < 3; ++d)
            j += rng.bounded(3) == 0 ? ";x" : ";";
        j += "\r\n";
    }
    QByteArray k;
    for (int i = 1; i <= 200; ++i)
        k += QByteArray::number(i) + ";Konferencja " + QByteArray::number(i) + ';' +
             QByteArray::number(rng.bounded(2) ? 70 : 140) + (rng.bounded(2) ? ";x;" : ";;x") +
             "\r\n";
    f.catalogue("Matematyka;101\r\nFizyka;102\r\nInformatyka;203\r\n", j, k);
}

// The accepted rows in the order of the sort box: by points, rising or falling, rows of equal
// points in load order.
inline std::vector<quint32> referenceOrder(std::vector<quint32> accepted,
                                           const std::vector<ReferenceRow> &rows, int sortPosition)
{
    if (sortPosition == 0) return accepted;
    std::stable_sort(accepted.begin(), accepted.end(), [&](quint32 a, quint32 b) {
        return sortPosition == 1 ? rows[a].points < rows[b].points
                                 : rows[a].points > rows[b].points;
    });
    return accepted;
}

} // namespace ovrika::testing::faults

class TstFaults : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void missingDocumentsFolder();
    void documentsFolderThatCannotBeMadeIsReportedOnce();
    void userFileReplacedByFolder();
    void writesUnderAFileSizeLimit_data();
    void writesUnderAFileSizeLimit();
    void twoWindowsKeepEachOthersChanges();
    void killedWhileRewritingFavourites();
    void markupFromFilesIsShownAsText();
    void styleFilesThatAreNotRegularFiles();
    void oddCatalogueFiles_data();
    void oddCatalogueFiles();
    void closingAtManyMomentsOfALargeLoad();
    void soak();

private:
    QTemporaryDir m_large;
};
