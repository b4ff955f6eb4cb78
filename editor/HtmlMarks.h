#pragma once

#include <editor/Editor.h>
#include <html/CodeBrackets.h>
#include <html/PageStructure.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

class ScintillaView;

// The marks that help with HTML: the tag (or the bracket of a script or a
// style) matching the one at the caret, boxed; tags that do not balance,
// underlined, with the reason shown when the mouse rests on one. The page is
// worked out a moment after the last change, from the engine's own bytes, a
// few milliseconds at a time between events, so that no copy of a large page
// is made and typing waits for no more than one such stretch. A style sheet
// or a script opened on its own has only its brackets matched.
class HtmlMarks : public QObject {
    Q_OBJECT

public:
    explicit HtmlMarks(ScintillaView &view);
    ~HtmlMarks() override;

    void setActive(bool on);
    bool isActive() const { return m_active; }
    // A page, or a style sheet or a script of its own.
    void setLanguage(Editor::Language language);

    void textChanged();
    // After the background changed: colours legible on the new one.
    void refreshColours();
    void caretMoved();

    // What is drawn, in engine positions: start and end of each stretch, and
    // for the balance marks the reason.
    struct Drawn {
        long start;
        long end;
        QString reason;
    };
    QList<Drawn> balanceMarks() const;
    QList<Drawn> matchMarks() const;
    // The parts of style sheets, each with its colour as the reason's text
    // ("#rrggbb").
    QList<Drawn> styleSheetMarks() const;

    // For the tests: how long each stretch of reading may take, and whether
    // the page is being read.
    void setStretch(std::chrono::milliseconds stretch) { m_stretch = stretch; }
    bool isReading() const { return m_reading != nullptr; }
    // What is being read: a page's structure, or the brackets of a script
    // or a style sheet.
    struct Reading;

Q_SIGNALS:
    void updated();

private:
    void start();
    void readOn();
    void stopReading();
    // The structure of a large page takes milliseconds to free, its memory
    // going back to the system: what a change leaves stale is kept until the
    // page is read again after the pause, not freed while a key is handled.
    void dropStructure();
    void freeStale();
    void take(Html::PageStructure structure);
    void take(Html::CodeBrackets brackets);
    bool hasStructure() const { return m_structure || m_brackets; }
    void drawMatch();
    void drawStyleSheets();
    void showReason(long position, int x, int y);
    QList<Drawn> drawn(int indicator) const;

    ScintillaView &m_view;
    bool m_active = false;
    Editor::Language m_language = Editor::Language::Html;
    QTimer m_pause;
    bool m_changeUnpainted = false;
    // The page being read, and the engine's buffer it reads, which no change
    // of the text may reach: a change stops the reading before it is made.
    std::unique_ptr<Reading> m_reading;
    const char *m_readingBytes = nullptr;
    long m_readingLength = 0;
    QTimer m_nextStretch;
    std::chrono::milliseconds m_stretch{4};
    // The structure of the text as it is now (of a page, or the brackets of a
    // script or a style sheet), or none while it is worked out.
    std::optional<Html::PageStructure> m_structure;
    std::optional<Html::CodeBrackets> m_brackets;
    std::optional<Html::PageStructure> m_staleStructure;
    std::optional<Html::CodeBrackets> m_staleBrackets;
    std::unique_ptr<Reading> m_staleReading;
    // The problems the balance marks show.
    Html::Problems m_problems;
};
