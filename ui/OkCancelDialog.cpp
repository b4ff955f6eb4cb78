/*
 * Both buttons' clicks run through guarded(), and reject() clicks BitBtn2 instead of hiding
 * directly, so Esc does nothing while that button is disabled.
 */
#include <ui/OkCancelDialog.h>

#include <ui/Guard.h>

#include <QPushButton>

void OkCancelDialog::BitBtn2Click()
{
    hide();
}

void OkCancelDialog::reject()
{
    BitBtn2->click();
}

void OkCancelDialog::connectButtons()
{
    connect(BitBtn1, &QPushButton::clicked, this, guarded(this, [this] { BitBtn1Click(); }));
    connect(BitBtn2, &QPushButton::clicked, this, guarded(this, [this] { BitBtn2Click(); }));
}
