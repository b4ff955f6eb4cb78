#pragma once

#include "TextUnits.h"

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
// pass: text between tokens is passed over. Names and the elements with raw
// content are recognised without regard to case; quoted attribute values may
// hold '>' and '<'. Char is char16_t for UTF-16 text, char for UTF-8 bytes;
// offsets count them.
template <typename Char>
class TagScanner {
public:
    explicit TagScanner(Units<Char> text) : m_text(text) {}

    // The next token, or false at the end of the text.
    bool next(Token &token);

private:
    bool scanTag(int start, Token &token);
    int endOfAttributes(int pos, Token &token) const;
    int closingTagOfRawText(int from, Units<Char> name) const;
    int endOf(std::string_view what, int from) const;

    Units<Char> m_text;
    int m_pos = 0;
    // After an opening tag of an element with raw content: that content and
    // its element's name.
    int m_rawTextStart = -1;
    Units<Char> m_rawTextName;
    Token::Language m_rawTextLanguage = Token::NoLanguage;
};

extern template class TagScanner<char16_t>;
extern template class TagScanner<char>;

} // namespace Html
