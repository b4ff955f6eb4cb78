#include "Elements.h"

#include <algorithm>
#include <iterator>

namespace Html {

// In order of their names, for the binary search.
const Element::Rule Element::rules[] = {
    {u"address", ClosesParagraph},
    {u"area", Void},
    {u"article", ClosesParagraph},
    {u"aside", ClosesParagraph},
    {u"base", Void},
    {u"basefont", Void},
    {u"bgsound", Void},
    {u"blockquote", ClosesParagraph},
    {u"body", OptionalEnd | Body},
    {u"br", Void},
    {u"caption", OptionalEnd},
    {u"col", Void},
    {u"colgroup", OptionalEnd | ColumnGroup},
    {u"dd", OptionalEnd | DefinitionPart},
    {u"details", ClosesParagraph},
    {u"dialog", ClosesParagraph},
    {u"div", ClosesParagraph},
    {u"dl", ClosesParagraph},
    {u"dt", OptionalEnd | DefinitionPart},
    {u"embed", Void},
    {u"fieldset", ClosesParagraph},
    {u"figcaption", ClosesParagraph},
    {u"figure", ClosesParagraph},
    {u"footer", ClosesParagraph},
    {u"form", ClosesParagraph},
    {u"frame", Void},
    {u"h1", ClosesParagraph},
    {u"h2", ClosesParagraph},
    {u"h3", ClosesParagraph},
    {u"h4", ClosesParagraph},
    {u"h5", ClosesParagraph},
    {u"h6", ClosesParagraph},
    {u"head", OptionalEnd | Head},
    {u"header", ClosesParagraph},
    {u"hgroup", ClosesParagraph},
    {u"hr", Void | ClosesParagraph},
    {u"html", OptionalEnd},
    {u"img", Void},
    {u"input", Void},
    {u"keygen", Void},
    {u"li", OptionalEnd | ListItem},
    {u"link", Void},
    {u"main", ClosesParagraph},
    {u"menu", ClosesParagraph},
    {u"meta", Void},
    {u"nav", ClosesParagraph},
    {u"ol", ClosesParagraph},
    {u"optgroup", OptionalEnd | OptionGroup},
    {u"option", OptionalEnd | Option},
    {u"p", OptionalEnd | Paragraph | ClosesParagraph},
    {u"param", Void},
    {u"pre", ClosesParagraph},
    {u"rp", OptionalEnd | RubyText},
    {u"rt", OptionalEnd | RubyText},
    {u"script", RawText},
    {u"section", ClosesParagraph},
    {u"source", Void},
    {u"style", RawText},
    {u"table", ClosesParagraph},
    {u"tbody", OptionalEnd | TableSection},
    {u"td", OptionalEnd | TableCell},
    {u"textarea", RawText},
    {u"tfoot", OptionalEnd | TableSection},
    {u"th", OptionalEnd | TableCell},
    {u"thead", OptionalEnd | TableSection},
    {u"title", RawText},
    {u"tr", OptionalEnd | TableRow},
    {u"track", Void},
    {u"ul", ClosesParagraph},
    {u"wbr", Void},
    {u"xmp", RawText},
};

Element Element::named(QStringView name)
{
    const auto begin = std::begin(rules);
    const auto end = std::end(rules);
    const auto found = std::lower_bound(begin, end, name, [](const Rule &rule, QStringView wanted) {
        return QStringView(rule.name).compare(wanted, Qt::CaseInsensitive) < 0;
    });
    if (found != end && QStringView(found->name).compare(name, Qt::CaseInsensitive) == 0)
        return Element(found);
    return Element(nullptr);
}

bool Element::is(QStringView lowerName) const
{
    return m_rule && QStringView(m_rule->name) == lowerName;
}

bool Element::closesImplicitly(Element open) const
{
    const unsigned closing = open.m_flags;
    const auto any = [this](unsigned flags) { return (m_flags & flags) != 0; };
    if (closing & Paragraph)
        return any(ClosesParagraph);
    if (closing & ListItem)
        return any(ListItem);
    if (closing & DefinitionPart)
        return any(DefinitionPart);
    if (closing & Option)
        return any(Option | OptionGroup);
    if (closing & OptionGroup)
        return any(OptionGroup);
    if (closing & TableCell)
        return any(TableCell | TableRow | TableSection);
    if (closing & (TableRow | ColumnGroup))
        return any(TableRow | TableSection);
    if (closing & TableSection)
        return any(TableSection);
    if (closing & Head)
        return any(Body);
    if (closing & RubyText)
        return any(RubyText);
    return false;
}

} // namespace Html
