#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

namespace Html {

// A piece of HTML the Insert menu writes, with CR LF line breaks, and where
// in it the caret goes.
struct Fragment {
    QString text;
    int caret = 0;
    friend bool operator==(const Fragment &, const Fragment &) = default;
};

// An element with nothing in it yet, the caret between its tags.
Fragment emptyElement(QStringView name);
// A link, the caret between the quotes of its address.
Fragment link();
// A list (ul or ol) of one item, the caret in the item. The lines after the
// first start with indent, the indentation of the line it goes in, and the
// item one step further in: two spaces, or a tab where indent has one.
Fragment list(QStringView name, QStringView indent);
// A table of rows and columns of empty cells, indented as a list is, the
// caret in its first cell.
Fragment table(int rows, int columns, QStringView indent);

// The start and end tags that Wrap Selection in Tag puts around the
// selection, for what the user typed: a name with any attributes after it
// ("a href=\"x\"" gives "<a href=\"x\">" and "</a>"), with or without its
// "<" and ">". Nothing when it does not start with a tag name.
std::optional<std::pair<QString, QString>> wrappingTags(QStringView tag);

} // namespace Html
