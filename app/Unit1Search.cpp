// The Search menu: the find bar under the page, and Go to Line.
#include <app/Unit1.h>

#include <editor/Editor.h>
#include <ui/FindBar.h>
#include <ui/ModalUi.h>

void TForm1::Find1Click()
{
    FindBar1->showFind();
}

void TForm1::Replace1Click()
{
    FindBar1->showReplace();
}

void TForm1::FindNext1Click()
{
    if (FindBar1->isHidden())
        FindBar1->showFind();
    FindBar1->findNext();
}

void TForm1::FindPrevious1Click()
{
    if (FindBar1->isHidden())
        FindBar1->showFind();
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
