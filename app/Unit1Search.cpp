// The Search menu: finding from the page with the find bar under it, and
// Go to Line.
#include <app/Unit1.h>

#include <editor/Editor.h>
#include <editor/FindBar.h>
#include <ui/ModalUi.h>

// With a text to find, F3 and Shift+F3 search from the page and leave the
// focus there; without one, they open the bar for it.
void TForm1::FindNext1Click()
{
    if (!FindBar1->hasFindText()) {
        FindBar1->showFind();
        return;
    }
    FindBar1->reveal();
    FindBar1->findNext();
}

void TForm1::FindPrevious1Click()
{
    if (!FindBar1->hasFindText()) {
        FindBar1->showFind();
        return;
    }
    FindBar1->reveal();
    FindBar1->findPrevious();
}

void TForm1::GoToLine1Click()
{
    const std::optional<int> line = modalUi().askLineNumber(this, RichEdit1->caretLine());
    if (!line)
        return;
    RichEdit1->goToLine(*line);
    RichEdit1->setFocus();
}
