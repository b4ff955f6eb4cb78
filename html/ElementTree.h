#pragma once

#include <html/Range.h>

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace Html {

// The elements of a page in tree order (each before the elements inside
// it), with their names and their parents. Read from a page's text, it is
// the tree a browser builds from that text, as the balance marks read it:
// with the elements HTML implies where the page writes no tag (html, head,
// body, tbody, tr, colgroup), each element's stretch of the text, and each
// element the browser moves (out of a table, or a formatting element
// across a block) left where the page wrote it. Read from elsewhere (a
// browser's own tree), it has names and parents only.
class ElementTree {
public:
    ElementTree() = default;
    // The tree of a page's text; offsets count its UTF-16 code units.
    static ElementTree ofPage(QStringView text);

    // Adds an element inside the one at parent (-1 for a root), after the
    // elements already there; its place.
    int append(const QString &name, int parent);

    int size() const { return static_cast<int>(m_elements.size()); }
    bool isEmpty() const { return m_elements.empty(); }
    // The name in lower case.
    QString name(int i) const { return m_names[m_elements[index(i)].name]; }
    int parent(int i) const { return m_elements[index(i)].parent; }
    int firstChild(int i) const { return m_elements[index(i)].firstChild; }
    int nextSibling(int i) const { return m_elements[index(i)].nextSibling; }
    // Where its opening tag spells its name; empty for an element the page
    // implies without a tag.
    Range nameRange(int i) const { return m_elements[index(i)].nameRange; }
    // Its opening tag; empty for an element the page implies.
    Range tag(int i) const { return m_elements[index(i)].tag; }
    bool isImplied(int i) const { return m_elements[index(i)].tag.length == 0; }
    // Its stretch of the text: from its opening tag (or where HTML implies
    // it) to the end of its closing tag, or to where it is closed without one.
    Range extent(int i) const { return m_elements[index(i)].extent; }

    // The innermost element with the caret at offset inside it: in its
    // opening tag, its content or its closing tag, or just after it; -1
    // before the first element.
    int elementAt(int offset) const;
    // The element whose opening tag starts at offset, or -1.
    int elementWithTagAt(int offset) const;

    // For each element of this tree, the element of other that stands for
    // it, or -1: the roots stand for each other when their names agree,
    // and so do the elements inside two that do, as long as the names in
    // the two lists of elements inside them agree; where the lists differ
    // in one stretch, the elements before and after it that agree in both
    // still stand for each other, unless which of them does is uncertain.
    std::vector<int> counterparts(const ElementTree &other) const;

private:
    template <typename> friend class OpenTree;

    struct Node {
        int name = 0;           // in m_names
        int parent = -1;
        int firstChild = -1;
        int lastChild = -1;
        int nextSibling = -1;
        Range nameRange;
        Range tag;
        Range extent;
    };
    static size_t index(int i) { return static_cast<size_t>(i); }
    int add(const QString &name, int parent, Range tag, Range nameRange);
    // As the tree builder reads the page: an element opens inside parent
    // at the start of its tag (or, implied, at an empty tag where it
    // begins); it ends where it is closed (the first close counts), or at
    // the end of its closing tag; the page ends.
    int open(const QString &name, int parent, Range tag, Range nameRange);
    void close(int i, int end);
    void closeWith(int i, int closingTagEnd);
    void finish(int end);
    int depth(int i) const;
    int innermostAt(int offset) const;

    std::vector<Node> m_elements;
    QStringList m_names;
    QHash<QString, int> m_nameIds;
    std::vector<int> m_roots;
};

} // namespace Html
