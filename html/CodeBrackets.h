#pragma once

#include <html/PageStructure.h>

#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

namespace Html {

template <typename> class BracketReader;

// The brackets of a script or a style sheet opened on its own that pair up,
// found in one pass that passes over strings and comments (and a script's
// template strings and regular expressions). A closing bracket of another
// kind than the innermost open one pairs with nothing. Offsets are those of
// the text given: UTF-16 code units of text, or bytes of utf8.
class CodeBrackets {
public:
    enum Language { Script, StyleSheet };

    CodeBrackets() = default;
    CodeBrackets(QStringView text, Language language);
    CodeBrackets(QByteArrayView utf8, Language language);

    // The bracket just before the caret, or else just after it, and its
    // partner.
    std::optional<Match> matchAt(int offset) const;

private:
    template <typename> friend class BracketReader;
    std::optional<Match> matchOf(int position) const;

    // Every opening bracket and every closing one that pairs up, in the
    // order of the text, with its partner's place in the text (or -1).
    std::vector<int> m_positions;
    std::vector<int> m_partners;
};

// Reads the brackets of a script's or style sheet's UTF-8 a stretch at a
// time, for a reader that gives way between stretches. The bytes must stay
// as they are until all of them are read.
class CodeBracketsReader {
public:
    CodeBracketsReader(QByteArrayView utf8, CodeBrackets::Language language);
    ~CodeBracketsReader();

    // Reads on until the deadline has passed; true once the whole text is
    // read, and take() gives its brackets.
    bool readUntil(QDeadlineTimer deadline);
    CodeBrackets take();

private:
    std::unique_ptr<BracketReader<QByteArrayView>> m_reader;
};

} // namespace Html
