/*
 * Runs the action and turns a thrown Failure into its message; other exceptions reach the caller.
 */
#include "Failures.h"

#include <core/Failure.h>

QString failureMessage(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Failure &failure) {
        return failure.message();
    }
    return QString();
}
