#pragma once

#include <html/Range.h>
#include <html/StyleSheet.h>

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <QDeadlineTimer>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Html {

template <typename> class PageReader;

// A tag that does not balance, and why: where a browser, building the
// page's tree, closes or ignores what the page does not.
struct Problem {
    enum Reason : unsigned char {
        ClosingNotNeeded,   // "</BR> is not needed: <BR> has no closing tag"
        NothingToClose,     // "</span> has no open <span> to close"
        NotClosedBefore,    // "<span> is not closed before </div>"
        NotClosedAtEnd,     // "<div> is not closed before the end of the page"
        NotClosedBeforeTag, // "<span> is not closed before <li>"
        SelfClosing,        // "<div/> does not close <div> in HTML"
        ClosedFromInside,   // "</div> cannot close <div> from inside <td>"
        OtherHeading,       // "</h3> closes <h5>, a heading of another level"
        CannotBeInside,     // "<a> cannot be inside <a>"
        IgnoredInside,      // "<form> is ignored inside <form>"
        AfterEnd,           // "<script> is after </html>"
        ClosingAfterEnd,    // "</div> is after </body>"
        Crosses,            // "</b> crosses the open <p>"
        NotInCell,          // "<div> is not in a cell of the <table>"
        NotInRow,           // "<td> is not in a row of the <table>"
        BeginsBody,         // "<img> cannot be in the head: the body begins here"
        TextBeginsBody,     // "Text cannot be in the head: the body begins here"
    };
    Range range;
    Reason reason;
    // The tag's name and the other name the reason gives (the closing
    // tag's for NotClosedBefore), as the page spells them: indexes into
    // the names of the problems, or -1.
    int name;
    int other = -1;
};

// The tags of a page that do not balance, in the order of the page, with
// the names they spell once each.
class Problems {
public:
    using const_iterator = std::vector<Problem>::const_iterator;
    const_iterator begin() const { return m_list.begin(); }
    const_iterator end() const { return m_list.end(); }
    qsizetype size() const { return static_cast<qsizetype>(m_list.size()); }
    bool isEmpty() const { return m_list.empty(); }
    const Problem &operator[](qsizetype i) const { return m_list[static_cast<size_t>(i)]; }

    // Why the problem is one, as the user reads it.
    QString reason(const Problem &problem) const;

private:
    template <typename> friend class OpenTree;

    std::vector<Problem> m_list;
    QStringList m_names;
};

// Two tags, or two brackets, that belong together: the one at the caret first.
struct Match {
    Range here;
    Range partner;
};

// Which tags of a page pair up and which do not balance, found in one pass
// over its text as a browser builds the page's tree from it: HTML's rules
// for left-out tags, for elements without content and for what closes
// what apply, and comments and the content of script and style are passed
// over (brackets inside script and style pair up instead). In a page
// written as XHTML (an <html> in its namespace, or an XML declaration
// first) "<div/>" closes the element it opens.
// Offsets are those of the text given: UTF-16 code units of text, or bytes
// of utf8; the markup is ASCII, so both read it alike.
class PageStructure {
public:
    PageStructure() = default;
    explicit PageStructure(QStringView text);
    explicit PageStructure(QByteArrayView utf8);

    const Problems &problems() const { return m_problems; }
    // The parts of every style element's style sheet, in order.
    const QList<StyleSheetPart> &styleSheetParts() const { return m_styleSheetParts; }
    // The tag with the caret inside it (or just before or after it) and its
    // partner; or, inside a script or style, the bracket before or after the
    // caret and its partner.
    std::optional<Match> matchAt(int offset) const;

private:
    template <typename> friend class OpenTree;
    template <typename> friend class TreeBuilder;
    template <typename> friend class PageReader;
    // Stretches of the page in order, each with the place of its partner in
    // the list (or -1), in five bytes: its step from the start of the one
    // before, the distance to its partner and its length. The start of every
    // 64th is kept whole, and a step, a distance or a length too large for
    // its bytes is kept apart.
    class Marks {
    public:
        void reserve(size_t count);
        int add(int start, int end);
        void pair(int a, int b);
        // Once all are paired: the partners kept apart put in order.
        void finishPairing();
        int size() const { return static_cast<int>(m_lengths.size()); }
        int start(int i) const;
        int end(int i) const;
        int partner(int i) const;
        bool hasPartner(int i) const { return m_partnerDistances[static_cast<size_t>(i)] != noPartner; }

    private:
        static constexpr int blockSize = 64;
        static constexpr quint16 farStep = 0xFFFF;
        static constexpr qint16 noPartner = 0;
        static constexpr qint16 farPartner = -0x8000;
        static constexpr unsigned char longLength = 255;
        static int keptApart(const std::vector<std::pair<int, int>> &apart, int i);
        int m_lastStart = 0;
        std::vector<int> m_blockStarts;
        std::vector<quint16> m_steps;
        std::vector<qint16> m_partnerDistances;
        std::vector<unsigned char> m_lengths;
        // In the order of the marks: each such mark's place and what does not fit.
        std::vector<std::pair<int, int>> m_farStarts;
        std::vector<std::pair<int, int>> m_farPartners;
        std::vector<std::pair<int, int>> m_longEnds;
    };
    static std::optional<Match> matchIn(const Marks &marks, int offset, int inside);

    Marks m_tags;
    Marks m_brackets;
    Problems m_problems;
    QList<StyleSheetPart> m_styleSheetParts;
};

// Reads the structure of a page's UTF-8 a stretch at a time, for a reader
// that gives way between stretches (the editor reads its own buffer between
// events). The bytes must stay as they are until the whole page is read.
class PageStructureReader {
public:
    explicit PageStructureReader(QByteArrayView utf8);
    ~PageStructureReader();

    // Reads on until the deadline has passed, a few hundred tags at least;
    // true once the whole page is read, and take() gives its structure.
    bool readUntil(QDeadlineTimer deadline);
    PageStructure take();

private:
    std::unique_ptr<PageReader<QByteArrayView>> m_reader;
};

// What typing "</" completes at offset (just after the "</"): the name of the
// innermost element still open there, as its opening tag spells it, and ">".
// Empty when nothing is open, when the "</" is inside a comment or a tag, or
// when a name already follows. The same of UTF-8 text, offset in bytes.
QString closingTagCompletion(QStringView text, int offset);
QString closingTagCompletion(QByteArrayView utf8, int offset);

} // namespace Html
