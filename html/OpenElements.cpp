/*
 * Keeps the stack of open elements and the list of formatting elements. push and pop update three
 * indexes along with the stack: the innermost place by name, the chain of same names through
 * previousSame, and the places that end each stacked scope. The other changes to the stack are
 * made of pushes and pops, which keeps the indexes right. The formatting list is searched from its
 * end and no further than the last marker, an entry with a negative serial.
 */
#include "OpenElements.h"

#include <bit>

namespace Html {

// The scopes an element ends, a bit each.
unsigned OpenElements::scopesEndedBy(const OpenElement &element)
{
    // The bit is the number of the scope, so the scopes used here have to stay the first ones of
    // the enum, within stackedScopes and the eight bits of OpenElement::scopes.
    const auto bit = [](Scope scope) { return 1u << static_cast<unsigned>(scope); };
    if (element.ns != Namespace::Html)
        return element.bounds ? bit(Scope::Default) | bit(Scope::Special) | bit(Scope::SpecialButAddressDivP) : 0u;
    if (element.stray)
        return 0;
    using F = Element::Flag;
    const Element &e = element.element;
    unsigned scopes = 0;
    if (e.has(F::Scope))
        scopes |= bit(Scope::Default);
    if (e.has(F::Special))
        scopes |= bit(Scope::Special) | (e.has(F::PassedByListItems) ? 0u : bit(Scope::SpecialButAddressDivP));
    if (e.has(F::SetsMode))
        scopes |= bit(Scope::Mode);
    return scopes;
}

OpenElements::OpenElements()
{
    // Room for the names HTML has rules for; other names add to it.
    m_innermostHtml.resize(static_cast<size_t>(Element::count()), -1);
}

// element must not be a reference into this stack: push_back may move the storage, and element is
// read again after it.
void OpenElements::push(const OpenElement &element)
{
    const int i = size();
    m_elements.push_back(element);
    OpenElement &added = m_elements.back();
    std::vector<int> &innermost = element.ns == Namespace::Html ? m_innermostHtml : m_innermostForeign;
    if (static_cast<size_t>(element.id) >= innermost.size())
        innermost.resize(static_cast<size_t>(element.id) + 1, -1);
    added.previousSame = innermost[static_cast<size_t>(element.id)];
    innermost[static_cast<size_t>(element.id)] = i;
    if (element.ns != Namespace::Html) {
        // For the first element this indexes itself, to stay within the vector; the next line then
        // gives -1.
        const OpenElement &outside = m_elements[static_cast<size_t>(i) - (i > 0 ? 1 : 0)];
        added.htmlOutside = i == 0 ? -1 : outside.ns == Namespace::Html ? i - 1 : outside.htmlOutside;
    }
    unsigned scopes = scopesEndedBy(element);
    added.scopes = static_cast<unsigned char>(scopes);
    // scopes & (scopes - 1) clears the lowest bit: 0b110 visits scope 1, then scope 2.
    for (; scopes != 0; scopes &= scopes - 1)
        m_scopeEnds[static_cast<size_t>(std::countr_zero(scopes))].push_back(i);
}

// Undoes push, so the stack must not be empty, and the id, ns and scopes of an element must not
// change while it is open.
OpenElement OpenElements::pop()
{
    const OpenElement element = m_elements.back();
    m_elements.pop_back();
    std::vector<int> &innermost = element.ns == Namespace::Html ? m_innermostHtml : m_innermostForeign;
    innermost[static_cast<size_t>(element.id)] = element.previousSame;
    for (unsigned scopes = element.scopes; scopes != 0; scopes &= scopes - 1)
        m_scopeEnds[static_cast<size_t>(std::countr_zero(scopes))].pop_back();
    return element;
}

void OpenElements::replaceFrom(int from, std::vector<OpenElement> elements)
{
    while (size() > from)
        pop();
    for (const OpenElement &element : elements)
        push(element);
}

// The elements after i are pushed again because their places, and the indexes that hold them,
// shift by one.
void OpenElements::removeAt(int i)
{
    std::vector<OpenElement> after(m_elements.begin() + i + 1, m_elements.end());
    replaceFrom(i, std::move(after));
}

// Takes the marker away too; without a marker the list ends up empty.
void FormattingElements::clearToMarker()
{
    while (!m_entries.empty()) {
        const bool marker = m_entries.back().serial < 0;
        m_entries.pop_back();
        if (marker)
            break;
    }
}

int FormattingElements::lastAfterMarker(int id) const
{
    for (int i = size() - 1; i >= 0 && m_entries[static_cast<size_t>(i)].serial >= 0; --i) {
        if (m_entries[static_cast<size_t>(i)].id == id)
            return i;
    }
    return -1;
}

int FormattingElements::indexOf(int serial) const
{
    for (int i = size() - 1; i >= 0 && m_entries[static_cast<size_t>(i)].serial >= 0; --i) {
        if (m_entries[static_cast<size_t>(i)].serial == serial)
            return i;
    }
    return -1;
}

// Expects a closed last entry that is no marker, as firstToReopen checks. With entries open,
// closed, closed it goes from 2 to 1 and stops there.
int FormattingElements::firstClosed() const
{
    int i = size() - 1;
    while (i > 0 && m_entries[static_cast<size_t>(i) - 1].serial >= 0 && !m_entries[static_cast<size_t>(i) - 1].open)
        --i;
    return i;
}

} // namespace Html
