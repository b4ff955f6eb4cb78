#pragma once

#include "Elements.h"
#include "TextUnits.h"

#include <optional>

namespace Html {

// One piece of markup, or the content of an element whose content is not
// markup (script, style, textarea, title).
struct Token {
    enum Kind { OpeningTag, ClosingTag, Comment, Declaration, RawText };
    enum Language { NoLanguage, Script, Style };

    Kind kind = Comment;
    int start = 0;
    int end = 0;                // after the '>' (or the end of the text)
    int nameStart = 0;          // tags only
    int nameLength = 0;
    bool selfClosing = false;   // "<br/>"
    bool terminated = true;     // false when the text ends inside it
    Language language = NoLanguage;  // raw text only
};

// Reads the markup of a page from the start, one token at a time, in one
// pass, as a browser's tokenizer reads it: text between tokens is passed
// over; names are recognised without regard to case; quoted attribute
// values may hold '>' and '<'; a comment ends at "-->" or "--!>". What an
// element's content is, the reader of the tokens tells after its opening
// tag (as the tree builder tells a browser's tokenizer). Offsets count the
// units of the text.
template <PageText Text>
class TagScanner {
public:
    explicit TagScanner(Text text) : m_text(text) {}

    // The next token, or false at the end of the text.
    bool next(Token &token);
    // After an opening tag: its element's content, read as content says,
    // is the next token (unless it is empty).
    void contentFollows(const Token &opening, Content content)
    {
        if (content != Content::Markup && opening.terminated)
            readContent(opening, content);
    }
    // In SVG and MathML "<![CDATA[...]]>" is text; elsewhere it is a bogus
    // comment up to the first '>'.
    void setForeignContent(bool foreign) { m_foreign = foreign; }

    // The value of the attribute of a tag named lowerName, without its
    // quotes; nullopt when the tag has no such attribute.
    static std::optional<Text> attributeValue(Text text, const Token &tag, std::string_view lowerName);

private:
    void readContent(const Token &opening, Content content);
    bool scanTag(int start, Token &token);
    int endOfComment(int start) const;
    int closingTagOfText(int from, Text name) const;
    int closingTagOfScript(int from) const;
    bool isClosingTagOf(int pos, Text name) const;
    int endOf(std::string_view what, int from) const;
    UnitOf<Text> at(int pos) const { return pos < sizeOf(m_text) ? unitAt(m_text, pos) : UnitOf<Text>(); }

    Text m_text;
    int m_pos = 0;
    bool m_foreign = false;
    // After an opening tag of an element whose content is not markup: where
    // that content starts, how it is read and the element's name.
    int m_rawTextStart = -1;
    Content m_rawContent = Content::Markup;
    Text m_rawTextName;
    Token::Language m_rawTextLanguage = Token::NoLanguage;
    int m_closingTagAt = -1;
};

extern template class TagScanner<QStringView>;
extern template class TagScanner<QByteArrayView>;

} // namespace Html
