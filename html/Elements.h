#pragma once

#include "TextUnits.h"

#include <string_view>

namespace Html {

// How an element's content is read: as markup, as text up to the
// element's closing tag (title, textarea, style, iframe...), as a script,
// whose text may hold its own closing tag inside "<!-- <script> ... -->",
// or as text to the end of the page (plaintext).
enum class Content : unsigned char { Markup, Text, ScriptText, AllText };

// What HTML says of an element by its name: whether it has content and how
// it is read, whether its closing tag may be left out, and how the tree
// builder treats its tags.
class Element {
public:
    // The names whose tags the tree builder treats in a way of their own.
    enum class Kind : unsigned char {
        Other,
        Html, Head, Body, Frameset, Frame,
        HeadVoid,       // base, basefont, bgsound, link, meta
        Title, Style, Script, Noframes, Noscript, Template,
        Block,          // div, ul, section...: they close an open p
        P, Heading, Pre, Form, Li, DefinitionPart, Plaintext, Button,
        A, Formatting,  // b, i, font...
        Nobr,
        Applet,         // applet, marquee, object
        Table,
        InlineVoid,     // area, br, embed, img, keygen, wbr
        Input,
        OtherVoid,      // param, source, track
        Hr, Image, Textarea, Xmp, Iframe, Noembed,
        Select, Option, Optgroup,
        RubyBase,       // rb, rtc
        RubyText,       // rp, rt
        Math, Svg,
        Caption, Colgroup, Col,
        Section,        // tbody, thead, tfoot
        Tr,
        Cell,           // td, th
    };

    enum Flag : unsigned {
        Void = 1u << 0,          // no content and no closing tag (BR, IMG)
        OptionalEnd = 1u << 1,   // its closing tag may be left out (P, LI, TD)
        Special = 1u << 2,       // a closing tag of another name does not pass it
        ImpliedEnd = 1u << 3,    // closed by the closing tag of the element around it
        Scope = 1u << 4,         // "in scope" looks no further out (TABLE, TD)
        InSelectScope = 1u << 8, // OPTION and OPTGROUP: "in select scope" looks past them
        SetsMode = 1u << 9,      // the element decides how the tags inside it are read
        LeavesForeign = 1u << 10, // inside SVG or MathML it closes them (P, DIV)
        HeadingName = 1u << 11,
        // ADDRESS, DIV and P: an LI, DD or DT start tag looks through them
        // for an open element of its kind.
        PassedByListItems = 1u << 12,
    };

    // Any name, in any letter case; names HTML gives no rule are plain
    // elements that need a closing tag.
    template <PageText Text>
    static Element named(Text name);
    // The element of a lower-case name from its rules, for elements HTML
    // implies without a tag (tbody); its place in them, or -1.
    static int indexOf(std::string_view lowerName);
    static Element at(int index);
    // How many names have rules; their places come first among the names
    // of a page.
    static int count();
    Element() = default;

    Kind kind() const { return m_kind; }
    bool has(Flag flag) const { return (m_flags & flag) != 0; }
    bool isVoid() const { return has(Void); }
    bool endTagOptional() const { return has(OptionalEnd); }
    Content content() const;
    // Its name in lower case, or empty for a name HTML gives no rule.
    std::string_view name() const;
    int index() const { return m_index; }

private:
    struct Rule {
        const char *name;
        Kind kind;
        unsigned flags;
    };
    static const Rule rules[];

    explicit Element(int index);

    unsigned m_flags = 0;
    short m_index = -1;
    Kind m_kind = Kind::Other;
};

} // namespace Html
