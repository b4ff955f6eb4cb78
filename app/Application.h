#pragma once

#include <QPointer>

class TForm1;
class TForm2;
class TForm3;
class TFrmAbout;
class TFrmFont;
class TFrmImg;
class QString;

// A secondary window, created the first time it is reached, and never before
// the main window, its parent, exists; made again after its parent deleted it.
template <typename Window>
class WindowOnFirstUse {
public:
    using Make = Window *(*)();
    explicit WindowOnFirstUse(Make make) : m_make(make) {}
    WindowOnFirstUse(const WindowOnFirstUse &) = delete;
    WindowOnFirstUse &operator=(const WindowOnFirstUse &) = delete;

    Window *get() const;
    operator Window *() const { return get(); }
    Window *operator->() const { return get(); }

private:
    Make m_make;
    mutable QPointer<Window> m_window;
};

// The program's windows, each created once and reached through its one
// global reference: the main window at start-up, the others the first time
// they are reached (opened), which keeps their making out of the start.
extern TForm1 *Form1;
extern WindowOnFirstUse<TForm2> Form2;
extern WindowOnFirstUse<TForm3> Form3;
extern WindowOnFirstUse<TFrmAbout> FrmAbout;
extern WindowOnFirstUse<TFrmFont> FrmFont;
extern WindowOnFirstUse<TFrmImg> FrmImg;

template <typename Window>
Window *WindowOnFirstUse<Window>::get() const
{
    if (!m_window && Form1)
        m_window = m_make();
    return m_window;
}

namespace Application {

// Creates the main window.
void createWindows();
// Destroys it with the secondary windows made.
void destroyWindows();

} // namespace Application
