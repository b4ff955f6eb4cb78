#pragma once

#include "TextUnits.h"

#include <string_view>

namespace Html {

// What HTML says of an element by its name: whether it has content, whether
// its closing tag may be left out, which opening tags close it.
class Element {
public:
    // Any name, in any letter case; names HTML gives no rule are plain
    // elements that need a closing tag.
    template <typename Char>
    static Element named(Units<Char> name);
    Element() = default;

    // No content and no closing tag (BR, IMG).
    bool isVoid() const { return m_flags & Void; }
    // The closing tag may be left out (P, LI, TD).
    bool endTagOptional() const { return m_flags & OptionalEnd; }
    // Content that is not markup (SCRIPT, STYLE).
    bool hasRawText() const { return m_flags & RawText; }
    // Whether this element's opening tag closes an open element of kind open
    // whose closing tag was left out (a new LI closes the LI before it).
    bool closesImplicitly(Element open) const;
    // lowerName in lower case.
    bool is(std::string_view lowerName) const;

private:
    enum Flag : unsigned {
        Void = 1u << 0,
        OptionalEnd = 1u << 1,
        RawText = 1u << 2,
        ClosesParagraph = 1u << 3,
        Paragraph = 1u << 4,
        ListItem = 1u << 5,
        DefinitionPart = 1u << 6,
        Option = 1u << 7,
        OptionGroup = 1u << 8,
        TableCell = 1u << 9,
        TableRow = 1u << 10,
        TableSection = 1u << 11,
        ColumnGroup = 1u << 12,
        Head = 1u << 13,
        Body = 1u << 14,
        RubyText = 1u << 15,
    };
    struct Rule {
        const char *name;
        unsigned flags;
    };
    static const Rule rules[];

    explicit Element(const Rule *rule) : m_rule(rule), m_flags(rule ? rule->flags : 0) {}

    const Rule *m_rule = nullptr;
    unsigned m_flags = 0;
};

} // namespace Html
