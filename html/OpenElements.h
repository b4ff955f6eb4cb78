#pragma once

#include "Elements.h"

#include <html/Range.h>

#include <algorithm>
#include <array>
#include <vector>

namespace Html {

enum class Namespace : unsigned char { Html, Svg, MathMl };

// The stretches of the stack HTML's tree builder asks whether an element
// is open "in": each ends at the innermost element of some kinds (the
// default scope at a TABLE or a TD, the button scope also at a BUTTON).
enum class Scope : unsigned char {
    Default,
    // Any special element (DIV, P, TD): a closing tag of another name
    // closes nothing past it.
    Special,
    // What an LI, DD or DT start tag looks through for an open one.
    SpecialButAddressDivP,
    // Up to the element that decides how the tags inside it are read.
    Mode,
    // The default scope and also OL and UL; and BUTTON; and only HTML,
    // TABLE and TEMPLATE: ended by elements of a few names, found as the
    // innermost of those.
    ListItem,
    Button,
    Table,
};
constexpr int stackedScopes = 4;

// An element the page has opened, as the tree builder keeps it.
struct OpenElement {
    Range tag;                  // its opening tag; empty where HTML implied the element
    int mark = -1;              // its opening tag's place among the page's tags, or -1
    int id = 0;                 // the number of its name
    int serial = 0;             // tells it from every other element
    int node = -1;              // its place in the tree built of the page's elements, or -1
    Element element;            // what HTML says of it; nothing for SVG and MathML
    Namespace ns = Namespace::Html;
    bool stray = false;         // a table part outside any table, read as a fragment of one
    bool reported = false;      // a mark explains already why it is not closed as written
    bool formatting = false;    // it went into the list of formatting elements
    bool bounds = false;        // SVG or MathML: it ends the default scope (foreignObject, mi)
    bool htmlIntegration = false;  // SVG or MathML: HTML is read inside it (foreignObject)
    bool textIntegration = false;  // MathML: HTML start tags are read inside it (mi, mtext)
    // Set by the stack: the scopes it ends, a bit each; the next open
    // element of its name further out; for SVG and MathML, the innermost
    // HTML element outside it.
    unsigned char scopes = 0;
    int previousSame = -1;
    int htmlOutside = -1;
};

// The elements open at a point of the page, outermost first, with the
// innermost of each name and the end of each scope at hand, so that every
// question the tree builder asks costs the same however deep the page nests.
class OpenElements {
public:
    OpenElements();

    int size() const { return static_cast<int>(m_elements.size()); }
    bool isEmpty() const { return m_elements.empty(); }
    const OpenElement &operator[](int i) const { return m_elements[static_cast<size_t>(i)]; }
    OpenElement &operator[](int i) { return m_elements[static_cast<size_t>(i)]; }
    const OpenElement &current() const { return m_elements.back(); }
    OpenElement &current() { return m_elements.back(); }

    // The place of the innermost open element named id, or -1.
    int innermost(int id, Namespace ns = Namespace::Html) const
    {
        const std::vector<int> &innermost = ns == Namespace::Html ? m_innermostHtml : m_innermostForeign;
        return static_cast<size_t>(id) < innermost.size() ? innermost[static_cast<size_t>(id)] : -1;
    }
    // The next open element further out with the name of the one at i, or -1.
    int previousSame(int i) const { return m_elements[static_cast<size_t>(i)].previousSame; }
    // The place of the innermost element that ends scope, or -1.
    int scopeEnd(Scope scope) const
    {
        switch (scope) {
        case Scope::ListItem:
            return std::max({stackedEnd(Scope::Default), innermost(m_names.ol), innermost(m_names.ul)});
        case Scope::Button: return std::max(stackedEnd(Scope::Default), innermost(m_names.button));
        case Scope::Table:
            return std::max({innermost(m_names.html), innermost(m_names.table), innermost(m_names.templ)});
        default: return stackedEnd(scope);
        }
    }
    bool endsScope(int i, Scope scope) const
    {
        return (m_elements[static_cast<size_t>(i)].scopes >> static_cast<unsigned>(scope)) & 1u;
    }
    // Whether the element at place i is within scope (it may end it itself).
    bool withinScope(int i, Scope scope) const { return i >= 0 && i >= scopeEnd(scope); }
    bool inScope(int id, Scope scope) const { return withinScope(innermost(id), scope); }
    bool currentIs(int id) const { return !isEmpty() && current().id == id && current().ns == Namespace::Html; }
    // The place of the innermost element of HTML's own (not of SVG or MathML), or -1.
    int innermostHtml() const
    {
        return isEmpty() ? -1 : current().ns == Namespace::Html ? size() - 1 : current().htmlOutside;
    }

    void push(const OpenElement &element);
    OpenElement pop();
    // Puts elements in place of those from place `from` on.
    void replaceFrom(int from, std::vector<OpenElement> elements);
    void removeAt(int i);

private:
    static unsigned scopesEndedBy(const OpenElement &element);
    int stackedEnd(Scope scope) const
    {
        const std::vector<int> &ends = m_scopeEnds[static_cast<size_t>(scope)];
        return ends.empty() ? -1 : ends.back();
    }

    // The numbers of the names that end the scopes not stacked.
    struct Names {
        int ol = Element::indexOf("ol");
        int ul = Element::indexOf("ul");
        int button = Element::indexOf("button");
        int html = Element::indexOf("html");
        int table = Element::indexOf("table");
        int templ = Element::indexOf("template");
    };
    Names m_names;

    std::vector<OpenElement> m_elements;
    // By name: the place of the innermost open element, or -1.
    std::vector<int> m_innermostHtml;
    std::vector<int> m_innermostForeign;
    // By scope: the places of the elements that end it, outermost first.
    std::array<std::vector<int>, stackedScopes> m_scopeEnds;
};

// One of the formatting elements (B, I, FONT, A) a browser opens again
// after a closing tag closed it too early, or a marker (at a table cell, a
// caption, an object) that stops it from reaching out of them.
struct FormattingEntry {
    int serial = -1;            // the element's; -1 for a marker
    int id = 0;
    Range tag;
    int mark = -1;
    Range attributes;           // its attributes as written, to tell like ones
    Element element;
    bool open = true;           // on the stack of open elements
    bool reported = false;
};

class FormattingElements {
public:
    int size() const { return static_cast<int>(m_entries.size()); }
    FormattingEntry &operator[](int i) { return m_entries[static_cast<size_t>(i)]; }
    const FormattingEntry &operator[](int i) const { return m_entries[static_cast<size_t>(i)]; }

    void addMarker() { m_entries.push_back(FormattingEntry{}); }
    void clearToMarker();
    // Adds an element just opened. Of three like ones after the last
    // marker (same name, attributes as written) the earliest goes; so does
    // the earliest of more than a few dozen, so that opening them all again
    // costs a bounded time.
    template <typename Alike>
    void add(const FormattingEntry &entry, Alike alike);
    // The last entry after the last marker named id, or -1.
    int lastAfterMarker(int id) const;
    // The entry after the last marker of the element with serial, or -1.
    // An element opened before the last marker is not closed before the
    // element of the marker, so the list is looked at no further.
    int indexOf(int serial) const;
    void removeAt(int i) { m_entries.erase(m_entries.begin() + i); }
    // The first entry to open again before text, or -1: those after the
    // last marker or open element that are closed.
    int firstToReopen() const
    {
        return m_entries.empty() || m_entries.back().serial < 0 || m_entries.back().open ? -1 : firstClosed();
    }

private:
    int firstClosed() const;

    std::vector<FormattingEntry> m_entries;
};

template <typename Alike>
void FormattingElements::add(const FormattingEntry &entry, Alike alike)
{
    constexpr int most = 48;
    int alikeCount = 0;
    int earliestAlike = -1;
    int count = 0;
    int earliest = -1;
    for (int i = size() - 1; i >= 0 && m_entries[static_cast<size_t>(i)].serial >= 0; --i) {
        const FormattingEntry &other = m_entries[static_cast<size_t>(i)];
        ++count;
        earliest = i;
        if (other.id == entry.id && alike(other.attributes, entry.attributes)) {
            ++alikeCount;
            earliestAlike = i;
        }
    }
    if (alikeCount >= 3)
        removeAt(earliestAlike);
    else if (count >= most)
        removeAt(earliest);
    m_entries.push_back(entry);
}

} // namespace Html
