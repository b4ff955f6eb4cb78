#include <app/Application.h>

#include <app/Unit1.h>
#include <dialogs/Unit3.h>
#include <dialogs/Unit5.h>
#include <editor/Editor.h>
#include <wizards/Unit2.h>
#include <wizards/Unit7.h>
#include <wizards/Unit8.h>

TForm1 *Form1 = nullptr;
TForm2 *Form2 = nullptr;
TForm3 *Form3 = nullptr;
TFrmAbout *FrmAbout = nullptr;
TFrmFont *FrmFont = nullptr;
TFrmImg *FrmImg = nullptr;

void Application::createWindows()
{
    Editor::installAccessibilityBridge();
    Form1 = new TForm1;
    Form2 = new TForm2(Form1->RichEdit1, &Form1->bodyColors, Form1);
    Form3 = new TForm3([] { Form1->Preferences(); }, Form1);
    FrmAbout = new TFrmAbout(Form1);
    FrmFont = new TFrmFont(Form1->RichEdit1, Form1);
    FrmImg = new TFrmImg(Form1->RichEdit1, Form1);
}

void Application::destroyWindows()
{
    delete Form1;  // owns the secondary windows
    Form1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
    FrmAbout = nullptr;
    FrmFont = nullptr;
    FrmImg = nullptr;
}
