/*
 * Puts a message into display form, then passes it to the modal interface.
 */
#include <ui/ErrorBox.h>

#include <ui/ModalUi.h>

QString ErrorBox::displayText(const QString &message)
{
    // back() needs a non-empty string, so emptiness is tested first.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void ErrorBox::show(QWidget *parent, const QString &message)
{
    modalUi().showError(parent, displayText(message));
}
