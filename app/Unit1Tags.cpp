// The Edit and Tags menus.
#include <app/Unit1.h>

#include <editor/Editor.h>

void TForm1::SpeedButton5Click()
{
    RichEdit1->cut();
}

void TForm1::SpeedButton4Click()
{
    RichEdit1->copy();
}

void TForm1::SpeedButton6Click()
{
    RichEdit1->paste();
}

void TForm1::SelectAll1Click()
{
    RichEdit1->selectAll();
}

void TForm1::Undo1Click()
{
    RichEdit1->undo();
}

void TForm1::Redo1Click()
{
    RichEdit1->redo();
}

// Replaces the selection, then moves the caret stepBack characters back from where the replacement
// left it: 4 steps over a four-character closing tag, zero or less leaves the caret alone.
void TForm1::insertFragment(const QString &text, int stepBack)
{
    RichEdit1->replaceSelection(text);
    if (stepBack > 0)
        RichEdit1->setSelStart(RichEdit1->selStart() - stepBack);
}
