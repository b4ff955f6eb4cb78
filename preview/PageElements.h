#pragma once

#include <preview/LivePreview.h>

#include <QPointF>
#include <QString>
#include <QVariant>

class QWebEngineScript;

// The program's own view of the page's elements: a script in a world of
// its own in each page the preview shows, beside the page's scripts,
// which can neither see it nor call it. It lists the page's elements as
// the browser built them, frames one of them with a line drawn over the
// page (in an element of its own that the page's styles do not reach),
// and finds the element at a point. Each list has a generation: a call
// made for another list than the page's last does nothing, so a call for
// a page that has since been replaced finds nothing.
namespace PageElements {

// The world the script runs in; the page's scripts run in another.
extern const quint32 kWorld;

// The script, put into every page as it is created.
QWebEngineScript script();

// A call that lists the elements and gives them (see elementsOf).
QString listCall(int generation);
// The elements of the text in the list's answer.
LivePreview::Elements elementsOf(const QString &text, const QVariant &answer);
// A call that frames the element (none for -1).
QString outlineCall(int generation, int element);
// A call that gives the place in the list of the innermost element listed
// at the point of the view (in its pixels, at the page's zoom), or -1.
QString pickCall(int generation, QPointF point);

} // namespace PageElements
