/*
 * Holds a fixed vocabulary of HTML: the elements with a short description, their own attributes
 * and two flags, and apart from them the attributes and event handlers that are not tied to one
 * element. elementNamed finds an entry by binary search, so the table must stay sorted by name.
 * Attribute names are kept as plain text in lower case, each followed by a space, the last one
 * too. An element's full set is its own list joined with the two shared ones, which the table does
 * not repeat. It is all constant data, so the views and pointers handed out stay valid while the
 * program runs.
 */
#include <html/Vocabulary.h>

#include <QString>

#include <algorithm>

namespace Html {

namespace {

// Names for the two flags that end an entry, which are given by position. An entry that leaves
// them out takes the defaults of ElementInfo. Void marks an element that has no content and no
// closing tag, such as br or img.
constexpr bool Void = true;
// Marks an element whose closing tag HTML lets a page leave out, such as li or td. It is the fifth
// value of an entry, so the fourth must be written out as false before it: put in fourth place, it
// would compile just as well and make the element void, as both are plain bools.
constexpr bool OptionalEnd = true;

// The elements of the HTML standard's index, with the attributes it gives
// each (MathML and SVG, which have standards of their own, with the few a
// page most often sets on them).
constexpr ElementInfo elementTable[] = {
    {"a", "a hyperlink", "href target download ping rel hreflang type referrerpolicy "},
    {"abbr", "an abbreviation", ""},
    {"address", "contact information", ""},
    {"area", "a link in an image map", "alt coords shape href target download ping rel referrerpolicy ", Void},
    {"article", "a self-contained composition", ""},
    {"aside", "content aside from the main flow", ""},
    {"audio", "a sound or audio stream", "src crossorigin preload autoplay loop muted controls "},
    {"b", "text set apart, in bold", ""},
    {"base", "the base address of the page's links", "href target ", Void},
    {"bdi", "text isolated from the direction around it", ""},
    {"bdo", "text in the direction dir sets", ""},
    {"blockquote", "a quotation from another source", "cite "},
    {"body", "the content of the page",
     "onafterprint onbeforeprint onbeforeunload onhashchange onlanguagechange onmessage onmessageerror "
     "onoffline ononline onpagehide onpagereveal onpageshow onpageswap onpopstate onrejectionhandled "
     "onstorage onunhandledrejection onunload ",
     false, OptionalEnd},
    {"br", "a line break", "", Void},
    {"button", "a button",
     "command commandfor disabled form formaction formenctype formmethod formnovalidate formtarget name "
     "popovertarget popovertargetaction type value "},
    {"canvas", "a surface for scripts to draw on", "width height "},
    {"caption", "the caption of a table", "", false, OptionalEnd},
    {"cite", "the title of a work", ""},
    {"code", "a piece of computer code", ""},
    {"col", "a column of a table", "span ", Void},
    {"colgroup", "a group of columns of a table", "span ", false, OptionalEnd},
    {"data", "a value for machines", "value "},
    {"datalist", "the options offered for an input", ""},
    {"dd", "a description in a description list", "", false, OptionalEnd},
    {"del", "text taken out", "cite datetime "},
    {"details", "a part the reader opens and closes", "name open "},
    {"dfn", "the defining instance of a term", ""},
    {"dialog", "a dialog box", "closedby open "},
    {"div", "a block with no meaning of its own", ""},
    {"dl", "a description list", ""},
    {"dt", "a term in a description list", "", false, OptionalEnd},
    {"em", "stressed emphasis", ""},
    {"embed", "the content of a plug-in", "src type width height ", Void},
    {"fieldset", "a group of form controls", "disabled form name "},
    {"figcaption", "the caption of a figure", ""},
    {"figure", "a figure with its caption", ""},
    {"footer", "the footer of a section or page", ""},
    {"form", "a form", "accept-charset action autocomplete enctype method name novalidate rel target "},
    {"h1", "a heading of level 1", ""},
    {"h2", "a heading of level 2", ""},
    {"h3", "a heading of level 3", ""},
    {"h4", "a heading of level 4", ""},
    {"h5", "a heading of level 5", ""},
    {"h6", "a heading of level 6", ""},
    {"head", "what the page says of itself", "", false, OptionalEnd},
    {"header", "the header of a section or page", ""},
    {"hgroup", "a heading with its subtitles", ""},
    {"hr", "a change of topic, drawn as a rule", "", Void},
    {"html", "the root of the page", "", false, OptionalEnd},
    {"i", "text in another voice, in italics", ""},
    {"iframe", "a page inside the page",
     "src srcdoc name sandbox allow allowfullscreen width height referrerpolicy loading "},
    {"img", "an image",
     "alt src srcset sizes crossorigin usemap ismap width height referrerpolicy decoding loading fetchpriority ",
     Void},
    {"input", "a form control",
     "accept alpha alt autocomplete checked colorspace dirname disabled form formaction formenctype formmethod "
     "formnovalidate formtarget height list max maxlength min minlength multiple name pattern placeholder "
     "popovertarget popovertargetaction readonly required size src step type value width ",
     Void},
    {"ins", "text put in", "cite datetime "},
    {"kbd", "what the user types", ""},
    {"label", "the caption of a form control", "for "},
    {"legend", "the caption of a fieldset", ""},
    {"li", "an item of a list", "value ", false, OptionalEnd},
    {"link", "a style sheet or another resource of the page",
     "href crossorigin rel as media hreflang type sizes imagesrcset imagesizes referrerpolicy integrity "
     "blocking color disabled fetchpriority ",
     Void},
    {"main", "the main content of the page", ""},
    {"map", "an image map", "name "},
    {"mark", "text highlighted", ""},
    {"math", "a MathML formula", "display "},
    {"menu", "a tool bar: a list of commands", ""},
    {"meta", "a fact about the page", "name http-equiv content charset media ", Void},
    {"meter", "a measure within a range", "value min max low high optimum "},
    {"nav", "links to other pages or parts", ""},
    {"noscript", "what shows when scripts do not run", ""},
    {"object", "an outside resource", "data type name form width height "},
    {"ol", "a numbered list", "reversed start type "},
    {"optgroup", "a group of options", "disabled label ", false, OptionalEnd},
    {"option", "an option of a select or datalist", "disabled label selected value ", false, OptionalEnd},
    {"output", "the result of a calculation", "for form name "},
    {"p", "a paragraph", "", false, OptionalEnd},
    {"picture", "an image with other sources", ""},
    {"pre", "text laid out as written", ""},
    {"progress", "how far a task has gone", "value max "},
    {"q", "a quotation within a sentence", "cite "},
    {"rp", "the parentheses around ruby text", "", false, OptionalEnd},
    {"rt", "ruby text", "", false, OptionalEnd},
    {"ruby", "a ruby annotation", ""},
    {"s", "text no longer right", ""},
    {"samp", "what a program printed", ""},
    {"script", "a script", "src type nomodule async defer crossorigin integrity referrerpolicy blocking fetchpriority "},
    {"search", "a search or filter", ""},
    {"section", "a section", ""},
    {"select", "a list to choose from", "autocomplete disabled form multiple name required size "},
    {"slot", "a slot of a shadow tree", "name "},
    {"small", "small print", ""},
    {"source", "a source of a picture, video or sound", "type media src srcset sizes width height ", Void},
    {"span", "a stretch of text with no meaning of its own", ""},
    {"strong", "strong importance", ""},
    {"style", "a style sheet", "media blocking "},
    {"sub", "a subscript", ""},
    {"summary", "the summary of a details element", ""},
    {"sup", "a superscript", ""},
    {"svg", "an SVG drawing", "viewbox width height xmlns preserveaspectratio "},
    {"table", "a table", ""},
    {"tbody", "the body rows of a table", "", false, OptionalEnd},
    {"td", "a cell of a table", "colspan rowspan headers ", false, OptionalEnd},
    {"template", "a piece of the page for scripts to copy",
     "shadowrootmode shadowrootdelegatesfocus shadowrootclonable shadowrootserializable "},
    {"textarea", "a text field of several lines",
     "autocomplete cols dirname disabled form maxlength minlength name placeholder readonly required rows wrap "},
    {"tfoot", "the footer rows of a table", "", false, OptionalEnd},
    {"th", "a header cell of a table", "colspan rowspan headers scope abbr ", false, OptionalEnd},
    {"thead", "the header rows of a table", "", false, OptionalEnd},
    {"time", "a date or a time", "datetime "},
    {"title", "the title of the page", ""},
    {"tr", "a row of a table", "", false, OptionalEnd},
    {"track", "timed text of a video or sound", "default kind label src srclang ", Void},
    {"u", "text with a mark of its own, underlined", ""},
    {"ul", "a bulleted list", ""},
    {"var", "a variable", ""},
    {"video", "a video", "src crossorigin poster preload autoplay playsinline loop muted controls width height "},
    {"wbr", "a place a line may break", "", Void},
};

} // namespace

// The span covers the table itself, without a copy, in order of name. A caller may keep a pointer
// to an entry.
std::span<const ElementInfo> elements()
{
    return elementTable;
}

// Finds the entry for a name without regard to case, so TABLE and table give the same one. The
// result points into the table and is not to be freed; a name that is not there, the empty one
// included, gives null. A new entry has to go in at its place in the order, or the search may miss
// it and others around it.
const ElementInfo *elementNamed(QStringView name)
{
    // Wraps the table's bytes as Latin-1 for Qt to compare with UTF-16 text, without making a
    // QString at each step of the search.
    const auto latin1 = [](std::string_view text) {
        return QLatin1StringView(text.data(), static_cast<qsizetype>(text.size()));
    };
    // Tells lower_bound whether an entry sorts before the key. The comparison is made from the
    // key's side, hence the > 0: for the key td and the entry tbody, d comes after b, the result
    // is positive, and tbody counts as before. It must ignore case just as the equality test below
    // does, or the two would disagree on where a name belongs.
    const auto before = [&latin1](const ElementInfo &element, QStringView key) {
        return key.compare(latin1(element.name), Qt::CaseInsensitive) > 0;
    };
    const auto found = std::lower_bound(std::begin(elementTable), std::end(elementTable), name, before);
    // lower_bound gives the first entry not before the name, which need not be the name itself: h7
    // lands on head, and only the comparison turns that into null. The end has to be tested first,
    // since a name after wbr, such as xmp, lands past the last entry, where there is nothing to
    // read.
    if (found == std::end(elementTable) || name.compare(latin1(found->name), Qt::CaseInsensitive) != 0)
        return nullptr;
    return found;
}

std::string_view globalAttributes()
{
    // Adjacent literals are joined with nothing between them, so each piece needs its closing
    // space, or the last name of one line would run into the first of the next. When looking for a
    // name, check what stands before it as well: "type " is found inside "itemtype ", though type
    // is not in this list.
    return "accesskey autocapitalize autocorrect autofocus class contenteditable dir draggable enterkeyhint "
           "hidden id inert inputmode is itemid itemprop itemref itemscope itemtype lang nonce popover slot "
           "spellcheck style tabindex title translate writingsuggestions ";
}

// Event handlers that may stand on elements in general, kept apart from globalAttributes so that
// the two can be told from each other. Those for the window, such as onhashchange and onunload,
// are in the entry for body instead.
std::string_view eventHandlerAttributes()
{
    // In alphabetical order and in lower case, as in the other lists. A name spelt onClick in a
    // page has to be lowered before an exact search will find it.
    return "onauxclick onbeforeinput onbeforematch onbeforetoggle onblur oncancel oncanplay oncanplaythrough "
           "onchange onclick onclose oncommand oncontextlost oncontextmenu oncontextrestored oncopy oncuechange "
           "oncut ondblclick ondrag ondragend ondragenter ondragleave ondragover ondragstart ondrop "
           "ondurationchange onemptied onended onerror onfocus onformdata oninput oninvalid onkeydown "
           "onkeypress onkeyup onload onloadeddata onloadedmetadata onloadstart onmousedown onmouseenter "
           "onmouseleave onmousemove onmouseout onmouseover onmouseup onpaste onpause onplay onplaying "
           "onprogress onratechange onreset onresize onscroll onscrollend onsecuritypolicyviolation onseeked "
           "onseeking onselect onslotchange onstalled onsubmit onsuspend ontimeupdate ontoggle onvolumechange "
           "onwaiting onwheel ";
}

} // namespace Html
