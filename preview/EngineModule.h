#pragma once

#include <preview/LivePreview.h>

// The browser engine's module, installed beside the program and loaded the
// first time the preview is shown.
namespace EngineModule {

// The pane's factory, loading the module on the first call. Throws
// Failure("Cannot load the live preview: <reason>").
LivePreviewFactory factory();

} // namespace EngineModule
