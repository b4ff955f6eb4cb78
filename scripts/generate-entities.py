#!/usr/bin/env python3
"""Writes html/NamedCharacterReferences.cpp: every named character reference
of HTML with the characters it stands for.

The list is the one the HTML standard publishes (entities.json), as Python's
standard library carries it (html.entities.html5; Debian's libpython3
package). Run it again only when that list changes:

    python3 scripts/generate-entities.py > html/NamedCharacterReferences.cpp
"""

import html.entities


def utf16_literal(characters):
    units = characters.encode("utf-16-be")
    return 'u"' + "".join("\\x%04X" % int.from_bytes(units[i:i + 2], "big")
                          for i in range(0, len(units), 2)) + '"'


def main():
    # Sorted by their bytes, for the binary search and the narrowing list.
    names = sorted(html.entities.html5, key=lambda name: name.encode("ascii"))
    print("// Written by scripts/generate-entities.py from the HTML standard's list of")
    print("// named character references; not to be edited by hand.")
    print("#include <html/Vocabulary.h>")
    print()
    print("namespace Html {")
    print()
    print("// %d names, %d of them ending in ';' (the others are the older forms"
          % (len(names), sum(1 for name in names if name.endswith(";"))))
    print("// that HTML still reads without it), in the order of their bytes.")
    print("std::span<const CharacterReference> characterReferences()")
    print("{")
    print("    static constexpr CharacterReference table[] = {")
    for name in names:
        print('        {"%s", %s},' % (name, utf16_literal(html.entities.html5[name])))
    print("    };")
    print("    return table;")
    print("}")
    print()
    print("} // namespace Html")


main()
