#pragma once

#include "OpenElements.h"
#include "TagScanner.h"

#include <html/PageStructure.h>

#include <QHash>

#include <initializer_list>
#include <vector>

namespace Html {

class ElementTree;

// The numbers of the names the tree builder asks for by name: their
// places in the elements' rules.
struct KnownIds {
    int html, head, body, p, li, dd, dt, button, table, td, th, tr, tbody, thead, tfoot, caption, colgroup;
    int select, option, optgroup, form, a, nobr, ruby, rtc, templ, frameset;
    int headings[6];

    static const KnownIds &get();
};

// A tag of the page as the tree builder reads it.
struct Tag {
    const Token *token;
    bool closing;
    int id;              // the number of its name
    Element element;
    int mark;            // its place among the page's tags, or -1
    Element::Kind kind() const { return element.kind(); }
    Range range() const { return Range{token->start, token->end - token->start}; }
};

// The part of a page's tree still open while a browser builds it: the
// stack of open elements and the list of formatting elements, with the
// steps HTML's tree builder takes on them, the pairs of tags they make and
// the marks of what does not balance, each mistake marked once.
template <typename Text>
class OpenTree {
public:
    // Both may be null: the tags pair up, or the problems are noted, only
    // where they are given.
    OpenTree(Text text, PageStructure::Marks *tags, Problems *problems);

    // The page's elements go into tree as the browser builds them (see
    // ElementTree::ofPage); none unless asked.
    void buildInto(ElementTree *tree) { m_built = tree; }
    // Where the page is being read: the elements opened now start there,
    // and those closed now end there.
    void setPosition(int at) { m_position = at; }

    OpenElements &elements() { return m_open; }
    // Every tag goes among the page's tags: the place it takes, or -1.
    int addMark(const Token &token) { return m_tags ? m_tags->add(token.start, token.end) : -1; }
    FormattingElements &formatting() { return m_formatting; }

    // Around the steps a tag takes: what it marks, what it opens.
    void beginTag(const Tag &tag)
    {
        m_tag = &tag;
        m_inserted = -1;
        m_tagReported = false;
        m_lowest = m_open.size();
    }
    void endTag()
    {
        if (!m_newlyAbsorbed.empty())
            keepAbsorbed();
        m_tag = nullptr;
    }
    // The place of the element the tag being read opened, or -1.
    int insertedPlace() const;
    // After a tag ending in "/>" in HTML: the element it opened stays
    // open, and the tag is marked.
    void markSelfClosing(const Tag &tag);
    // Elements opened from here on go before the table (the browser
    // "fosters" them), marked where a tag opens one.
    void setFostering(bool fostering) { m_fostering = fostering; }

    // The place of the element the tag opens, or -1 for a void element.
    int insert(const Tag &tag, bool stray = false);
    int insertForeign(const Tag &tag, Namespace ns);
    // An element HTML implies without a tag (tbody), at the offset at.
    void insertImplied(int id, int at);
    OpenElement pop();
    // Pops the current element as its closing tag would: a formatting
    // element does not open again.
    void closeCurrent();
    // Pops the elements inside the one at i, marking those that needed a
    // closing tag as not closed before cause (or, quietly, marking none),
    // then pops that one and gives it.
    OpenElement popUntil(int i, const Tag *cause, bool quietly = false);
    // Pops the elements whose closing tag may be left out (P, LI, OPTION).
    void generateImpliedEndTags(int except = -1);
    // Pops what stands between a table's parts, down to one of kinds.
    void clearTo(std::initializer_list<Element::Kind> kinds);
    void removeAt(int i);
    // The closing tag of a formatting element; false when no formatting
    // element of its name is open, for it to be read as any other.
    bool closeFormatting(const Tag &tag, bool quietly);
    void addFormatting(int i);
    // Before text and inline elements: the formatting elements closed too
    // early open again.
    void reopenFormatting()
    {
        if (const int first = m_formatting.firstToReopen(); first >= 0)
            reopenFormattingFrom(first);
    }

    int placeOf(int id, int serial) const;
    int innermostOf(std::initializer_list<int> names) const;

    void pair(const Tag &closer, const OpenElement &element);
    void pairMarks(int closer, int opener);
    void report(Range range, Problem::Reason reason, const QString &name, const QString &other = {});
    void reportTag(const Tag &tag, Problem::Reason reason, const QString &other = {})
    {
        report(tag.range(), reason, nameOf(tag), other);
    }
    // An element closed by cause (or, with closed false, left open by it)
    // whose closing tag is missing.
    void reportUnclosed(OpenElement &element, const Tag &cause, bool closed = true);
    // The elements open inside the one at i, left open by cause: marked once.
    void reportOpenInside(int i, const Tag &cause);
    // At the end of the page: what is still open and needs a closing tag.
    void reportOpenAtEnd();
    // A closing tag the browser ignores, seen from the innermost element
    // that ends scope.
    void ignoreClosing(const Tag &tag, Scope scope);
    // An element closed early whose closing tag, if it comes later, closes
    // nothing and goes unmarked.
    void willAbsorb(const OpenElement &element);

    QString nameOf(const Tag &tag) const;
    QString nameOf(const OpenElement &element) const;
    QString nameOfTag(Range tag) const;
    QString nameAt(int i) const;
    // The name of the innermost open element that has an opening tag, as
    // the tag spells it, or empty.
    Text innermostName() const;

private:
    // A closing tag that may come later to close an element whose end is
    // marked already, as long as the elements around it stay open.
    struct Absorbed {
        int id;
        int mark;
        int depth;
    };

    // An element opened by tag, its place, mark and name taken from it.
    OpenElement openedBy(const Tag &tag);
    // Opens element inside the current one, and in the tree built when one
    // is asked for (see build).
    void push(OpenElement &element, Range nameRange, bool copy = false);
    // The element about to be pushed goes into the tree built, inside the
    // current one; a formatting element opened again is a copy the page
    // wrote no tag for.
    void build(OpenElement &element, Range nameRange, bool copy = false);
    // The element leaves the stack: it ends here, or at the end of its tag.
    void buildEnd(const OpenElement &element);
    bool absorb(const Tag &tag);
    void keepAbsorbed();
    // The name an opening tag spells.
    Text nameIn(Range tag) const;
    void lowerTo(int i);
    void reopenFormattingFrom(int first);

    Text m_text;
    PageStructure::Marks *m_tags;
    Problems *m_problems;
    const KnownIds &m_known;
    OpenElements m_open;
    FormattingElements m_formatting;
    int m_nextSerial = 0;
    bool m_fostering = false;
    int m_openChecked = 0;         // open elements from here on still to mark at </body>
    // For the tag being read.
    const Tag *m_tag = nullptr;
    int m_inserted = -1;           // the serial of the element it opened, or -1
    bool m_tagReported = false;
    int m_lowest = 0;              // the fewest open elements while it was read
    std::vector<Absorbed> m_newlyAbsorbed;
    std::vector<Absorbed> m_absorbed;
    QHash<QString, int> m_problemNames;
    ElementTree *m_built = nullptr;
    int m_position = 0;
};

} // namespace Html
