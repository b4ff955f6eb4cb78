#pragma once

#include <QString>
#include <QStringView>

namespace Html {

// The page File > New from Template > "HTML5 Page" starts from: a page of
// today's HTML in lower case, with CR LF line breaks.
QString html5Page();

// Where the caret goes in a page made from a template: between its title
// tags, or at the start when it has none.
int templateCaret(QStringView page);

} // namespace Html
