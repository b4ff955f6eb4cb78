#pragma once

#include "OpenElements.h"
#include "TagScanner.h"

#include <html/PageStructure.h>

#include <QHash>

#include <array>
#include <string>
#include <unordered_map>

namespace Html {

// Element names compared without regard to case, looked up without making
// a string of the name first.
template <typename Unit>
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::basic_string_view<Unit> name) const
    {
        size_t hash = 14695981039346656037u;
        for (const Unit c : name)
            hash = (hash ^ static_cast<size_t>(asciiLower(c))) * 1099511628211u;
        return hash;
    }
};

template <typename Unit>
struct NameEqual {
    using is_transparent = void;
    bool operator()(std::basic_string_view<Unit> a, std::basic_string_view<Unit> b) const
    {
        return a.size() == b.size()
            && std::equal(a.begin(), a.end(), b.begin(), [](Unit x, Unit y) { return asciiLower(x) == asciiLower(y); });
    }
};

// The numbers of the names the rules below ask for by name: their places
// in the elements' rules.
struct KnownIds {
    int html, head, body, p, li, dd, dt, button, table, td, th, tr, tbody, thead, tfoot, caption, colgroup;
    int select, option, optgroup, form, a, nobr, ruby, rtc, templ;
    int headings[6];

    static const KnownIds &get();
};

// Follows the tags of a page as a browser builds the page's tree from
// them: which elements are open at each point, which tags pair up, and
// where the page relies on the browser to close, ignore or move what it
// wrote, each such place marked once, on the tag the browser stops at. A
// mistake the browser repairs in several steps (a closing tag that cannot
// close its element, and that element then left open) is marked once.
// Table parts outside any table (a page of rows to be included in one)
// are read as a part of a table.
template <typename Text>
class TreeBuilder {
public:
    // Both may be null: the tags pair up, or the problems are noted, only
    // where they are given.
    TreeBuilder(Text text, PageStructure::Marks *tags, Problems *problems);

    // Takes the next token of the page; after an opening tag, says how
    // the element's content is read.
    Content take(const Token &token);
    // The page ends: what is still open is noted.
    void finish();
    // Whether the tags now read are in SVG or MathML.
    bool inForeignContent() const;
    // The name of the innermost open element that has an opening tag, as
    // the tag spells it, or empty; the text up to upTo read.
    Text innermostName(int upTo);

private:
    enum class Mode : unsigned char {
        Initial, BeforeHtml, BeforeHead, InHead, AfterHead, InBody, InText,
        InTable, InCaption, InColumnGroup, InTableBody, InRow, InCell,
        InSelect, InSelectInTable, InFrameset, AfterFrameset,
        AfterBody, AfterAfterBody, AfterAfterFrameset,
    };
    using Kind = Element::Kind;

    // The tag being read.
    struct Tag {
        const Token *token;
        bool closing;
        int id;
        Element element;
        int mark;
        Kind kind() const { return element.kind(); }
        Range range() const { return Range{token->start, token->end - token->start}; }
    };
    // A closing tag that may come later to close an element whose end is
    // marked already, as long as the elements around it stay open.
    struct Absorbed {
        int id;
        int mark;
        int depth;
    };

    // The tree builder's steps, as HTML names them.
    void process(const Tag &tag);
    void dispatch(const Tag &tag);
    void text(int from, int to);
    void declaration(const Token &token);
    void initial(const Tag &tag);
    void beforeHtml(const Tag &tag);
    void beforeHead(const Tag &tag);
    void inHead(const Tag &tag);
    bool headContent(const Tag &tag);
    void afterHead(const Tag &tag);
    void inBody(const Tag &tag);
    void bodyStartTag(const Tag &tag);
    void bodyEndTag(const Tag &tag);
    void anyOtherEndTag(const Tag &tag);
    void closeBody(const Tag &tag);
    void closeForm(const Tag &tag);
    void closeHeading(const Tag &tag);
    void adoption(const Tag &tag, bool quietly);
    void strayTablePart(const Tag &tag);
    void inTable(const Tag &tag);
    void inCaption(const Tag &tag);
    void inColumnGroup(const Tag &tag);
    void inTableBody(const Tag &tag);
    void inRow(const Tag &tag);
    void inCell(const Tag &tag);
    void inSelect(const Tag &tag);
    void inSelectInTable(const Tag &tag);
    void inFrameset(const Tag &tag);
    void afterBody(const Tag &tag);
    void afterTheEnd(const Tag &tag);
    void foreignContent(const Tag &tag);
    bool readAsForeign(const Tag &tag) const;
    bool leavesForeignContent(const Tag &tag) const;

    // The stack of open elements.
    int insert(const Tag &tag, bool stray = false);
    int insertForeign(const Tag &tag, Namespace ns);
    void insertImplied(std::string_view lowerName);
    void insertText(const Tag &tag, Content content);
    OpenElement pop();
    void lowerTo(int i);
    // Pops the elements inside the one at i, marking those that needed a
    // closing tag as not closed before cause (or, quietly, marking none),
    // then pops that one and gives it.
    OpenElement popUntil(int i, const Tag *cause, bool quietly = false);
    void generateImpliedEndTags(int except = -1);
    void closeParagraph(const Tag &cause);
    void closeParagraphInButtonScope(const Tag &cause);
    void closeCell(const Tag &cause);
    void clearTo(std::initializer_list<Kind> kinds);
    void closeTemplate(const Tag &tag);
    void resetMode();
    int innermostOf(std::initializer_list<int> ids) const;
    int placeOf(int id, int serial) const;

    // The list of formatting elements.
    void addFormatting(int i);
    void reopenFormatting();

    // Marks and pairs.
    void pair(const Tag &closer, const OpenElement &element);
    void pairMarks(int closer, int opener);
    void report(Range range, Problem::Reason reason, const QString &name, const QString &other = {});
    void reportUnclosed(OpenElement &element, const Tag &cause, bool closed = true);
    void reportBodyBegun();
    void reportAfterEnd(const Tag &tag);
    void ignoreClosing(const Tag &tag, Scope scope);
    bool absorb(const Tag &tag);
    void willAbsorb(const OpenElement &element);
    QString nameOf(const Tag &tag) const;
    QString nameOf(const OpenElement &element) const;
    QString nameOfTag(Range tag) const;
    QString nameAt(int stackIndex) const;

    int idOf(Text name, Element &element);

    Text m_text;
    PageStructure::Marks *m_tags;
    Problems *m_problems;
    const KnownIds &m_known;
    Mode m_mode = Mode::Initial;
    Mode m_originalMode = Mode::InBody;
    OpenElements m_open;
    FormattingElements m_formatting;
    int m_nextSerial = 0;
    int m_textEnd = 0;
    bool m_quirks = true;
    bool m_xhtml = false;
    bool m_headSeen = false;
    bool m_fostering = false;
    int m_form = -1;                // the serial of the open form, or -1
    QString m_formName;
    int m_formToAbsorb = 0;         // closing form tags of ignored opening ones
    int m_headToAbsorb = 0;
    // What made the body begin before its <body> tag: a tag or text, as
    // long as no <body> or </head> has come since.
    Range m_bodyBegunBy{-1, 0};
    bool m_bodyBegunByText = false;
    bool m_bodyBegunByReported = false;
    // The closing tag that ended the body or the page, spelt.
    QString m_endedBy;
    int m_bodyChecked = 0;          // open elements from here on still to mark at </body>
    // For the tag being read.
    const Tag *m_tag = nullptr;
    int m_inserted = -1;
    Content m_content = Content::Markup;
    bool m_tagReported = false;
    int m_lowest = 0;               // the fewest open elements while the tag was read
    std::vector<Absorbed> m_newlyAbsorbed;
    std::vector<Absorbed> m_absorbed;
    // Names and what HTML says of each: the names HTML has rules for first.
    using Unit = UnitOf<Text>;
    std::unordered_map<std::basic_string<Unit>, int, NameHash<Unit>, NameEqual<Unit>> m_ids;
    std::vector<Element> m_elements;
    struct RecentName {
        std::basic_string_view<Unit> key;
        int id = -1;
    };
    std::array<RecentName, 64> m_recentNames;
    QHash<QString, int> m_problemNames;
};

} // namespace Html
