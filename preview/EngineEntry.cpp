// The engine module's entry point, found by name when the pane is first shown.
#include "PreviewPane.h"

extern "C" Q_DECL_EXPORT LivePreview *pennixCreateLivePreview(QWidget *parent, LivePreview::Handlers handlers)
{
    return createLivePreview(parent, std::move(handlers));
}
