#pragma once

#include <html/Range.h>
#include <html/StyleSheet.h>

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace Html {

// A tag that does not balance, and why.
struct Problem {
    Range range;
    QString reason;
};

// Two tags, or two brackets, that belong together: the one at the caret first.
struct Match {
    Range here;
    Range partner;
};

// Which tags of a page pair up and which do not balance, found in one pass
// over its text; HTML's rules for left-out closing tags and for elements
// without content apply, and comments and the content of script and style
// are passed over (brackets inside script and style pair up instead).
class PageStructure {
public:
    explicit PageStructure(QStringView text = {});

    const QList<Problem> &problems() const { return m_problems; }
    // The parts of every style element's style sheet, in order.
    const QList<StyleSheetPart> &styleSheetParts() const { return m_styleSheetParts; }
    // The tag with the caret inside it (or just before or after it) and its
    // partner; or, inside a script or style, the bracket before or after the
    // caret and its partner.
    std::optional<Match> matchAt(int offset) const;

private:
    friend class Nesting;
    struct Mark {
        int start;
        int end;
        int partner;
    };
    static std::optional<Match> matchIn(const QList<Mark> &marks, int offset, int inside);
    void pairBrackets(QStringView text, int start, int end, bool script);

    QList<Mark> m_tags;
    QList<Mark> m_brackets;
    QList<Problem> m_problems;
    QList<StyleSheetPart> m_styleSheetParts;
};

// What typing "</" completes at offset (just after the "</"): the name of the
// innermost element still open there, as its opening tag spells it, and ">".
// Empty when nothing is open, when the "</" is inside a comment or a tag, or
// when a name already follows.
QString closingTagCompletion(QStringView text, int offset);

} // namespace Html
