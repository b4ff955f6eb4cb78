/*
 * Defines the global window references and makes and destroys the main window; the makers run at
 * first use, so they read Form1 then and not during static initialisation, when it is still null.
 */
#include <app/Application.h>

#include <app/Unit1.h>
#include <dialogs/Unit3.h>
#include <dialogs/Unit5.h>
#include <editor/Editor.h>
#include <wizards/Unit2.h>
#include <wizards/Unit7.h>
#include <wizards/Unit8.h>

TForm1 *Form1 = nullptr;
WindowOnFirstUse<TForm2> Form2([] { return new TForm2(Form1->RichEdit1, &Form1->bodyColors, Form1); });
WindowOnFirstUse<TForm3> Form3([] { return new TForm3([] { Form1->Preferences(); }, Form1); });
WindowOnFirstUse<TFrmAbout> FrmAbout([] { return new TFrmAbout(Form1); });
WindowOnFirstUse<TFrmFont> FrmFont([] { return new TFrmFont(Form1->RichEdit1, Form1); });
WindowOnFirstUse<TFrmImg> FrmImg([] { return new TFrmImg(Form1->RichEdit1, Form1); });

void Application::createWindows()
{
    Form1 = new TForm1;
}

void Application::destroyWindows()
{
    delete Form1;  // owns the secondary windows
    // With Form1 null, get() no longer makes a window under a deleted parent.
    Form1 = nullptr;
}
