#pragma once

#include <ui/ErrorBox.h>

#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

namespace ErrorBox {
// Runs a step and shows what it raises in the error box: a Failure with its
// message, anything else (running out of memory on a huge file, say) with a
// message of its own. True when the step ran to its end.
bool runReporting(QWidget *window, const std::function<void()> &step);
} // namespace ErrorBox

// Wraps a handler so that a failure it raises ends in the application's error
// box instead of crossing Qt's event loop. Every handler is connected through it.
template <typename Handler>
auto guarded(QWidget *window, Handler handler)
{
    return [window = QPointer<QWidget>(window), handler = std::move(handler)]() {
        ErrorBox::runReporting(window, handler);
    };
}

// Runs one step outside any connection (start-up) with the same rule.
template <typename Step>
void runGuarded(QWidget *window, Step step)
{
    ErrorBox::runReporting(window, step);
}
