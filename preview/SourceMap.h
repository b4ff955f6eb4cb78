#pragma once

#include <html/ElementTree.h>
#include <html/Range.h>

#include <QString>

#include <optional>
#include <vector>

// Which element of the page in the preview stands for which place of the
// page's text. The preview shows a render of the text as it was then; the
// text may have changed since. An element of the text now stands for the
// element the browser built from the same opening tag of the text rendered,
// when that tag is unchanged and the browser's tree agrees with the text's
// down to it; otherwise the nearest element around it that does stands
// for it.
class SourceMap {
public:
    // The text rendered, and the elements the browser built from it.
    void setShown(const QString &text, const Html::ElementTree &shown);
    void clear();
    bool isEmpty() const { return m_toShown.empty(); }
    // The text as it is now; it may differ from the text rendered. Where
    // what changed could lie in more than one place (a tag typed before
    // another of its kind), it is taken to end at the caret, where typing
    // puts it.
    void setCurrentText(const QString &text, int caret);

    // The element of the browser's tree that stands for the element at
    // offset of the text now (see Html::ElementTree::elementAt); -1 when
    // none does.
    int shownElementAt(int offset) const;
    // Where, in the text now, the opening tag of the element the browser's
    // element stands for spells its name; or that of the nearest element
    // around it that has one. Nothing when none does.
    std::optional<Html::Range> nameOf(int shownElement) const;

private:
    // The element of the rendered text for an element of the text now, and
    // the other way round; -1 when its tag has changed.
    int renderedFor(int current) const;
    int currentFor(int rendered) const;
    int sizeChange() const { return static_cast<int>(m_currentText.size() - m_renderedText.size()); }

    QString m_renderedText;
    Html::ElementTree m_rendered;
    std::vector<int> m_toShown;
    std::vector<int> m_fromShown;
    std::vector<int> m_shownParents;
    // Once the text differs from the one rendered: it, its elements, and
    // how much of its start and end is as rendered.
    bool m_edited = false;
    QString m_currentText;
    Html::ElementTree m_current;
    int m_sameStart = 0;
    int m_sameEnd = 0;
};
