#include "Elements.h"

#include <algorithm>
#include <iterator>

namespace Html {

// In order of their names, for the binary search.
const Element::Rule Element::rules[] = {
    {"address", ClosesParagraph},
    {"area", Void},
    {"article", ClosesParagraph},
    {"aside", ClosesParagraph},
    {"base", Void},
    {"basefont", Void},
    {"bgsound", Void},
    {"blockquote", ClosesParagraph},
    {"body", OptionalEnd | Body},
    {"br", Void},
    {"caption", OptionalEnd},
    {"col", Void},
    {"colgroup", OptionalEnd | ColumnGroup},
    {"dd", OptionalEnd | DefinitionPart},
    {"details", ClosesParagraph},
    {"dialog", ClosesParagraph},
    {"div", ClosesParagraph},
    {"dl", ClosesParagraph},
    {"dt", OptionalEnd | DefinitionPart},
    {"embed", Void},
    {"fieldset", ClosesParagraph},
    {"figcaption", ClosesParagraph},
    {"figure", ClosesParagraph},
    {"footer", ClosesParagraph},
    {"form", ClosesParagraph},
    {"frame", Void},
    {"h1", ClosesParagraph},
    {"h2", ClosesParagraph},
    {"h3", ClosesParagraph},
    {"h4", ClosesParagraph},
    {"h5", ClosesParagraph},
    {"h6", ClosesParagraph},
    {"head", OptionalEnd | Head},
    {"header", ClosesParagraph},
    {"hgroup", ClosesParagraph},
    {"hr", Void | ClosesParagraph},
    {"html", OptionalEnd},
    {"img", Void},
    {"input", Void},
    {"keygen", Void},
    {"li", OptionalEnd | ListItem},
    {"link", Void},
    {"main", ClosesParagraph},
    {"menu", ClosesParagraph},
    {"meta", Void},
    {"nav", ClosesParagraph},
    {"ol", ClosesParagraph},
    {"optgroup", OptionalEnd | OptionGroup},
    {"option", OptionalEnd | Option},
    {"p", OptionalEnd | Paragraph | ClosesParagraph},
    {"param", Void},
    {"pre", ClosesParagraph},
    {"rp", OptionalEnd | RubyText},
    {"rt", OptionalEnd | RubyText},
    {"script", RawText},
    {"section", ClosesParagraph},
    {"source", Void},
    {"style", RawText},
    {"table", ClosesParagraph},
    {"tbody", OptionalEnd | TableSection},
    {"td", OptionalEnd | TableCell},
    {"textarea", RawText},
    {"tfoot", OptionalEnd | TableSection},
    {"th", OptionalEnd | TableCell},
    {"thead", OptionalEnd | TableSection},
    {"title", RawText},
    {"tr", OptionalEnd | TableRow},
    {"track", Void},
    {"ul", ClosesParagraph},
    {"wbr", Void},
    {"xmp", RawText},
};

template <typename Char>
Element Element::named(Units<Char> name)
{
    // Longer than the name of any rule.
    constexpr int longest = 16;
    char lower[longest];
    int length = 0;
    for (int pos = 0; pos < name.size();) {
        const int units = length < longest ? foldedAt(name, pos, lower[length]) : 0;
        if (units == 0)
            return Element(nullptr);
        pos += units;
        ++length;
    }
    const std::string_view wanted(lower, static_cast<size_t>(length));
    const auto begin = std::begin(rules);
    const auto end = std::end(rules);
    const auto found = std::lower_bound(begin, end, wanted,
                                        [](const Rule &rule, std::string_view key) { return std::string_view(rule.name) < key; });
    return Element(found != end && std::string_view(found->name) == wanted ? found : nullptr);
}

template Element Element::named(Units<char16_t> name);
template Element Element::named(Units<char> name);

bool Element::is(std::string_view lowerName) const
{
    return m_rule && std::string_view(m_rule->name) == lowerName;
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
