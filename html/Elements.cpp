/*
 * Looks up what HTML says of an element by its name, in a constant table sorted by name. A name
 * from a page is folded to lower case in a small buffer and found by binary search, and the row's
 * flags and kind are copied into a small value that callers keep. A name without a row gives a
 * default value with index -1, no flags and the kind for other elements. The search only works
 * while the rows stay in byte order of their lower-case names.
 */
#include "Elements.h"

#include <algorithm>
#include <iterator>

namespace Html {

// In order of their names, for the binary search.
const Element::Rule Element::rules[] = {
    {"a", Kind::A, 0},
    {"address", Kind::Block, Special | PassedByListItems},
    {"applet", Kind::Applet, Special | Scope},
    {"area", Kind::InlineVoid, Void | Special},
    {"article", Kind::Block, Special},
    {"aside", Kind::Block, Special},
    {"b", Kind::Formatting, LeavesForeign},
    {"base", Kind::HeadVoid, Void | Special},
    {"basefont", Kind::HeadVoid, Void | Special},
    {"bgsound", Kind::HeadVoid, Void | Special},
    {"big", Kind::Formatting, LeavesForeign},
    {"blockquote", Kind::Block, Special | LeavesForeign},
    {"body", Kind::Body, OptionalEnd | Special | SetsMode | LeavesForeign},
    {"br", Kind::InlineVoid, Void | Special | LeavesForeign},
    {"button", Kind::Button, Special},
    {"caption", Kind::Caption, OptionalEnd | Special | Scope | SetsMode},
    {"center", Kind::Block, Special | LeavesForeign},
    {"code", Kind::Formatting, LeavesForeign},
    {"col", Kind::Col, Void | Special},
    {"colgroup", Kind::Colgroup, OptionalEnd | Special | SetsMode},
    {"dd", Kind::DefinitionPart, OptionalEnd | Special | ImpliedEnd | LeavesForeign},
    {"details", Kind::Block, Special},
    {"dialog", Kind::Block, Special},
    {"dir", Kind::Block, Special},
    {"div", Kind::Block, Special | LeavesForeign | PassedByListItems},
    {"dl", Kind::Block, Special | LeavesForeign},
    {"dt", Kind::DefinitionPart, OptionalEnd | Special | ImpliedEnd | LeavesForeign},
    {"em", Kind::Formatting, LeavesForeign},
    {"embed", Kind::InlineVoid, Void | Special | LeavesForeign},
    {"fieldset", Kind::Block, Special},
    {"figcaption", Kind::Block, Special},
    {"figure", Kind::Block, Special},
    {"font", Kind::Formatting, 0},
    {"footer", Kind::Block, Special},
    {"form", Kind::Form, Special},
    {"frame", Kind::Frame, Void | Special},
    {"frameset", Kind::Frameset, Special | SetsMode},
    {"h1", Kind::Heading, Special | LeavesForeign | HeadingName},
    {"h2", Kind::Heading, Special | LeavesForeign | HeadingName},
    {"h3", Kind::Heading, Special | LeavesForeign | HeadingName},
    {"h4", Kind::Heading, Special | LeavesForeign | HeadingName},
    {"h5", Kind::Heading, Special | LeavesForeign | HeadingName},
    {"h6", Kind::Heading, Special | LeavesForeign | HeadingName},
    {"head", Kind::Head, OptionalEnd | Special | SetsMode | LeavesForeign},
    {"header", Kind::Block, Special},
    {"hgroup", Kind::Block, Special},
    {"hr", Kind::Hr, Void | Special | LeavesForeign},
    {"html", Kind::Html, OptionalEnd | Special | Scope | SetsMode},
    {"i", Kind::Formatting, LeavesForeign},
    {"iframe", Kind::Iframe, Special},
    {"image", Kind::Image, Void},
    {"img", Kind::InlineVoid, Void | Special | LeavesForeign},
    {"input", Kind::Input, Void | Special},
    {"keygen", Kind::InlineVoid, Void | Special},
    {"li", Kind::Li, OptionalEnd | Special | ImpliedEnd | LeavesForeign},
    {"link", Kind::HeadVoid, Void | Special},
    {"listing", Kind::Pre, Special | LeavesForeign},
    {"main", Kind::Block, Special},
    {"marquee", Kind::Applet, Special | Scope},
    {"math", Kind::Math, 0},
    {"menu", Kind::Block, Special | LeavesForeign},
    {"meta", Kind::HeadVoid, Void | Special | LeavesForeign},
    {"nav", Kind::Block, Special},
    {"nobr", Kind::Nobr, LeavesForeign},
    {"noembed", Kind::Noembed, Special},
    {"noframes", Kind::Noframes, Special},
    {"noscript", Kind::Noscript, Special},
    {"object", Kind::Applet, Special | Scope},
    {"ol", Kind::Block, Special | LeavesForeign},
    {"optgroup", Kind::Optgroup, OptionalEnd | ImpliedEnd | InSelectScope},
    {"option", Kind::Option, OptionalEnd | ImpliedEnd | InSelectScope},
    {"p", Kind::P, OptionalEnd | Special | ImpliedEnd | LeavesForeign | PassedByListItems},
    {"param", Kind::OtherVoid, Void | Special},
    {"plaintext", Kind::Plaintext, Special},
    {"pre", Kind::Pre, Special | LeavesForeign},
    {"rb", Kind::RubyBase, OptionalEnd | ImpliedEnd},
    {"rp", Kind::RubyText, OptionalEnd | ImpliedEnd},
    {"rt", Kind::RubyText, OptionalEnd | ImpliedEnd},
    {"rtc", Kind::RubyBase, OptionalEnd | ImpliedEnd},
    {"ruby", Kind::Other, LeavesForeign},
    {"s", Kind::Formatting, LeavesForeign},
    {"script", Kind::Script, Special},
    {"search", Kind::Block, Special},
    {"section", Kind::Block, Special},
    {"select", Kind::Select, Special | SetsMode},
    {"small", Kind::Formatting, LeavesForeign},
    {"source", Kind::OtherVoid, Void | Special},
    {"span", Kind::Other, LeavesForeign},
    {"strike", Kind::Formatting, LeavesForeign},
    {"strong", Kind::Formatting, LeavesForeign},
    {"style", Kind::Style, Special},
    {"sub", Kind::Other, LeavesForeign},
    {"summary", Kind::Block, Special},
    {"sup", Kind::Other, LeavesForeign},
    {"svg", Kind::Svg, 0},
    {"table", Kind::Table, Special | Scope | SetsMode | LeavesForeign},
    {"tbody", Kind::Section, OptionalEnd | Special | SetsMode},
    {"td", Kind::Cell, OptionalEnd | Special | Scope | SetsMode},
    {"template", Kind::Template, Special | Scope | SetsMode},
    {"textarea", Kind::Textarea, Special},
    {"tfoot", Kind::Section, OptionalEnd | Special | SetsMode},
    {"th", Kind::Cell, OptionalEnd | Special | Scope | SetsMode},
    {"thead", Kind::Section, OptionalEnd | Special | SetsMode},
    {"title", Kind::Title, Special},
    {"tr", Kind::Tr, OptionalEnd | Special | SetsMode},
    {"track", Kind::OtherVoid, Void | Special},
    {"tt", Kind::Formatting, LeavesForeign},
    {"u", Kind::Formatting, LeavesForeign},
    {"ul", Kind::Block, Special | LeavesForeign},
    {"var", Kind::Other, LeavesForeign},
    {"wbr", Kind::InlineVoid, Void | Special},
    {"xmp", Kind::Xmp, Special},
};

// The index must be the place of a row, from 0 to count() - 1; nothing is checked here, and -1
// would read before the table. Callers in this file that may hold -1 use the default constructor
// instead.
Element::Element(int index)
    : m_flags(rules[index].flags), m_index(static_cast<short>(index)), m_kind(rules[index].kind)
{
}

// The size comes from the table itself, so a new row is counted without further change. It also
// moves the places of the rows after it, so a place is not a number to write down elsewhere.
int Element::count()
{
    return static_cast<int>(std::size(rules));
}

// A result of indexOf has to be tested for -1 before it is passed on to this.
Element Element::at(int index)
{
    return Element(index);
}

// The comparison is by exact bytes and folds nothing: "tbody" is found, while "TBODY" sorts before
// the first row and gives -1.
int Element::indexOf(std::string_view lowerName)
{
    const auto begin = std::begin(rules);
    const auto end = std::end(rules);
    const auto byName = [](const Rule &rule, std::string_view key) { return std::string_view(rule.name) < key; };
    const auto found = std::lower_bound(begin, end, lowerName, byName);
    // The search gives the first row not less than the name, which need not be equal: "bod" lands
    // on "body" and must be refused. A name after the last row gives end, so that is tested before
    // the row is read.
    return found != end && std::string_view(found->name) == lowerName ? static_cast<int>(found - begin) : -1;
}

// Works on UTF-16 and on UTF-8 names without allocating a string. "TBODY" becomes "tbody" in the
// buffer and is then searched for. An empty name skips the loop, matches no row and gives the
// default element.
template <PageText Text>
Element Element::named(Text name)
{
    // Longer than the name of any rule.
    constexpr int longest = 16;
    // Left uninitialized, since only the first length characters are read afterwards. A row with a
    // name longer than this buffer could never be found, so longest has to grow with such a row.
    char lower[longest];
    int length = 0;
    for (int pos = 0; pos < sizeOf(name);) {
        // The length is tested first, so no character is written past the buffer: a name that goes
        // on after 16 folded characters ends the lookup, as does a fold that returns 0. The
        // position moves by the units consumed and the length by one, so the two may differ.
        const int units = length < longest ? foldedAt(name, pos, lower[length]) : 0;
        if (units == 0)
            return Element();
        pos += units;
        ++length;
    }
    const int index = indexOf(std::string_view(lower, static_cast<size_t>(length)));
    return index < 0 ? Element() : Element(index);
}

// The template's body is visible only in this file, so other files link against these two
// instantiations. Another text type needs a line of its own here.
template Element Element::named(QStringView name);
template Element Element::named(QByteArrayView name);

// The view points into the constant table and stays valid after the Element is gone. The test
// keeps the index -1 from reading before the first row.
std::string_view Element::name() const
{
    return m_index < 0 ? std::string_view() : std::string_view(rules[m_index].name);
}

// The choice goes by kind, so rows that share a kind are read alike, and a kind not listed here is
// read as markup. That includes void elements such as br, so a caller who must know whether there
// is content at all has to ask isVoid().
Content Element::content() const
{
    switch (m_kind) {
    case Kind::Title: case Kind::Textarea: case Kind::Style: case Kind::Noframes: case Kind::Noscript:
    case Kind::Xmp: case Kind::Iframe: case Kind::Noembed:
        return Content::Text;
    case Kind::Script:
        return Content::ScriptText;
    case Kind::Plaintext:
        return Content::AllText;
    default:
        return Content::Markup;
    }
}

} // namespace Html
