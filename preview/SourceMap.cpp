/*
 * Translates between the element numbers of three trees: the browser's, that of the text rendered
 * and that of the text as edited. setShown pairs the first two and drops any edit; setCurrentText
 * then measures how much of the text's start and end is unchanged. Both lookups go through the
 * rendered tree, shownElementAt towards the browser's and nameOf away from it, climbing to a
 * parent when an element has no partner. Until an edit is recorded, current and rendered numbers
 * are the same.
 */
#include <preview/SourceMap.h>

#include <algorithm>

using Html::ElementTree;
using Html::Range;

namespace {

// The place, among the elements inside parent of that name that the page
// implies, of the one at element.
int impliedRank(const ElementTree &tree, int element)
{
    int rank = 0;
    const int parent = tree.parent(element);
    for (int other = parent < 0 ? 0 : tree.firstChild(parent); other >= 0 && other != element;
         other = parent < 0 ? -1 : tree.nextSibling(other)) {
        // Written elements are not counted: after an implied tbody and a written one, a second
        // implied tbody has rank 1.
        if (tree.isImplied(other) && tree.name(other) == tree.name(element))
            ++rank;
    }
    return rank;
}

// The inverse of impliedRank: the element of that name and rank among the implied children of
// parent, or -1. A negative parent means the top of the tree, where only element 0 is considered.
int impliedAt(const ElementTree &tree, int parent, const QString &name, int rank)
{
    if (parent < 0)
        return !tree.isEmpty() && rank == 0 && tree.isImplied(0) && tree.name(0) == name ? 0 : -1;
    for (int child = tree.firstChild(parent); child >= 0; child = tree.nextSibling(child)) {
        // The rank goes down only when the first two tests hold, so other children do not use it
        // up.
        if (tree.isImplied(child) && tree.name(child) == name && rank-- == 0)
            return child;
    }
    return -1;
}

} // namespace

void SourceMap::setShown(const QString &text, const ElementTree &shown)
{
    // The text now shown is often the one last edited, whose tree is already built; it is moved
    // over instead of parsed again, and m_current is reset below.
    if (m_edited && text == m_currentText)
        m_rendered = std::move(m_current);
    else
        m_rendered = ElementTree::ofPage(text);
    m_renderedText = text;
    m_toShown = m_rendered.counterparts(shown);
    // The inverse of m_toShown, with -1 left for browser elements that no element of the text
    // produced: {0, -1, 1} gives {0, 2}.
    m_fromShown.assign(static_cast<size_t>(shown.size()), -1);
    for (size_t i = 0; i < m_toShown.size(); ++i) {
        if (const int other = m_toShown[i]; other >= 0)
            m_fromShown[static_cast<size_t>(other)] = static_cast<int>(i);
    }
    // The browser's tree itself is not kept; nameOf needs only its parents to climb.
    m_shownParents.resize(static_cast<size_t>(shown.size()));
    for (int i = 0; i < shown.size(); ++i)
        m_shownParents[static_cast<size_t>(i)] = shown.parent(i);
    m_edited = false;
    m_currentText.clear();
    m_current = {};
}

void SourceMap::clear()
{
    *this = SourceMap();
}

void SourceMap::setCurrentText(const QString &text, int caret)
{
    if (isEmpty() || (m_edited && text == m_currentText))
        return;
    // The edit was undone: the rendered tree serves again and its numbers need no translation.
    if (text == m_renderedText) {
        m_edited = false;
        m_currentText.clear();
        m_current = {};
        return;
    }
    m_edited = true;
    m_currentText = text;
    m_current = ElementTree::ofPage(text);
    const int shorter = static_cast<int>(std::min(text.size(), m_renderedText.size()));
    const QChar *now = text.constData();
    const QChar *then = m_renderedText.constData();
    const int sameStart = static_cast<int>(std::mismatch(now, now + shorter, then).first - now);
    int sameEnd = 0;
    while (sameEnd < shorter && now[text.size() - 1 - sameEnd] == then[m_renderedText.size() - 1 - sameEnd])
        ++sameEnd;
    // When the two stretches do not overlap, the place of the change is certain and the caret is
    // not needed.
    if (sameStart + sameEnd <= shorter) {
        m_sameStart = sameStart;
        m_sameEnd = sameEnd;
        return;
    }
    // One text is the other with a stretch put in or taken out: it could
    // start anywhere from shorter - sameEnd to sameStart. It is taken to
    // end at the caret, or to begin with the nearest tag.
    const int earliest = shorter - sameEnd;
    const int added = static_cast<int>(text.size()) - shorter;
    // The caret stands after what was typed, so the change began that many characters earlier.
    // From "<p><p>" to "<p><p><p>" with the caret at 6, added is 3 and the hint 3: the middle tag
    // is the new one. For text taken out, added is 0 and the caret itself is the hint.
    const int hint = std::clamp(caret - added, earliest, sameStart);
    m_sameStart = hint;
    for (int distance = 0; hint - distance >= earliest || hint + distance <= sameStart; ++distance) {
        if (hint - distance >= earliest && now[hint - distance] == u'<') {
            m_sameStart = hint - distance;
            break;
        }
        if (hint + distance <= sameStart && now[hint + distance] == u'<') {
            m_sameStart = hint + distance;
            break;
        }
    }
    // The end gets what the start leaves, so that no character of the shorter text is counted in
    // both.
    m_sameEnd = shorter - m_sameStart;
}

int SourceMap::renderedFor(int current) const
{
    if (!m_edited)
        return current;
    // An implied element has no tag in the text to compare, so it is found by its name and rank
    // under its parent's partner.
    if (m_current.isImplied(current)) {
        const int parent = m_current.parent(current);
        const int renderedParent = parent < 0 ? -1 : renderedFor(parent);
        // Without this, the -1 of a parent that has no partner would be taken by impliedAt for the
        // top of the tree.
        if (parent >= 0 && renderedParent < 0)
            return -1;
        return impliedAt(m_rendered, renderedParent, m_current.name(current), impliedRank(m_current, current));
    }
    const Range tag = m_current.tag(current);
    if (tag.end() <= m_sameStart)
        return m_rendered.elementWithTagAt(tag.start);
    // In the unchanged end, offsets differ by the change in size: with texts of 9 and 6 characters
    // and m_sameEnd 3, a tag at 6 was at 3.
    if (tag.start >= m_currentText.size() - m_sameEnd)
        return m_rendered.elementWithTagAt(tag.start - sizeChange());
    return -1;
}

int SourceMap::currentFor(int rendered) const
{
    if (!m_edited)
        return rendered;
    const Range tag = m_rendered.tag(rendered);
    // Unlike renderedFor, this does not look for implied elements: nameOf needs a name that the
    // text spells out.
    if (m_rendered.isImplied(rendered))
        return -1;
    if (tag.end() <= m_sameStart)
        return m_current.elementWithTagAt(tag.start);
    if (tag.start >= m_renderedText.size() - m_sameEnd)
        return m_current.elementWithTagAt(tag.start + sizeChange());
    return -1;
}

int SourceMap::shownElementAt(int offset) const
{
    if (isEmpty())
        return -1;
    const ElementTree &tree = m_edited ? m_current : m_rendered;
    // Climbs from the innermost element until one has a partner in both the rendered and the
    // browser's tree.
    for (int element = tree.elementAt(offset); element >= 0; element = tree.parent(element)) {
        if (const int rendered = renderedFor(element); rendered >= 0 && m_toShown[static_cast<size_t>(rendered)] >= 0)
            return m_toShown[static_cast<size_t>(rendered)];
    }
    return -1;
}

std::optional<Range> SourceMap::nameOf(int shownElement) const
{
    if (shownElement < 0 || static_cast<size_t>(shownElement) >= m_fromShown.size())
        return std::nullopt;
    // An element the page's script made stands for none: the nearest around it that does.
    int rendered = -1;
    for (int shown = shownElement; shown >= 0 && rendered < 0; shown = m_shownParents[static_cast<size_t>(shown)])
        rendered = m_fromShown[static_cast<size_t>(shown)];
    const ElementTree &tree = m_edited ? m_current : m_rendered;
    // From here the climb is in the rendered tree, past elements whose tags were changed or are
    // only implied. The implied test is needed because currentFor returns every number unchanged
    // while there is no edit.
    for (; rendered >= 0; rendered = m_rendered.parent(rendered)) {
        if (const int current = currentFor(rendered); current >= 0 && !tree.isImplied(current))
            return tree.nameRange(current);
    }
    return std::nullopt;
}
