#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>

// The rendering pane as the engine module makes it. The window side knows
// only this interface, so the browser engine is loaded the first time the
// pane is shown and never at a start with the pane hidden.
class LivePreview : public QWidget {
public:
    // Why the page's render process ended.
    enum class Ending { Crashed, Killed, StoppedAnswering, Exited };

    // A render as the browser built it: the text rendered, and the elements
    // of the page in tree order (each before those inside it), each with
    // its name in lower case and the place of the element it is in (-1 for
    // the root). No elements for a page not shown as HTML.
    struct Elements {
        QString text;
        QStringList names;
        QList<int> parents;
    };

    // What the pane tells the window.
    struct Handlers {
        // The page's render process ended.
        std::function<void(Ending)> ended;
        // The user followed a link, or asked for a window: the address to
        // open on the desktop (a file: URL for a file of the site).
        std::function<void(const QUrl &)> open;
        // A render asked to be mapped has loaded.
        std::function<void(const Elements &)> loaded;
        // The user clicked with Ctrl held on an element of the last
        // elements given (its place among them).
        std::function<void(int element)> picked;
    };

    using QWidget::QWidget;

    // Shows text as the page at pagePath (which need not exist), with the
    // files of its site, the folder siteRoot (none when it is empty): its
    // relative and root-relative pictures, style sheets and scripts come
    // from there and from the web, and nothing else is read. The scroll
    // position stays where it is; a render asked for while one is still
    // loading follows when that one is done. With mapped, the elements the
    // browser built are given once the page has loaded.
    virtual void render(const QString &text, const QString &pagePath, const QString &siteRoot, bool mapped) = 0;
    // Frames an element of the last elements given (none for -1) with a
    // thin line drawn over the page, and scrolls it into view when it is
    // off the screen; the page's own styles stay as they are, and the
    // focus stays where it is.
    virtual void outline(int element) = 0;
};

// The engine module's one entry point: the pane, telling the window what
// happens in it through the handlers.
using LivePreviewFactory = LivePreview *(*)(QWidget *parent, LivePreview::Handlers handlers);
inline constexpr char kLivePreviewFactoryName[] = "pennixCreateLivePreview";
