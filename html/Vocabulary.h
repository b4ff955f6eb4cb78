#pragma once

#include <QStringView>

#include <span>
#include <string_view>

namespace Html {

// An element of today's HTML.
struct ElementInfo {
    std::string_view name;        // in lower case
    std::string_view note;        // what it is, in a few words
    std::string_view attributes;  // its own, in lower case, each followed by a space
    bool isVoid = false;          // no content and no closing tag
    bool endTagOptional = false;  // its closing tag may be left out
};

// The elements, in the order of their names.
std::span<const ElementInfo> elements();
// The element of that name in any letter case, or null.
const ElementInfo *elementNamed(QStringView name);

// The attributes every element takes, and the event handlers every element
// takes, each followed by a space.
std::string_view globalAttributes();
std::string_view eventHandlerAttributes();

// A named character reference: its name as written after the '&' (most end
// in ';'; the older forms without it are there too) and what it stands for.
struct CharacterReference {
    std::string_view name;
    std::u16string_view characters;
};

// Every named character reference of HTML, in the order of their names'
// bytes.
std::span<const CharacterReference> characterReferences();

} // namespace Html
