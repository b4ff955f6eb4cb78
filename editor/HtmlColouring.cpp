/*
 * Colours the page by choosing the engine's lexer for its language and giving each lexer style a
 * look. setActive() and setLanguage() start or drop the lexer, clear the old styling and have the
 * view refresh its styles. refreshLook() then takes each style number through kindOf() to a class,
 * through lookOf() to a colour meant for white, and through legible() to one that can be read on
 * the page's background. Going by a few classes lets the three languages share one palette.
 */
#include "HtmlColouring.h"

#include "ScintillaView.h"

#include <array>
#include <cmath>
#include <optional>

namespace {

using Html = QsciLexerHTML;

// The classes of text that share a look. Their values serve as indexes into an array in
// refreshLook(), so they must run from 0 without gaps.
enum class Kind { Plain, Tag, Attribute, Value, Comment, Entity, Keyword, Number, Declaration };
// Must equal the number of classes above: it sizes the array of colours in refreshLook(), and a
// tenth class without a change here would index past its end.
constexpr std::size_t kinds = 9;

// An invalid colour, as in a default Look, stands for the page's own text colour.
struct Look {
    QColor wanted;   // on white
    bool bold = false;
    bool italic = false;
};

// These colours are starting points; legible() changes them where the background asks for it.
// Plain gives an invalid colour, so such text keeps the page's own.
Look lookOf(Kind kind)
{
    switch (kind) {
    case Kind::Plain: return {};
    case Kind::Tag: return {QColor(0x00, 0x00, 0xC0)};
    case Kind::Attribute: return {QColor(0xB0, 0x00, 0x00)};
    case Kind::Value: return {QColor(0x80, 0x00, 0xA0)};
    case Kind::Comment: return {QColor(0x00, 0x70, 0x00), false, true};
    case Kind::Entity: return {QColor(0xA0, 0x40, 0x00)};
    case Kind::Keyword: return {QColor(0x10, 0x40, 0xA0), true};
    case Kind::Number: return {QColor(0xB0, 0x50, 0x00)};
    case Kind::Declaration: return {QColor(0x00, 0x70, 0x70)};
    }
    return {};
}

// The HTML lexer also styles scripts inside the page and has separate numbers for JavaScript,
// VBScript and Python, once more for their ASP forms, and for PHP. They are gathered here so that
// a string or a comment looks the same in each. A PHP variable counts as a keyword in code but as
// part of the value inside a double-quoted string. Whatever is not listed is plain.
Kind htmlKindOf(int style)
{
    switch (style) {
    case Html::Tag: case Html::UnknownTag: case Html::OtherInTag: case Html::XMLTagEnd:
    case Html::XMLStart: case Html::XMLEnd: case Html::Script: case Html::ASPAtStart:
    case Html::ASPStart: case Html::PHPStart: case Html::JavaScriptStart: case Html::ASPJavaScriptStart:
    case Html::VBScriptStart: case Html::ASPVBScriptStart: case Html::PythonStart: case Html::ASPPythonStart:
        return Kind::Tag;
    case Html::Attribute: case Html::UnknownAttribute: case Html::SGMLParameter:
        return Kind::Attribute;
    case Html::HTMLDoubleQuotedString: case Html::HTMLSingleQuotedString: case Html::HTMLValue:
    case Html::SGMLDoubleQuotedString: case Html::SGMLSingleQuotedString:
    case Html::JavaScriptDoubleQuotedString: case Html::JavaScriptSingleQuotedString:
    case Html::JavaScriptUnclosedString: case Html::JavaScriptRegex:
    case Html::ASPJavaScriptDoubleQuotedString: case Html::ASPJavaScriptSingleQuotedString:
    case Html::ASPJavaScriptUnclosedString: case Html::ASPJavaScriptRegex:
    case Html::VBScriptString: case Html::VBScriptUnclosedString:
    case Html::ASPVBScriptString: case Html::ASPVBScriptUnclosedString:
    case Html::PythonDoubleQuotedString: case Html::PythonSingleQuotedString:
    case Html::PythonTripleSingleQuotedString: case Html::PythonTripleDoubleQuotedString:
    case Html::ASPPythonDoubleQuotedString: case Html::ASPPythonSingleQuotedString:
    case Html::ASPPythonTripleSingleQuotedString: case Html::ASPPythonTripleDoubleQuotedString:
    case Html::PHPDoubleQuotedString: case Html::PHPSingleQuotedString: case Html::PHPDoubleQuotedVariable:
        return Kind::Value;
    case Html::HTMLComment: case Html::ASPXCComment: case Html::SGMLComment: case Html::SGMLParameterComment:
    case Html::JavaScriptComment: case Html::JavaScriptCommentLine: case Html::JavaScriptCommentDoc:
    case Html::ASPJavaScriptComment: case Html::ASPJavaScriptCommentLine: case Html::ASPJavaScriptCommentDoc:
    case Html::VBScriptComment: case Html::ASPVBScriptComment: case Html::PythonComment:
    case Html::ASPPythonComment: case Html::PHPComment: case Html::PHPCommentLine:
        return Kind::Comment;
    case Html::Entity: case Html::SGMLEntity: case Html::SGMLSpecial:
        return Kind::Entity;
    case Html::JavaScriptKeyword: case Html::ASPJavaScriptKeyword: case Html::VBScriptKeyword:
    case Html::ASPVBScriptKeyword: case Html::PythonKeyword: case Html::ASPPythonKeyword:
    case Html::PythonClassName: case Html::PythonFunctionMethodName: case Html::ASPPythonClassName:
    case Html::ASPPythonFunctionMethodName: case Html::PHPKeyword: case Html::PHPVariable:
        return Kind::Keyword;
    case Html::HTMLNumber: case Html::JavaScriptNumber: case Html::ASPJavaScriptNumber:
    case Html::VBScriptNumber: case Html::ASPVBScriptNumber: case Html::PythonNumber:
    case Html::ASPPythonNumber: case Html::PHPNumber:
        return Kind::Number;
    case Html::SGMLDefault: case Html::SGMLCommand: case Html::CDATA: case Html::SGMLError:
        return Kind::Declaration;
    default:
        return Kind::Plain;
    }
}

// Selectors, properties and values as inside a page's style elements.
Kind styleSheetKindOf(int style)
{
    using Css = QsciLexerCSS;
    // What picks elements looks like a tag, a property like an attribute and its value like an
    // attribute's value, so a style sheet reads like the markup it belongs to. Operators and the
    // like fall to plain.
    switch (style) {
    case Css::Tag: case Css::ClassSelector: case Css::IDSelector: case Css::PseudoClass:
    case Css::UnknownPseudoClass: case Css::PseudoElement: case Css::ExtendedPseudoClass:
    case Css::ExtendedPseudoElement:
        return Kind::Tag;
    case Css::CSS1Property: case Css::CSS2Property: case Css::CSS3Property: case Css::ExtendedCSSProperty:
    case Css::UnknownProperty: case Css::Attribute:
        return Kind::Attribute;
    case Css::Value: case Css::DoubleQuotedString: case Css::SingleQuotedString:
        return Kind::Value;
    case Css::Comment:
        return Kind::Comment;
    case Css::Important: case Css::AtRule: case Css::MediaRule:
        return Kind::Keyword;
    case Css::Variable:
        return Kind::Entity;
    default:
        return Kind::Plain;
    }
}

// Keywords, strings, numbers and comments as inside a page's scripts.
Kind scriptKindOf(int style)
{
    using Js = QsciLexerJavaScript;
    // The lexer's styles for code it takes for inactive are those of active code.
    switch (style & ~0x40) {
    // The inactive styles are the active ones plus 64, so clearing that bit is enough: an inactive
    // keyword, 69, becomes 5, the ordinary keyword.
    case Js::Comment: case Js::CommentLine: case Js::CommentDoc: case Js::CommentLineDoc:
    case Js::CommentDocKeyword: case Js::CommentDocKeywordError: case Js::PreProcessorComment:
    case Js::PreProcessorCommentLineDoc: case Js::TaskMarker:
        return Kind::Comment;
    case Js::Number: case Js::UUID:
        return Kind::Number;
    case Js::Keyword: case Js::KeywordSet2: case Js::GlobalClass:
        return Kind::Keyword;
    case Js::DoubleQuotedString: case Js::SingleQuotedString: case Js::UnclosedString: case Js::VerbatimString:
    case Js::Regex: case Js::RawString: case Js::TripleQuotedVerbatimString: case Js::HashQuotedString:
    case Js::UserLiteral: case Js::EscapeSequence:
        return Kind::Value;
    case Js::PreProcessor:
        return Kind::Declaration;
    default:
        return Kind::Plain;
    }
}

// A style number means nothing without its lexer: 1 is a tag for the HTML and CSS lexers but a
// comment for the JavaScript one.
Kind kindOf(Editor::Language language, int style)
{
    switch (language) {
    case Editor::Language::Html: return htmlKindOf(style);
    case Editor::Language::StyleSheet: return styleSheetKindOf(style);
    case Editor::Language::Script: return scriptKindOf(style);
    }
    return Kind::Plain;
}

// The styles the lexers use, all below the engine's predefined ones.
constexpr int lexerStyles = 128;

// A colour channel made linear, for the 256 values: legible() tries up to
// 512 colours for each class, and start-up finds the classes' colours three
// times.
double channel(int value)
{
    // Built at the first call and kept. The curve is that of sRGB: straight near black, a power of
    // 2.4 above, so 128 gives about 0.216 and not one half. The value must lie within 0 to 255, as
    // QColor's channels do, for it is used as an index unchecked.
    static const std::array<double, 256> linear = [] {
        std::array<double, 256> table{};
        for (int v = 0; v < 256; ++v) {
            const double c = v / 255.0;
            table[static_cast<std::size_t>(v)] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return table;
    }();
    return linear[static_cast<std::size_t>(value)];
}

// Relative luminance as WCAG defines it. The weights add up to 1, so black gives 0 and white 1,
// with green counting most.
double luminance(const QColor &color)
{
    return 0.2126 * channel(color.red()) + 0.7152 * channel(color.green()) + 0.0722 * channel(color.blue());
}

// The order of the two does not matter. The result runs from 1 for equal luminances to 21 for
// black and white (1.05 / 0.05); the added 0.05 also keeps black from dividing by zero.
double ratio(double la, double lb)
{
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Amount 0 gives the first colour and 1 the second, each channel rounded by itself: from 0 to 255
// at 0.5 gives 128.
QColor mixed(const QColor &from, const QColor &to, double amount)
{
    const auto mix = [amount](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * amount)); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

} // namespace

// Gives a part of a style sheet the colour its class has elsewhere, whatever language is set. A
// part that is no selector, property, value or comment takes the keyword colour; bold and italic
// are not part of the answer.
QColor HtmlColouring::styleSheetColour(Html::StyleSheetPart::Kind kind, const QColor &background)
{
    using Part = Html::StyleSheetPart;
    const Kind like = kind == Part::Selector ? Kind::Tag
                      : kind == Part::Property ? Kind::Attribute
                      : kind == Part::Value ? Kind::Value
                      : kind == Part::Comment ? Kind::Comment
                                              : Kind::Keyword;
    return legible(lookOf(like).wanted, background);
}

double HtmlColouring::contrastRatio(const QColor &a, const QColor &b)
{
    return ratio(luminance(a), luminance(b));
}

// Gives back the wanted colour where it already stands out, otherwise the least changed mix that
// does. The tag blue has a ratio of about 11.9 on white and stays as it is; on black it has about
// 1.8, so it is lightened until it reaches the limit.
QColor HtmlColouring::legible(const QColor &wanted, const QColor &background)
{
    // A little above 4.5, so that no rounding anywhere brings it below.
    constexpr double enough = 4.55;
    const double behind = luminance(background);
    if (ratio(luminance(wanted), behind) >= enough)
        return wanted;
    // Towards black and towards white, the first step that is legible; the
    // nearer of the two wins. One of them always gets there: black or white
    // has a ratio of at least 4.58 with any background.
    constexpr int steps = 256;
    // Each step tries black before white, so black wins when both become legible at the same step.
    // Small steps keep as much of the wanted hue as the background allows.
    for (int step = 1; step <= steps; ++step) {
        const double amount = static_cast<double>(step) / steps;
        for (const QColor &end : {QColor(Qt::black), QColor(Qt::white)}) {
            const QColor candidate = mixed(wanted, end, amount);
            if (ratio(luminance(candidate), behind) >= enough)
                return candidate;
        }
    }
    // Black and white contrast equally with a background of luminance 0.179, at about 4.58; above
    // that black is the better choice, below it white.
    return behind > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
}

// Does nothing when the state stays the same, so repeated calls do not make the engine style the
// page anew. The flag is set before the styles are refreshed because refreshLook() goes by it.
// With the container lexer the engine leaves the styling to the program, so no lexer colours the
// text.
void HtmlColouring::setActive(bool on)
{
    if (on == m_active)
        return;
    m_active = on;
    if (on)
        startLexer();
    else
        m_view.send(QsciScintillaBase::SCI_SETLEXER, QsciScintillaBase::SCLEX_CONTAINER);
    // Styled again as the engine shows the text.
    m_view.clearLineStates();
    // Puts all text back to style 0, the page's plain look, so that no style number of the former
    // lexer is shown with the meaning the new one gives it.
    m_view.send(QsciScintillaBase::SCI_CLEARDOCUMENTSTYLE);
    m_view.refreshStyles();
}

// Goes through off and on because setActive() ignores a call that changes nothing: without the
// first call the second would return early and the old lexer would stay. While colouring is off
// both calls do nothing, and the language is just kept for the next time it is turned on.
void HtmlColouring::setLanguage(Editor::Language language)
{
    if (language == m_language)
        return;
    const bool active = m_active;
    setActive(false);
    m_language = language;
    setActive(active);
}

void HtmlColouring::startLexer()
{
    // These objects are asked for the lexer's name and keyword lists and then go away; none is
    // attached to the view, as the engine does the colouring itself.
    const QsciLexerHTML html;
    const QsciLexerCSS css;
    const QsciLexerJavaScript javaScript;
    const QsciLexer &lexer = m_language == Editor::Language::StyleSheet ? static_cast<const QsciLexer &>(css)
                             : m_language == Editor::Language::Script   ? static_cast<const QsciLexer &>(javaScript)
                                                                        : static_cast<const QsciLexer &>(html);
    // The lexer is chosen before its words are sent, because the engine gives keyword sets to the
    // lexer in use at that moment.
    m_view.send(QsciScintillaBase::SCI_SETLEXERLANGUAGE, 0, lexer.lexer());
    // The engine's keyword sets 0 to 8 are the lexer's sets 1 to 9.
    for (int set = 0; set < 9; ++set) {
        // A set without words comes back as null and is sent as an empty list, which also clears
        // whatever that set held.
        const char *words = lexer.keywords(set + 1);
        m_view.send(QsciScintillaBase::SCI_SETKEYWORDS, set, words ? words : "");
    }
    // Folding is not shown: no fold levels to work out.
    m_view.SendScintilla(QsciScintillaBase::SCI_SETPROPERTY, "fold", "0");
    // The settings are named after the C++ lexer because QScintilla's JavaScript lexer is built on
    // it.
    if (m_language == Editor::Language::Script) {
        // JavaScript has no preprocessor, takes $ in names and has template strings.
        m_view.SendScintilla(QsciScintillaBase::SCI_SETPROPERTY, "lexer.cpp.track.preprocessor", "0");
        m_view.SendScintilla(QsciScintillaBase::SCI_SETPROPERTY, "lexer.cpp.allow.dollars", "1");
        m_view.SendScintilla(QsciScintillaBase::SCI_SETPROPERTY, "lexer.cpp.backquoted.strings", "1");
    }
}

// Must run again whenever the page's font or colours change, since each style is a copy of style 0
// with a colour worked out for the present background. While colouring is off there is nothing to
// do.
void HtmlColouring::refreshLook()
{
    if (!m_active)
        return;
    const QColor background = m_view.paper();
    const QColor text = m_view.color();
    // One colour per class, for the many styles of each.
    std::array<std::optional<QColor>, kinds> foreOfKind;
    // Starts at 1 because style 0 is the page's own look, from which the others are copied.
    for (int style = 1; style < lexerStyles; ++style) {
        const Kind kind = kindOf(m_language, style);
        const Look look = lookOf(kind);
        std::optional<QColor> &fore = foreOfKind[static_cast<std::size_t>(kind)];
        // The colour is worked out at the first style of a class and reused for the rest, as
        // legible() may try hundreds of mixes. Plain text takes the page's text colour as it is,
        // without the contrast check, since that colour was set for the page.
        if (!fore)
            fore = look.wanted.isValid() ? legible(look.wanted, background) : text;
        // The copy comes first, as it would overwrite the colour, bold and italic set below. It
        // also clears what an earlier language left in this style number.
        m_view.copyStyle(0, style);
        m_view.send(QsciScintillaBase::SCI_STYLESETFORE, style, *fore);
        // Bold and italic are turned on but not off, so a page font that is bold itself stays bold
        // in every class.
        if (look.bold)
            m_view.send(QsciScintillaBase::SCI_STYLESETBOLD, style, 1);
        if (look.italic)
            m_view.send(QsciScintillaBase::SCI_STYLESETITALIC, style, 1);
    }
}
