#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

// The program's one error rule: a step runs, and what it raises ends in the
// application's error box instead of crossing Qt's event loop (a Failure with
// its message, anything else, running out of memory on a huge file say, with
// a message of its own). True when the step ran to its end. Every handler
// runs through it: connected with guarded(), or at once where no connection
// calls it (start-up, the close check, a page named on the command line).
bool runGuarded(QWidget *window, const std::function<void()> &step);

// A handler for connect() that runs through runGuarded().
template <typename Handler>
auto guarded(QWidget *window, Handler handler)
{
    return [window = QPointer<QWidget>(window), handler = std::move(handler)]() { runGuarded(window, handler); };
}
