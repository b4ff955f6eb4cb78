#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// The rendering pane as the engine module makes it. The window side knows
// only this interface, so the browser engine is loaded the first time the
// pane is shown and never at a start with the pane hidden.
class LivePreview : public QWidget {
public:
    // Why the page's render process ended.
    enum class Ending { Crashed, Killed, StoppedAnswering, Exited };
    using EndingHandler = std::function<void(Ending)>;

    using QWidget::QWidget;

    // Shows text as the page at pagePath (which need not exist), with the
    // files of its site, the folder siteRoot (none when it is empty): its
    // relative and root-relative pictures, style sheets and scripts come
    // from there and from the web, and nothing else is read. The scroll
    // position stays where it is; a render asked for while one is still
    // loading follows when that one is done.
    virtual void render(const QString &text, const QString &pagePath, const QString &siteRoot) = 0;
};

// The engine module's one entry point: the pane, telling the handler when the
// page's render process ends (crashed, killed, or stopped for a script that
// no longer answers).
using LivePreviewFactory = LivePreview *(*)(QWidget *parent, LivePreview::EndingHandler ended);
inline constexpr char kLivePreviewFactoryName[] = "pennixCreateLivePreview";
