// SPDX-License-Identifier: MIT
// What the user waits for on the UI thread, on the real window: a refresh (DoRefreshData: the
// index, the filter pass, the first page, the list's reset and the labels) and a scroll to the
// end of the list that brings the next page. Everything else the window does (the load thread,
// painting) is left out; each of these has to fit in one 60 Hz frame.
//
// The window runs on the offscreen platform with temporary Documents and program folders; the
// program folder gets a copy of the generated catalogue, and the load runs to its end before
// anything is timed.
//
//   ovrika_bench_window [--scales=10] [benchmark flags]

#include "benchsupport.h"

#include "catalogue/paging.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/resultitemdelegate.h"
#include "mainwindow/resultlistmodel.h"
#include "mainwindow/resultlistview.h"
#include "mainwindow/searchbox.h"
#include "tests/mainwindow/windowcontrols.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <memory>

using namespace ovrika;

namespace {

class QuietDialogs : public DialogService
{
public:
    void showMessage(QWidget *, const QString &text) override
    {
        std::fprintf(stderr, "window message: %s\n", qPrintable(text));
    }
    bool confirm(QWidget *, const QString &) override { return false; }
};

// Lets the event loop run for a while: timers, layouts and the load thread's calls.
void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    } while (t.elapsed() < ms);
}

struct Session
{
    int scale = 10;
    QTemporaryDir docs;
    QTemporaryDir program;
    QuietDialogs dialogs;
    std::unique_ptr<TFOvrikaMain> window;
    // Wall time from the start timer's tick to the first page painted, in this fresh process.
    double firstPageMs = -1;

    bool open()
    {
        const QString source = bench::catalogueDir(scale);
        if (!bench::hasCatalogue(source) || !docs.isValid() || !program.isValid()) {
            std::fprintf(stderr, "no generated catalogue in %s\n", qPrintable(source));
            return false;
        }
        for (const char *name : {"dyscypliny.dat", "czasopisma.dat", "konferencje.dat"}) {
            const QString file = QString::fromLatin1(name);
            QFile::copy(QDir(source).filePath(file), program.filePath(file));
        }
        WindowEnvironment env;
        env.documentsDir = docs.path();
        env.programDir = program.path();
        env.dialogs = &dialogs;
        env.cacheTarget = docs.filePath(QStringLiteral("baza.adb"));
        window = std::make_unique<TFOvrikaMain>(env);
        // The window's own handler of the tick runs first and only starts the loading thread.
        QElapsedTimer sinceTick;
        QObject::connect(TimerStart(window), &QTimer::timeout, [&sinceTick] {
            if (!sinceTick.isValid()) sinceTick.start();
        });
        QObject::connect(window.get(), &TFOvrikaMain::loadFinished, [this, &sinceTick] {
            window->repaint(); // the first page, painted now rather than at the next event
            if (sinceTick.isValid()) firstPageMs = double(sinceTick.nsecsElapsed()) / 1e6;
        });
        window->show();
        QElapsedTimer t;
        t.start();
        while ((window->isLoading() || TimerStart(window)->isActive()) && t.elapsed() < 600000)
            settle(20);
        if (window->isLoading()) {
            std::fprintf(stderr, "the catalogue did not load\n");
            return false;
        }
        settle(200);
        std::fprintf(
            stderr, "scale %d: %lld rows loaded in the window, first page %.0f ms after the tick\n",
            scale, static_cast<long long>(window->sourceTable().rowCount()), firstPageMs);
        return true;
    }

    // Puts the controls into a state and lets the window's own refresh for it run, so that the
    // timed calls start from a settled window.
    void setState(int type, int sort, const QString &search)
    {
        TFOvrikaMain &w = *window;
        ComboBoxTyp(w)->setCurrentIndex(type);
        ComboBoxSort(w)->setCurrentIndex(sort);
        EditSearch(w)->setText(search);
        settle(400);
        TimerTyping(w)->stop();
        TimerRefresh(w)->stop();
    }

    // Forgets the cached sort orders, as a fresh load does: the next sorted refresh sorts.
    void dropSortOrders()
    {
        MemTable &source = window->sourceTable();
        source.setIndexFieldNames(QString());
        MemTable parked;
        source.swapRows(parked);
        source.swapRows(parked);
    }

    // Refreshes to the first page and brings the list into the state a user scrolling down sees.
    void toFirstPage()
    {
        window->DoRefreshData();
        QCoreApplication::processEvents();
        ListViewItems(window)->doItemsLayout();
    }
};

void registerSession(Session &s)
{
    // Built piece by piece: g++ 12 warns falsely (-Wrestrict) about "literal" + std::string.
    std::string p = std::to_string(s.scale);
    p.insert(p.begin(), 's');
    p += "/ui/";
    TFOvrikaMain &w = *s.window;

    struct RefreshCase
    {
        const char *id;
        int type;
        int sort;
        const char *search;
    };
    static const RefreshCase cases[] = {
        {"refresh_all", TypeAll, 0, ""},
        {"refresh_sort_desc", TypeAll, 2, ""},
        {"refresh_journals_asc", TypeJournals, 1, ""},
        {"refresh_search_3", TypeAll, 0, "pol"},
        {"refresh_search_issn", TypeAll, 0, "issn"},   // an ISSN of the middle row, below
        {"refresh_favourites", TypeFavourites, 0, ""}, // 500 favourites, below
    };
    // What a user who copied an ISSN, or who kept many favourites, refreshes to.
    const MemTable &source = w.sourceTable();
    QString issn;
    for (qsizetype r = source.rowCount() / 2; r < source.rowCount() && issn.isEmpty(); ++r)
        issn = source.textValue(r, Field::ISSN).toString();
    QStringList favourites;
    for (int i = 0; i < 500; ++i) {
        const qsizetype r = qsizetype((quint64(i) * 2654435761u) % quint64(source.rowCount()));
        favourites << favouriteKey(source.detail(r)).toString();
    }
    w.setFavourites(favourites);
    for (const RefreshCase &c : cases) {
        bench::configure(benchmark::RegisterBenchmark(
            (p + c.id).c_str(), [&s, &w, c, issn](benchmark::State &st) {
                const QString search = QString::fromLatin1(c.search);
                s.setState(c.type, c.sort, search == u"issn" ? issn : search);
                for (auto _ : st)
                    w.DoRefreshData();
                st.counters["visible"] = double(w.sourceTable().visibleCount());
            }));
    }
    // Measured once, by open(): a fresh process loads only once. The figure is a counter.
    benchmark::RegisterBenchmark((p + "first_page_wall").c_str(), [&s](benchmark::State &st) {
        for (auto _ : st)
            benchmark::DoNotOptimize(s.firstPageMs);
        st.counters["wall_ms"] = s.firstPageMs;
    })->Iterations(1);
    // The first sorted refresh after a load pays for the sort itself.
    bench::configure(benchmark::RegisterBenchmark((p + "refresh_first_sort_desc").c_str(),
                                                  [&s, &w](benchmark::State &st) {
                                                      s.setState(TypeAll, 2, QString());
                                                      for (auto _ : st) {
                                                          st.PauseTiming();
                                                          s.dropSortOrders();
                                                          st.ResumeTiming();
                                                          w.DoRefreshData();
                                                      }
                                                  }));
    // The next page, as the scroll handler asks for it.
    bench::configure(
        benchmark::RegisterBenchmark((p + "transfer_next_page").c_str(), [&s, &w](
                                                                             benchmark::State &st) {
            s.setState(TypeAll, 0, QString());
            for (auto _ : st) {
                st.PauseTiming();
                s.toFirstPage();
                st.ResumeTiming();
                benchmark::DoNotOptimize(w.TransferData());
            }
        })->Iterations(200));
    // The whole scroll: the scroll bar reaches its end, the handler sees the last row at the
    // bottom, transfers the next page and lays the list out again.
    bench::configure(
        benchmark::RegisterBenchmark((p + "scroll_to_end").c_str(), [&s, &w](benchmark::State &st) {
            s.setState(TypeAll, 0, QString());
            int rowsAfter = 0;
            for (auto _ : st) {
                st.PauseTiming();
                s.toFirstPage();
                QScrollBar *bar = ListViewItems(w)->verticalScrollBar();
                st.ResumeTiming();
                bar->setValue(bar->maximum());
                st.PauseTiming();
                rowsAfter = w.resultModel()->rowCount();
                st.ResumeTiming();
            }
            if (rowsAfter != 2 * kPageSize)
                st.SkipWithError("the scroll did not bring the next page");
        })->Iterations(200));
}

} // namespace

int main(int argc, char **argv)
{
    // The window is measured where it matters most: on the large catalogue.
    const std::vector<int> scales = bench::takeScalesArgument(argc, argv, {10});
    benchmark::Initialize(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<std::unique_ptr<Session>> sessions;
    for (const int scale : scales) {
        auto s = std::make_unique<Session>();
        s->scale = scale;
        if (!s->open()) return 1;
        registerSession(*s);
        sessions.push_back(std::move(s));
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto &s : sessions)
        s->window->close();
    return 0;
}
