#pragma once

#include <html/PageStructure.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <memory>

class ScintillaView;

// The marks that help with HTML: the tag (or the bracket of a script or a
// style) matching the one at the caret, boxed; tags that do not balance,
// underlined, with the reason shown when the mouse rests on one. The page is
// worked out a moment after the last change, away from the user-interface
// thread, from a copy of its bytes; only the marks are drawn here.
class HtmlMarks : public QObject {
    Q_OBJECT

public:
    explicit HtmlMarks(ScintillaView &view);
    ~HtmlMarks() override;

    void setActive(bool on);
    bool isActive() const { return m_active; }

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

Q_SIGNALS:
    void updated();

private:
    void start();
    void take(quint64 generation, std::shared_ptr<const Html::PageStructure> structure);
    void drawMatch();
    void drawStyleSheets();
    void showReason(long position, int x, int y);
    QList<Drawn> drawn(int indicator) const;

    ScintillaView &m_view;
    bool m_active = false;
    QTimer m_pause;
    bool m_changeUnpainted = false;
    QThreadPool m_worker;
    // Counts the changes of the text; a result for an older text is dropped.
    quint64 m_generation = 0;
    // The structure of the text as it is now, or null while it is worked out.
    std::shared_ptr<const Html::PageStructure> m_structure;
    // The problems the balance marks show.
    Html::Problems m_problems;
};
