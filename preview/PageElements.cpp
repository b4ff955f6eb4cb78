/*
 * Builds the script that lists, frames and finds page elements, the calls into it, and the reading
 * of its answer. The script's list() walks the tree with a stack, pushing children last to first
 * so that they come off in document order, and numbers each element by its position. Those numbers
 * are what outline() and pick() exchange with the program, so list() must run first under the same
 * generation. Scrolling, resizing and loading only request a new placement, at most one per
 * animation frame, and such a placement never scrolls the page.
 */
#include "PageElements.h"

#include <QVariantMap>
#include <QWebEngineScript>

using namespace Qt::Literals::StringLiterals;

namespace {

// Kept in the script world's own global object, out of the page's reach.
// The frame stands in a closed shadow tree of an element of its own at the
// end of the page, fixed over the view and never in the way of the mouse;
// it follows its element as the page scrolls, resizes and loads.
const QString kScript = uR"JS(
(() => {
'use strict';
if (globalThis.pennixElements)
    return;
let generation = -1;
let elements = [];
let places = new Map();
let target = null;
let host = null;
let frame = null;
let placing = false;
let watcher = null;

function set(element, properties) {
    for (const [name, value] of Object.entries(properties))
        element.style.setProperty(name, value, 'important');
}

function ensureFrame() {
    if (!host) {
        host = document.createElement('pennix-caret-frame');
        set(host, {all: 'initial', display: 'block', position: 'fixed', left: '0', top: '0', width: '0', height: '0',
                   overflow: 'visible', 'z-index': '2147483647', 'pointer-events': 'none'});
        frame = document.createElement('div');
        set(frame, {position: 'absolute', 'box-sizing': 'border-box', margin: '0', padding: '0',
                    border: '2px solid #1a66d6', 'border-radius': '2px',
                    'box-shadow': '0 0 0 1px rgba(255, 255, 255, 0.85)', 'pointer-events': 'none'});
        host.attachShadow({mode: 'closed'}).appendChild(frame);
    }
    if (host.parentNode !== document.documentElement && document.documentElement)
        document.documentElement.appendChild(host);
}

function hide() {
    if (frame)
        set(frame, {display: 'none'});
}

function offScreen(box) {
    return box.bottom <= 0 || box.top >= innerHeight || box.right <= 0 || box.left >= innerWidth;
}

function place(scroll) {
    placing = false;
    if (!target || !target.isConnected)
        return hide();
    let box = target.getBoundingClientRect();
    if (box.width === 0 && box.height === 0)
        return hide();
    if (scroll && offScreen(box)) {
        target.scrollIntoView({block: 'nearest', inline: 'nearest'});
        box = target.getBoundingClientRect();
    }
    ensureFrame();
    set(frame, {display: 'block', left: (box.left - 3) + 'px', top: (box.top - 3) + 'px',
                width: (box.width + 6) + 'px', height: (box.height + 6) + 'px'});
}

function later() {
    if (target && !placing) {
        placing = true;
        requestAnimationFrame(() => place(false));
    }
}

function list(newGeneration) {
    generation = newGeneration;
    elements = [];
    places = new Map();
    target = null;
    hide();
    const root = document.documentElement;
    if (!root || document.contentType !== 'text/html')
        return {names: '', parents: ''};
    const names = [];
    const parents = [];
    const walk = [[root, -1]];
    while (walk.length) {
        const [element, parent] = walk.pop();
        if (element === host)
            continue;
        const at = elements.length;
        elements.push(element);
        places.set(element, at);
        names.push(element.localName.toLowerCase());
        parents.push(parent);
        for (let child = element.lastElementChild; child; child = child.previousElementSibling)
            walk.push([child, at]);
    }
    if (!watcher) {
        watcher = new ResizeObserver(later);
        watcher.observe(root);
    }
    return {names: names.join(' '), parents: parents.join(' ')};
}

function outline(forGeneration, at) {
    if (forGeneration !== generation)
        return;
    target = elements[at] || null;
    place(true);
}

function pick(forGeneration, x, y) {
    if (forGeneration !== generation)
        return -1;
    for (let element = document.elementFromPoint(x, y); element; element = element.parentElement) {
        const at = places.get(element);
        if (at !== undefined)
            return at;
    }
    return -1;
}

function framed() {
    return target && target.isConnected && frame && frame.style.display === 'block' ? target : null;
}

addEventListener('scroll', later, {capture: true, passive: true});
addEventListener('resize', later, {passive: true});
addEventListener('load', later, {capture: true, passive: true});
globalThis.pennixElements = Object.freeze({list, outline, pick, framed});
})();
)JS"_s;

} // namespace

// Set here because the header only forward-declares QWebEngineScript. Calls must be run in this
// same world, since pennixElements is defined in no other.
const quint32 PageElements::kWorld = QWebEngineScript::UserWorld;

QWebEngineScript PageElements::script()
{
    QWebEngineScript script;
    script.setName(u"pennix-elements"_s);
    // The document may have no elements yet at this point. That is enough, because the script only
    // defines its functions and listeners here and reads the tree when list() is called.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(kWorld);
    // An iframe is listed as a single element of the page, and the document inside it gets no
    // script of its own.
    script.setRunsOnSubFrames(false);
    script.setSourceCode(kScript);
    return script;
}

// The call is an expression, so its result, an object with the strings names and parents, is what
// running it gives back. For generation 4 the text is pennixElements.list(4).
QString PageElements::listCall(int generation)
{
    return u"pennixElements.list(%1)"_s.arg(generation);
}

// Reads two space-separated strings that run in parallel. Names "html head body p" with parents
// "-1 0 0 2" mean that head and body are in html, and p is in body. An answer that does not fit
// gives the text with no elements, never a partial list.
LivePreview::Elements PageElements::elementsOf(const QString &text, const QVariant &answer)
{
    LivePreview::Elements elements;
    elements.text = text;
    // An answer that is no map becomes an empty one here, so it ends in the same early return as a
    // page that is not HTML.
    const QVariantMap lists = answer.toMap();
    const QString names = lists.value(u"names"_s).toString();
    const QString parents = lists.value(u"parents"_s).toString();
    if (names.isEmpty())
        return elements;
    elements.names = names.split(u' ');
    const QStringList places = parents.split(u' ');
    // CaretFollower::shown() reads parents at every index of names, so the two lists must be
    // equally long.
    if (places.size() != elements.names.size())
        return {text, {}, {}};
    elements.parents.reserve(places.size());
    for (qsizetype i = 0; i < places.size(); ++i) {
        bool ok = false;
        // The first element can therefore only have -1, and the element at 3 only -1 to 2. This
        // also rules out cycles, so climbing from parent to parent always ends.
        const int parent = places[i].toInt(&ok);
        // Each element's parent comes before it.
        if (!ok || parent < -1 || parent >= i)
            return {text, {}, {}};
        elements.parents.append(parent);
    }
    return elements;
}

// With -1 the script finds nothing at that index, clears its target and hides the frame. A real
// element is scrolled to only when its box lies wholly outside the view.
QString PageElements::outlineCall(int generation, int element)
{
    return u"pennixElements.outline(%1, %2)"_s.arg(generation).arg(element);
}

// The script starts from the deepest element at the point and climbs until it meets a listed one,
// so a click on something added after the listing finds its nearest listed ancestor.
QString PageElements::pickCall(int generation, QPointF point)
{
    // arg() formats the coordinates with a decimal point whatever the locale, as JavaScript needs:
    // the point (12.5, 30) in generation 4 gives pennixElements.pick(4, 12.5, 30).
    return u"pennixElements.pick(%1, %2, %3)"_s.arg(generation).arg(point.x()).arg(point.y());
}
