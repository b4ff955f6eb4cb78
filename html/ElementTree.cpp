/*
 * Holds a page's elements in one vector, each parent before its children and linked by index, and
 * finds elements by offset or by comparison with another tree. While a page is read, the scanner's
 * tokens go to the tree builder, which opens and closes elements here; a negative extent length
 * marks one still open. A last pass settles the lengths and widens parents, and the lookups by
 * offset need that done and the starts in ascending order.
 */
#include <html/ElementTree.h>

#include "TagScanner.h"
#include "TreeBuilder.h"

#include <algorithm>

namespace Html {

ElementTree ElementTree::ofPage(QStringView text)
{
    ElementTree tree;
    TreeBuilder<QStringView> builder(text, nullptr, nullptr);
    builder.buildInto(&tree);
    TagScanner<QStringView> scanner(text);
    Token token;
    while (scanner.next(token)) {
        // The builder's answer and its foreign state must reach the scanner before the next token
        // is read, because they steer how the text after this one is scanned.
        scanner.contentFollows(token, builder.take(token));
        scanner.setForeignContent(builder.inForeignContent());
    }
    builder.finish();
    tree.finish(static_cast<int>(text.size()));
    return tree;
}

int ElementTree::open(const QString &name, int parent, Range tag, Range nameRange)
{
    const int element = add(name, parent, tag, nameRange);
    m_elements[index(element)].extent.length = -1;
    return element;
}

// Only an open element takes the end, so a second call changes nothing. An end before the start
// gives length 0, since a negative one would still read as open.
void ElementTree::close(int i, int end)
{
    Range &extent = m_elements[index(i)].extent;
    if (extent.length < 0)
        extent.length = std::max(0, end - extent.start);
}

// This can only lengthen: an element closed at 40 whose closing tag ends at 47 grows to 47.
void ElementTree::closeWith(int i, int closingTagEnd)
{
    Range &extent = m_elements[index(i)].extent;
    extent.length = std::max(extent.length, closingTagEnd - extent.start);
}

void ElementTree::finish(int end)
{
    // Going backwards meets children before their parents, so a child's end is final when it
    // widens the parent, and the growth passes on outwards. A head from 6 to 20 holding a script
    // that ends at 50 gets length 44.
    for (int i = size(); i-- > 0;) {
        Range &extent = m_elements[index(i)].extent;
        if (extent.length < 0)
            extent.length = std::max(0, end - extent.start);
        // An element the browser adds to one it has closed (a script after
        // </head> goes into the head) lies after the other's end: the
        // other reaches as far.
        if (const int outer = parent(i); outer >= 0) {
            Range &around = m_elements[index(outer)].extent;
            if (around.length >= 0)
                around.length = std::max(around.length, extent.end() - around.start);
        }
    }
}

int ElementTree::add(const QString &name, int parent, Range tag, Range nameRange)
{
    const int element = size();
    Node node;
    const QString lower = name.isLower() ? name : name.toLower();
    auto id = m_nameIds.constFind(lower);
    if (id == m_nameIds.constEnd()) {
        id = m_nameIds.insert(lower, static_cast<int>(m_names.size()));
        m_names.append(lower);
    }
    node.name = *id;
    node.parent = parent;
    node.nameRange = nameRange;
    node.tag = tag;
    node.extent = tag;
    m_elements.push_back(node);
    if (parent < 0) {
        m_roots.push_back(element);
        return element;
    }
    // Taken only after push_back, which may move the nodes and would leave an earlier reference
    // dangling.
    Node &outer = m_elements[index(parent)];
    if (outer.lastChild < 0)
        outer.firstChild = element;
    else
        m_elements[index(outer.lastChild)].nextSibling = element;
    outer.lastChild = element;
    return element;
}

int ElementTree::append(const QString &name, int parent)
{
    return add(name, parent, Range{}, Range{});
}

int ElementTree::depth(int i) const
{
    int depth = 0;
    for (; i >= 0; i = parent(i))
        ++depth;
    return depth;
}

int ElementTree::innermostAt(int offset) const
{
    // The last element that starts at or before offset is the first candidate, and the walk goes
    // outwards past those that have ended. With b from 3 to 11 inside p from 0 to 16, offset 11
    // finds b first and settles on p.
    const auto after = std::upper_bound(m_elements.begin(), m_elements.end(), offset,
                                        [](int at, const Node &node) { return at < node.extent.start; });
    int element = static_cast<int>(after - m_elements.begin()) - 1;
    while (element >= 0 && offset >= extent(element).end())
        element = parent(element);
    return element;
}

int ElementTree::elementAt(int offset) const
{
    const int inside = innermostAt(offset);
    // Just after a closing tag (or an element closed without one), the
    // caret is still at that element.
    const int before = offset > 0 ? innermostAt(offset - 1) : -1;
    // At that offset 11, b is deeper than p and is returned. A sibling of b starting at 11 would
    // have the same depth and win instead. Without an element inside, the depth compared with is
    // 0.
    if (before >= 0 && extent(before).end() == offset && depth(before) > depth(inside))
        return before;
    return inside;
}

int ElementTree::elementWithTagAt(int offset) const
{
    // Implied elements can share their start with a written tag and precede it in the vector, so
    // the search begins at the first of them and skips empty tags.
    auto found = std::lower_bound(m_elements.begin(), m_elements.end(), offset,
                                  [](const Node &node, int at) { return node.extent.start < at; });
    for (; found != m_elements.end() && found->extent.start == offset; ++found) {
        if (found->tag.length > 0)
            return static_cast<int>(found - m_elements.begin());
    }
    return -1;
}

std::vector<int> ElementTree::counterparts(const ElementTree &other) const
{
    std::vector<int> found(m_elements.size(), -1);
    // The names of other as numbers of this tree's names (-1: none of them).
    std::vector<int> names;
    names.reserve(static_cast<size_t>(other.m_names.size()));
    for (const QString &name : other.m_names)
        names.push_back(m_nameIds.value(name, -1));

    std::vector<int> mine;
    std::vector<int> theirs;
    std::vector<std::pair<int, int>> pending;
    const auto children = [](const ElementTree &tree, int parent, std::vector<int> &list) {
        list.clear();
        if (parent < 0) {
            list = tree.m_roots;
            return;
        }
        for (int child = tree.firstChild(parent); child >= 0; child = tree.nextSibling(child))
            list.push_back(child);
    };
    // Name numbers belong to one tree, so those of other are translated first; a name this tree
    // lacks becomes -1 and agrees with nothing.
    const auto agree = [&](int a, int b) { return m_elements[index(a)].name == names[index(other.m_elements[index(b)].name)]; };

    pending.emplace_back(-1, -1);
    while (!pending.empty()) {
        // The pair is copied, as pop_back destroys the original. The pair -1, -1 stands for the
        // two lists of roots.
        const auto [a, b] = pending.back();
        pending.pop_back();
        children(*this, a, mine);
        children(other, b, theirs);
        const size_t inMine = mine.size();
        const size_t inTheirs = theirs.size();
        const size_t shorter = std::min(inMine, inTheirs);
        size_t same = 0;
        while (same < shorter && agree(mine[same], theirs[same]))
            ++same;
        size_t sameAtEnd = 0;
        while (sameAtEnd < shorter && agree(mine[inMine - 1 - sameAtEnd], theirs[inTheirs - 1 - sameAtEnd]))
            ++sameAtEnd;
        // Lists of different lengths whose agreeing starts and ends overlap
        // could be matched more than one way: only what every way matches
        // alike stands.
        if (inMine != inTheirs && same + sameAtEnd > shorter) {
            // The old value of same is kept because both limits need the counts from before the
            // cut. For h1, p, p against h1, p the counts are 2 and 1 with shorter 2; they become 1
            // and 0, so only h1 is matched.
            const size_t start = same;
            same = std::min(same, shorter - sameAtEnd);
            sameAtEnd = std::min(sameAtEnd, shorter - start);
        }
        const auto match = [&](int x, int y) {
            // Lists that agree throughout are matched by both loops below; stopping here keeps a
            // pair from being queued twice.
            if (found[index(x)] >= 0)
                return;
            found[index(x)] = y;
            pending.emplace_back(x, y);
        };
        for (size_t i = 0; i < same; ++i)
            match(mine[i], theirs[i]);
        for (size_t i = 0; i < sameAtEnd; ++i)
            match(mine[inMine - 1 - i], theirs[inTheirs - 1 - i]);
    }
    return found;
}

} // namespace Html
