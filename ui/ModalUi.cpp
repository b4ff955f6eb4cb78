#include <ui/ModalUi.h>

#include <ui/QtModalUi.h>

namespace {
ModalUi *installed = nullptr;
}

ModalUi &modalUi()
{
    static QtModalUi real;
    return installed ? *installed : real;
}

void setModalUi(ModalUi *ui)
{
    installed = ui;
}
