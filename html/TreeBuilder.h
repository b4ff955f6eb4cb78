#pragma once

#include "OpenTree.h"
#include "TagScanner.h"

#include <html/PageStructure.h>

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
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i] && asciiLower(a[i]) != asciiLower(b[i]))
                return false;
        }
        return true;
    }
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
    // The page's elements go into tree as the browser builds them.
    void buildInto(ElementTree *tree) { m_tree.buildInto(tree); }
    // Whether the tags now read are in SVG or MathML.
    bool inForeignContent() const { return !m_open.isEmpty() && m_open.current().ns != Namespace::Html; }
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

    // The tree builder's steps, as HTML names them.
    void process(const Tag &tag);
    void closeAsXml(const Tag &tag);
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

    void insertText(const Tag &tag, Content content);
    void closeParagraph(const Tag &cause);
    void closeParagraphInButtonScope(const Tag &cause);
    void closeCell(const Tag &cause);
    void closeTemplate(const Tag &tag);
    void resetMode();
    void reportAfterEnd(const Tag &tag);
    void reportBodyBegun();

    int idOf(Text name, Element &element);

    Text m_text;
    OpenTree<Text> m_tree;
    OpenElements &m_open;
    FormattingElements &m_formatting;
    const KnownIds &m_known;
    Mode m_mode = Mode::Initial;
    Mode m_originalMode = Mode::InBody;
    int m_textEnd = 0;
    int m_at = 0;                   // where the tag or the text being read starts
    Content m_content = Content::Markup;
    bool m_quirks = true;
    bool m_xhtml = false;
    bool m_headSeen = false;
    int m_form = -1;                // the serial of the open form, or -1
    QString m_formName;
    int m_formToAbsorb = 0;         // closing form tags of ignored opening ones
    int m_headToAbsorb = 0;
    // What made the body begin before its <body> tag: a tag or text, as
    // long as no <body> has come since.
    Range m_bodyBegunBy{-1, 0};
    bool m_bodyBegunByText = false;
    bool m_bodyBegunByReported = false;
    // The closing tag that ended the body or the page, spelt.
    QString m_endedBy;
    // Names and what HTML says of each: the names HTML has rules for first.
    using Unit = UnitOf<Text>;
    std::unordered_map<std::basic_string<Unit>, int, NameHash<Unit>, NameEqual<Unit>> m_ids;
    std::vector<Element> m_elements;
    struct RecentName {
        std::basic_string_view<Unit> key;
        int id = -1;
        Element element;
    };
    std::array<RecentName, 256> m_recentNames;
};

} // namespace Html
