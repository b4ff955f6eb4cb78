/*
 * Runs a step and turns the exceptions it catches into an error box and a false result.
 */
#include <ui/Guard.h>

#include <core/Failure.h>
#include <ui/ErrorBox.h>

#include <new>

bool runGuarded(QWidget *window, const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const Failure &failure) {
        ErrorBox::show(window, failure.message());
    } catch (const std::bad_alloc &) {
        // Caught before std::exception, its base class, which would otherwise take it.
        ErrorBox::show(window, QStringLiteral("Out of memory"));
    } catch (const std::exception &error) {
        ErrorBox::show(window, QString::fromLocal8Bit(error.what()));
    }
    return false;
}
