#pragma once

#include <functional>

// The main() of a benchmark program: a QApplication (on the offscreen
// platform unless another is set), then the benchmarks registered by then
// and by `beforeRun`, run as the command line asks. `afterRun` lets go of what
// must go while the application is still there.
int runBenchmarks(int argc, char **argv, const std::function<void()> &beforeRun = {},
                  const std::function<void()> &afterRun = {});
