#pragma once

#include <preview/CaretFollower.h>
#include <preview/LivePreview.h>

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;

// The live preview beside the editor. Until it is first shown it is an empty
// placeholder; then it loads the browser engine and follows the page: a
// render after a pause in typing, or, for a page too large to re-render
// fluently, on save and on F5 only, which a note in the pane says. On a
// page it re-renders as it changes, it frames the element the caret is in,
// and a click with Ctrl held on an element tells where its tag is (see
// CaretFollower).
class PreviewPanel : public QWidget {
    Q_OBJECT

public:
    // What the panel asks of the page, only when it needs it.
    struct Page {
        std::function<QString()> text;      // the whole text, when a render is due
        std::function<int()> length;        // its length, at every change
        std::function<QString()> filePath;  // the page's file; empty for an untitled page
        std::function<QString()> workingDirectory;  // the explorer's folder
        std::function<int()> caret;         // the caret's offset, when the frame follows it
    };

    // The pause after the last change before the page is rendered again.
    static constexpr int kPauseMs = 300;
    // From this length on (characters) the page is rendered on save and F5
    // only: a render of a page this size takes longer than the pause.
    static constexpr int kLargePageLength = 600'000;

    using EngineFactory = std::function<LivePreviewFactory()>;
    explicit PreviewPanel(Page page, QWidget *parent = nullptr, EngineFactory engine = {});
    ~PreviewPanel() override;

    // The text changed: render after the pause (a new page at once).
    void pageEdited();
    // The page was saved: render now.
    void pageSaved();
    // F5 and the note's Reload: render now.
    void refresh();
    // The explorer went to another folder: render again when the page's
    // site is another now.
    void workingDirectoryChanged();
    // The caret or the selection moved.
    void caretMoved() { m_follower.caretMoved(); }
    // Whether the element the caret is in is framed (on by default).
    void setFollowsCaret(bool on) { m_follower.setEnabled(on); }
    bool followsCaret() const { return m_follower.isEnabled(); }

    bool hasEngine() const { return !m_preview.isNull(); }
    LivePreview *preview() const { return m_preview; }
    QString noteText() const;
    // The page's file, or for an untitled page "Untitled" in the working directory.
    QString pagePath() const;
    // The folder the page's site is served from (see SiteRoot).
    QString siteRoot() const;

Q_SIGNALS:
    // The user clicked an element with Ctrl held: where the opening tag of
    // the element (or of the nearest one around it with a tag of the page)
    // spells its name, in the text as it is now.
    void elementChosen(int nameStart, int nameLength);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createEngine();
    void render();
    bool isLarge() const;
    void renderProcessEnded(LivePreview::Ending ending);
    void openOnDesktop(const QUrl &url);
    void picked(int element);
    void showNote(const QString &text, bool offerReload);
    void hideNote();

    Page m_page;
    EngineFactory m_engine;
    QPointer<LivePreview> m_preview;
    QFrame *m_noteBar = nullptr;
    QLabel *m_note = nullptr;
    QPushButton *m_reload = nullptr;
    QTimer m_pause;
    CaretFollower m_follower;
    QString m_renderedPath;
    QString m_renderedRoot;
    bool m_stale = true;
};
