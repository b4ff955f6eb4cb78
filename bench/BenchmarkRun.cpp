/*
 * Brings up Qt, then Google Benchmark, and returns the exit code; the platform is set first
 * because QApplication reads it when constructed.
 */
#include "BenchmarkRun.h"

#include <QApplication>

#include <benchmark/benchmark.h>

int runBenchmarks(int argc, char **argv, const std::function<void()> &beforeRun,
                  const std::function<void()> &afterRun)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (beforeRun)
        beforeRun();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Widgets kept in statics must go here: app is destroyed on return, before statics are.
    if (afterRun)
        afterRun();
    return 0;
}
