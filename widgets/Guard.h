#pragma once

#include "ErrorBox.h"
#include "Failure.h"

#include <QPointer>
#include <QWidget>

#include <utility>

// Wraps a handler so that a Failure it raises ends in the application's error
// box instead of crossing Qt's event loop. Every handler is connected through it.
template <typename Handler>
auto guarded(QWidget *window, Handler handler)
{
    return [window = QPointer<QWidget>(window), handler = std::move(handler)]() {
        try {
            handler();
        } catch (const Failure &failure) {
            ErrorBox::show(window, failure.message());
        }
    };
}

// Runs one step outside any connection (start-up) with the same rule.
template <typename Step>
void runGuarded(QWidget *window, Step step)
{
    guarded(window, std::move(step))();
}
