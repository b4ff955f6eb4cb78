// Figures for the explorer on large folders: a file list showing a folder of
// 1,000 to 10,000 web files, and a directory list showing one of as many
// subdirectories. Each reports how long the call that shows the folder takes,
// the longest the event loop was held up until every row was there (the
// window cannot answer for that long), and the time until then.
// Runs offscreen unless QT_QPA_PLATFORM says otherwise.
#include "BenchmarkRun.h"

#include <controls/DirectoryListBox.h>
#include <controls/FileListBox.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

enum class Entry { File, Folder };

// A folder of `count` entries, made once per size and kind.
QString largeFolder(int count, Entry entry)
{
    static std::map<std::pair<int, Entry>, std::unique_ptr<QTemporaryDir>> folders;
    auto &folder = folders[{count, entry}];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        const QDir dir(folder->path());
        for (int i = 0; i < count; ++i) {
            const QString name = u"page%1"_s.arg(i, 5, 10, QLatin1Char('0'));
            if (entry == Entry::Folder)
                dir.mkdir(name);
            else
                QFile(dir.filePath(name + u".htm"_s)).open(QIODevice::WriteOnly);
        }
    }
    return folder->path();
}

struct Figures {
    double callMs = 0;
    double longestPauseMs = 0;
    double listedMs = 0;
};

// Shows the folder, then turns the event loop until `listed` says so,
// timing every turn.
Figures measure(const std::function<void()> &show, const std::function<bool()> &listed)
{
    Figures figures;
    QElapsedTimer clock;
    clock.start();
    show();
    figures.callMs = clock.nsecsElapsed() / 1e6;

    QEventLoop loop;
    QTimer probe;
    probe.setInterval(0);
    qint64 lastTurn = clock.nsecsElapsed();
    QObject::connect(&probe, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        figures.longestPauseMs = std::max(figures.longestPauseMs, (now - lastTurn) / 1e6);
        lastTurn = now;
        if (listed()) {
            figures.listedMs = now / 1e6;
            loop.quit();
        }
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    probe.start();
    loop.exec();
    return figures;
}

void report(benchmark::State &state, const Figures &figures)
{
    state.counters["call_ms"] = figures.callMs;
    state.counters["longest_pause_ms"] = figures.longestPauseMs;
    state.counters["listed_ms"] = figures.listedMs;
}

void fileListOfLargeFolder(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QString folder = largeFolder(count, Entry::File);
    for (auto _ : state) {
        FileListBox list;
        list.setMask(u"*.htm;*.html;*.shtml;*.js;*.css"_s);
        list.resize(200, 600);
        list.show();
        const Figures figures = measure([&] { list.setDirectory(folder); },
                                        [&] { return list.model()->rowCount(list.rootIndex()) == count; });
        if (figures.listedMs == 0)
            state.SkipWithError("the folder was not listed");
        report(state, figures);
    }
}

void directoryListOfLargeFolder(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QString folder = largeFolder(count, Entry::Folder);
    const int levels = int(QDir::cleanPath(folder).count(QLatin1Char('/'))) + 1;
    for (auto _ : state) {
        DirectoryListBox list;
        list.resize(200, 600);
        list.show();
        const Figures figures = measure([&] { list.setDirectory(folder); },
                                        [&] { return list.count() == levels + count; });
        if (figures.listedMs == 0)
            state.SkipWithError("the folder was not listed");
        report(state, figures);
    }
}

} // namespace

BENCHMARK(fileListOfLargeFolder)->Arg(1'000)->Arg(10'000)->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(directoryListOfLargeFolder)->Arg(1'000)->Arg(10'000)->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
