#pragma once

#include <QString>

class QWidget;

// The application's error box: caption "Pennix", error icon, one OK button.
namespace ErrorBox {

// The application title: the error box's caption.
inline constexpr char16_t kCaption[] = u"Pennix";

// The message as the box shows it: "." is added when the message is not
// empty and its last character sorts after "." (so "x" gets one, "x." and
// "x!" do not).
QString displayText(const QString &message);

// Shows the box through the modal interface.
void show(QWidget *parent, const QString &message);

} // namespace ErrorBox
