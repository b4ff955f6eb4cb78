/*
 * Compares each Failure with the last message: a different one is rethrown even in the middle of a
 * streak, and other exception types pass straight through.
 */
#include <ui/RepeatedFailure.h>

#include <core/Failure.h>
#include <ui/ErrorBox.h>

void RepeatedFailure::run(const std::function<void()> &step)
{
    try {
        step();
    } catch (const Failure &failure) {
        if (m_failing != failure.message()) {
            m_failing = failure.message();
            throw;
        }
        m_showQuietly(ErrorBox::displayText(failure.message()));
        return;
    }
    if (m_failing) {
        m_failing.reset();
        m_showQuietly(QString());
    }
}
