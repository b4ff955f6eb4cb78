#pragma once

#include <QByteArray>

class Editor;

// For the editor's tests only: what the long-line styling has left in the
// engine, which the program itself never needs to read.
namespace StylingProbe {

// The style of every byte of the editor's UTF-8 text, once the engine has
// styled it all.
QByteArray byteStyles(Editor &editor);

} // namespace StylingProbe
