#include <ui/ErrorBox.h>

#include <core/Failure.h>
#include <ui/Guard.h>
#include <ui/ModalUi.h>

#include <new>

QString ErrorBox::displayText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void ErrorBox::show(QWidget *parent, const QString &message)
{
    modalUi().showError(parent, displayText(message));
}

bool ErrorBox::runReporting(QWidget *window, const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const Failure &failure) {
        show(window, failure.message());
    } catch (const std::bad_alloc &) {
        show(window, QStringLiteral("Out of memory"));
    } catch (const std::exception &error) {
        show(window, QString::fromLocal8Bit(error.what()));
    }
    return false;
}
