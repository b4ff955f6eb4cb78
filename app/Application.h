#pragma once

class TForm1;
class TForm2;
class TForm3;
class TFrmAbout;
class TFrmFont;
class TFrmImg;
class QString;

// The program's windows, each created once at start-up and reached through
// its one global reference.
extern TForm1 *Form1;
extern TForm2 *Form2;
extern TForm3 *Form3;
extern TFrmAbout *FrmAbout;
extern TFrmFont *FrmFont;
extern TFrmImg *FrmImg;

namespace Application {

// Creates every window once, in order: main window, body wizard,
// preferences, About box, font wizard, image wizard.
void createWindows();
// Destroys them again (secondary windows first).
void destroyWindows();

} // namespace Application
