#pragma once

#include <preview/LivePreview.h>
#include <preview/SourceMap.h>

#include <html/Range.h>

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

// Keeps the preview's frame on the element the caret is in, and finds the
// tag of an element clicked in the preview, by the map of the elements of
// the last render (see SourceMap). The frame moves at most a few times a
// second, and after the pause in typing once the text has changed; the
// page's text is read only then.
class CaretFollower : public QObject {
    Q_OBJECT

public:
    // What the follower asks of the page, only when it needs it.
    struct Page {
        std::function<QString()> text;
        std::function<int()> caret;
    };

    // The frame follows the caret at most this often.
    static constexpr int kIntervalMs = 250;

    CaretFollower(Page page, int pauseMs, QObject *parent = nullptr);

    void setPreview(LivePreview *preview) { m_preview = preview; }
    // A render has loaded: the elements the browser built from its text.
    void shown(const LivePreview::Elements &elements);
    // The elements shown are not followed (a page too large, a render
    // process that ended): no frame, and a click finds nothing.
    void forget();
    void textEdited();
    void caretMoved();
    // Whether the element the caret is in is framed (on by default).
    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }

    // Where, in the text now, the opening tag of the element of the last
    // elements given (or of the nearest one around it with a tag) spells
    // its name.
    std::optional<Html::Range> tagNameOf(int element);

private:
    void follow();
    // The map knows the text as it is now.
    void update();

    Page m_page;
    int m_pauseMs;
    QPointer<LivePreview> m_preview;
    SourceMap m_map;
    bool m_textChanged = false;  // since the map last saw it
    bool m_enabled = true;
    QTimer m_timer;
    QElapsedTimer m_sinceFollowed;
};
