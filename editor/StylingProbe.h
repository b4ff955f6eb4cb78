#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPoint>
#include <QString>

#include <set>
#include <utility>

class Editor;

// For the editor's tests only: what the long-line styling has left in the
// engine, which the program itself never needs to read.
namespace StylingProbe {

// The style of every byte of the editor's UTF-8 text, once the engine has
// styled it all.
QByteArray byteStyles(Editor &editor);
// Every style those bytes show in.
std::set<int> stylesShown(Editor &editor);

// Whether the engine keeps the layouts of all the lines on the screen (not
// only the caret line's, nor every line's it ever showed).
bool keepsLayoutsOfTheScreen(Editor &editor);

// The colours a style shows its text in.
QColor foreground(Editor &editor, int style);
QColor background(Editor &editor, int style);

// The stretches of style sheets coloured by the marks (the lexer leaves
// them plain), each as its text and colour.
QList<std::pair<QString, QColor>> styleSheetColours(Editor &editor);

// The point in the view where the character at offset is drawn.
QPoint pointAt(Editor &editor, int offset);

// The width of the line-number margin in pixels, 0 while it is hidden, and
// the colours of its numbers and of its background.
int lineNumberWidth(Editor &editor);
QColor lineNumberForeground(Editor &editor);
QColor lineNumberBackground(Editor &editor);

// The engine's report that the mouse rests on the character at offset
// (dwell), and that it moved on.
void restMouseAt(Editor &editor, int offset);
void moveMouseOn(Editor &editor);

// The marks read the page in stretches as short as can be, so that a test
// finds them reading; whether they are reading it now.
void readMarksInShortStretches(Editor &editor);
bool marksBeingRead(Editor &editor);

// Inserts bytes straight into the engine's text, outside any change the
// editor makes, as the engine's own timers may.
void insertIntoEngine(Editor &editor, long position, const QByteArray &bytes);

} // namespace StylingProbe
