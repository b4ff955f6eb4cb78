#pragma once

#include <editor/Editor.h>
#include <html/StyleSheet.h>

#include <QColor>

class ScintillaView;

// Colours a page through the engine's HTML lexer (with the JavaScript inside
// script elements), or a style sheet or a script of its own through its CSS
// or JavaScript lexer: plain text in the editor's text colour, every other
// class in a colour of its own, made dark or light enough to keep a contrast
// ratio of at least 4.5 to 1 with the editor's background. Colouring touches
// only the styles, never the text.
class HtmlColouring {
public:
    explicit HtmlColouring(ScintillaView &view) : m_view(view) {}

    // The lexer on or off; off, every byte is plain again.
    void setActive(bool on);
    bool isActive() const { return m_active; }
    // Which lexer colours the page; changed while on, the page is coloured
    // again at once.
    void setLanguage(Editor::Language language);
    Editor::Language language() const { return m_language; }
    // Takes the background, text colour and font of the plain style into
    // every class again.
    void refreshLook();

    // The colour the engine's lexer does not give: that of a part of a style
    // sheet (which the lexer leaves plain), on this background.
    static QColor styleSheetColour(Html::StyleSheetPart::Kind kind, const QColor &background);

    // The colour a class wanted in shows in on this background: itself when
    // legible, otherwise the nearest colour towards black or white that is.
    static QColor legible(const QColor &wanted, const QColor &background);
    // WCAG 2 contrast ratio, from 1 to 21.
    static double contrastRatio(const QColor &a, const QColor &b);

private:
    void startLexer();

    ScintillaView &m_view;
    bool m_active = false;
    Editor::Language m_language = Editor::Language::Html;
};
