// The tree builder's rules for tables and select lists.
#include "TreeBuilder.h"

namespace Html {

// A table part outside any table: as in a table, it closes the cell, row
// or section before it.
template <typename Text>
void TreeBuilder<Text>::strayTablePart(const Tag &tag)
{
    const KnownIds &known = m_known;
    // Closes the innermost open element of these names, but only if its stray flag is set and the
    // table scope check passes, so a part that belongs to a real table stays open. The element is
    // looked up again after the implied end tags, since those may have changed what is open.
    const auto close = [&](std::initializer_list<int> names) {
        const int i = m_tree.innermostOf(names);
        if (i >= 0 && m_open[i].stray && m_open.withinScope(i, Scope::Table)) {
            m_tree.generateImpliedEndTags();
            m_tree.popUntil(m_tree.innermostOf(names), &tag);
        }
    };
    const Kind kind = tag.kind();
    if (!tag.closing) {
        // The calls run from the inside out: cell, then row, then section, caption or column
        // group. After a stray tr holding a td, a new td closes only the old td; a new tr closes
        // the td and then the tr; a new tbody closes a stray section as well. A col closes
        // nothing.
        if (kind != Kind::Col) {
            close({known.td, known.th});
            if (kind != Kind::Cell)
                close({known.tr});
            if (kind != Kind::Cell && kind != Kind::Tr)
                close({known.tbody, known.thead, known.tfoot, known.caption, known.colgroup});
        }
        m_tree.insert(tag, true);
        return;
    }
    // A closing tag looks for its own name alone, so a closing th does not end a stray td.
    const int i = m_open.innermost(tag.id);
    if (i >= 0 && m_open[i].stray && m_open.withinScope(i, Scope::Table)) {
        m_tree.generateImpliedEndTags(tag.id);
        m_tree.pair(tag, m_tree.popUntil(m_open.innermost(tag.id), &tag));
        return;
    }
    m_tree.ignoreClosing(tag, Scope::Table);
}

// Opens table parts level by level. Each part first clears the stack back to the table, and a part
// that skips a level has the missing element implied and is then dispatched again under the new
// mode. A td straight in a table gets a tbody here, a tr in inTableBody, and is itself inserted by
// inRow. inTableBody and inRow hand on to this method what they have no rule for.
template <typename Text>
void TreeBuilder<Text>::inTable(const Tag &tag)
{
    const KnownIds &known = m_known;
    if (!tag.closing) {
        switch (tag.kind()) {
        case Kind::Caption:
            m_tree.clearTo({Kind::Table, Kind::Template, Kind::Html});
            // The marker keeps formatting elements opened in the caption apart from those opened
            // before it; inCaption clears back to it when the caption ends.
            m_formatting.addMarker();
            m_tree.insert(tag);
            m_mode = Mode::InCaption;
            return;
        case Kind::Colgroup:
            m_tree.clearTo({Kind::Table, Kind::Template, Kind::Html});
            m_tree.insert(tag);
            m_mode = Mode::InColumnGroup;
            return;
        case Kind::Col:
            m_tree.clearTo({Kind::Table, Kind::Template, Kind::Html});
            // The col is not inserted here: the dispatch two lines on brings it to inColumnGroup,
            // which puts it in the implied colgroup.
            m_tree.insertImplied(m_known.colgroup, m_at);
            m_mode = Mode::InColumnGroup;
            dispatch(tag);
            return;
        case Kind::Section:
            m_tree.clearTo({Kind::Table, Kind::Template, Kind::Html});
            m_tree.insert(tag);
            m_mode = Mode::InTableBody;
            return;
        case Kind::Tr: case Kind::Cell:
            m_tree.clearTo({Kind::Table, Kind::Template, Kind::Html});
            m_tree.insertImplied(m_known.tbody, m_at);
            m_mode = Mode::InTableBody;
            dispatch(tag);
            return;
        case Kind::Table: {
            // A table straight inside a table closes it.
            const int table = m_open.innermost(known.table);
            // Reported before the scope check, so the tag is marked even when it is then dropped
            // because no table is in scope.
            m_tree.reportTag(tag, Problem::CannotBeInside, m_tree.nameAt(table));
            if (!m_open.withinScope(table, Scope::Table))
                return;
            m_tree.popUntil(table, nullptr, true);
            // The mode has to be worked out afresh before the tag is dispatched again. Left in
            // InTable, the same tag would come back to this case with its table already closed.
            resetMode();
            dispatch(tag);
            return;
        }
        case Kind::Style: case Kind::Script: case Kind::Template:
            headContent(tag);
            return;
        case Kind::Input:
            m_tree.reportTag(tag, Problem::NotInCell, m_tree.nameAt(m_open.innermost(known.table)));
            m_tree.insert(tag);
            return;
        case Kind::Form: {
            m_tree.reportTag(tag, Problem::NotInCell, m_tree.nameAt(m_open.innermost(known.table)));
            // A form inside an open form, or with a template open, is reported and dropped; m_form
            // keeps the earlier form.
            if (m_form >= 0 || m_open.innermost(known.templ) >= 0)
                return;
            // The form opens and closes at once: its closing tag later closes nothing.
            if (m_tree.insert(tag) >= 0) {
                // The serial has to be read before the pop, while the form is still the current
                // element. m_form stays set after the pop, so a second form tag in the table is
                // dropped by the check above although no form is on the stack.
                m_form = m_open.current().serial;
                m_formName = m_tree.nameOf(tag);
                m_tree.willAbsorb(m_open.current());
                m_tree.pop();
            }
            return;
        }
        default:
            break;
        }
    } else {
        switch (tag.kind()) {
        case Kind::Table: {
            const int table = m_open.innermost(known.table);
            if (!m_open.withinScope(table, Scope::Table)) {
                m_tree.ignoreClosing(tag, Scope::Table);
                return;
            }
            // popUntil hands back the table it closed, which is what the closing tag pairs with.
            // resetMode then picks the mode from what is still open, since a table nested in a
            // cell must return to the rules of the outer cell.
            m_tree.pair(tag, m_tree.popUntil(table, &tag));
            resetMode();
            return;
        }
        case Kind::Body: case Kind::Caption: case Kind::Col: case Kind::Colgroup: case Kind::Html:
        case Kind::Section: case Kind::Cell: case Kind::Tr:
            m_tree.ignoreClosing(tag, Scope::Table);
            return;
        case Kind::Template:
            headContent(tag);
            return;
        default:
            break;
        }
    }
    // Anything else goes before the table, marked where it opens an element.
    m_tree.setFostering(true);
    // Fostering is on for this one call only, so that tags read later are placed by the rules of
    // their own mode. Tags handed on by inTableBody and inRow come through here too: a div between
    // two rows is moved out of the table just as one before the first row is.
    inBody(tag);
    m_tree.setFostering(false);
}

// Reads a caption's content as body content until a tag ends the caption: its own closing tag, the
// opening tag of a table part, or a closing table tag. The last two are then dispatched again as
// table content. With a tr after the caption's text, the caption closes, the mode becomes InTable,
// and inTable implies a tbody for the row.
template <typename Text>
void TreeBuilder<Text>::inCaption(const Tag &tag)
{
    const KnownIds &known = m_known;
    const Kind kind = tag.kind();
    const bool tablePart = kind == Kind::Caption || kind == Kind::Col || kind == Kind::Colgroup
                           || kind == Kind::Section || kind == Kind::Cell || kind == Kind::Tr;
    if ((tag.closing && kind == Kind::Caption) || (!tag.closing && tablePart) || (tag.closing && kind == Kind::Table)) {
        const int caption = m_open.innermost(known.caption);
        // With no caption in table scope there is nothing to end: an opening tag is dropped
        // without a note, a closing one goes to ignoreClosing.
        if (!m_open.withinScope(caption, Scope::Table)) {
            if (tag.closing)
                m_tree.ignoreClosing(tag, Scope::Table);
            return;
        }
        m_tree.generateImpliedEndTags();
        const OpenElement closed = m_tree.popUntil(m_open.innermost(known.caption), &tag);
        m_formatting.clearToMarker();
        // Set before the dispatch below; otherwise the tag would come straight back to this
        // method, where no caption is open any more.
        m_mode = Mode::InTable;
        if (tag.closing && kind == Kind::Caption)
            m_tree.pair(tag, closed);
        else
            dispatch(tag);
        return;
    }
    if (tag.closing && (tablePart || kind == Kind::Body || kind == Kind::Html)) {
        m_tree.ignoreClosing(tag, Scope::Table);
        return;
    }
    inBody(tag);
}

// Keeps the column group open only for col and template tags. Another tag ends the group and is
// read again as table content, so a tr after two col tags pops the colgroup and reaches inTable.
// The group's own closing tag is paired and goes no further.
template <typename Text>
void TreeBuilder<Text>::inColumnGroup(const Tag &tag)
{
    const KnownIds &known = m_known;
    if (!tag.closing && tag.kind() == Kind::Html) {
        inBody(tag);
        return;
    }
    if (tag.kind() == Kind::Col) {
        if (tag.closing)
            m_tree.ignoreClosing(tag, Scope::Table);
        else
            m_tree.insert(tag);
        return;
    }
    if (tag.kind() == Kind::Template) {
        headContent(tag);
        return;
    }
    // The current element can be something other than the colgroup, such as an open template.
    // Popping would then close the wrong element, so the tag is dropped.
    if (!m_open.currentIs(known.colgroup)) {
        if (tag.closing)
            m_tree.ignoreClosing(tag, Scope::Table);
        return;
    }
    const OpenElement colgroup = m_tree.pop();
    m_mode = Mode::InTable;
    if (tag.closing && tag.kind() == Kind::Colgroup)
        m_tree.pair(tag, colgroup);
    else
        dispatch(tag);
}

// Reads what stands between the rows of a section. A cell here gets an implied row, a new section
// or a closing table tag ends the section and is dispatched again, and what is left goes to
// inTable.
template <typename Text>
void TreeBuilder<Text>::inTableBody(const Tag &tag)
{
    const KnownIds &known = m_known;
    const Kind kind = tag.kind();
    const auto clearToBody = [this] { m_tree.clearTo({Kind::Section, Kind::Template, Kind::Html}); };
    if (!tag.closing && kind == Kind::Tr) {
        clearToBody();
        m_tree.insert(tag);
        m_mode = Mode::InRow;
        return;
    }
    if (!tag.closing && kind == Kind::Cell) {
        m_tree.reportTag(tag, Problem::NotInRow, m_tree.nameAt(m_open.innermost(known.table)));
        clearToBody();
        m_tree.insertImplied(m_known.tr, m_at);
        m_mode = Mode::InRow;
        dispatch(tag);
        return;
    }
    if (tag.closing && kind == Kind::Section) {
        // The very section named must be open: a closing thead tag inside a tbody is ignored and
        // the tbody stays open.
        if (!m_open.inScope(tag.id, Scope::Table)) {
            m_tree.ignoreClosing(tag, Scope::Table);
            return;
        }
        // Clearing leaves the section as the current element, so the pop that follows returns the
        // element the tag pairs with.
        clearToBody();
        m_tree.pair(tag, m_tree.pop());
        m_mode = Mode::InTable;
        return;
    }
    const bool opensPart =
        !tag.closing && (kind == Kind::Caption || kind == Kind::Col || kind == Kind::Colgroup || kind == Kind::Section);
    if (opensPart || (tag.closing && kind == Kind::Table)) {
        if (!m_open.withinScope(m_tree.innermostOf({known.tbody, known.thead, known.tfoot}), Scope::Table)) {
            if (tag.closing)
                m_tree.ignoreClosing(tag, Scope::Table);
            return;
        }
        // One level is closed per pass. For a tfoot after a tbody, the tbody is popped here, the
        // mode becomes InTable, and the dispatched tag has its tfoot inserted by inTable.
        clearToBody();
        m_tree.pop();
        m_mode = Mode::InTable;
        dispatch(tag);
        return;
    }
    if (tag.closing && (kind == Kind::Body || kind == Kind::Caption || kind == Kind::Col || kind == Kind::Colgroup
                        || kind == Kind::Html || kind == Kind::Cell || kind == Kind::Tr)) {
        m_tree.ignoreClosing(tag, Scope::Table);
        return;
    }
    inTable(tag);
}

// Reads what stands between the cells of a row. Tags that end the row pop it and are dispatched
// again in InTableBody, which may close a further level in the same way.
template <typename Text>
void TreeBuilder<Text>::inRow(const Tag &tag)
{
    const KnownIds &known = m_known;
    const Kind kind = tag.kind();
    const auto clearToRow = [this] { m_tree.clearTo({Kind::Tr, Kind::Template, Kind::Html}); };
    if (!tag.closing && kind == Kind::Cell) {
        clearToRow();
        m_tree.insert(tag);
        m_mode = Mode::InCell;
        // The matching clearToMarker is in inCell and closeCell, whichever ends the cell. Without
        // the pair, a b left open in one cell would be opened again in the next.
        m_formatting.addMarker();
        return;
    }
    if (tag.closing && kind == Kind::Tr) {
        if (!m_open.inScope(known.tr, Scope::Table)) {
            m_tree.ignoreClosing(tag, Scope::Table);
            return;
        }
        clearToRow();
        m_tree.pair(tag, m_tree.pop());
        m_mode = Mode::InTableBody;
        return;
    }
    const bool closesRow = (!tag.closing && (kind == Kind::Caption || kind == Kind::Col || kind == Kind::Colgroup
                                             || kind == Kind::Section || kind == Kind::Tr))
                           || (tag.closing && (kind == Kind::Table || kind == Kind::Section));
    if (closesRow) {
        // Checked before the row is touched: a closing tfoot tag in a row of a tbody closes
        // neither the row nor the section.
        if (tag.closing && kind == Kind::Section && !m_open.inScope(tag.id, Scope::Table)) {
            m_tree.ignoreClosing(tag, Scope::Table);
            return;
        }
        if (!m_open.inScope(known.tr, Scope::Table)) {
            if (tag.closing && kind == Kind::Table)
                m_tree.ignoreClosing(tag, Scope::Table);
            return;
        }
        clearToRow();
        m_tree.pop();
        m_mode = Mode::InTableBody;
        dispatch(tag);
        return;
    }
    if (tag.closing && (kind == Kind::Body || kind == Kind::Caption || kind == Kind::Col || kind == Kind::Colgroup
                        || kind == Kind::Html || kind == Kind::Cell)) {
        m_tree.ignoreClosing(tag, Scope::Table);
        return;
    }
    inTable(tag);
}

// Reads a cell's content as body content, and ends the cell when a table part opens or an element
// around the cell closes. For a closing table tag in a td, closeCell ends the td, inRow pops the
// tr, inTableBody pops the tbody, and inTable at last pairs the tag with its table.
template <typename Text>
void TreeBuilder<Text>::inCell(const Tag &tag)
{
    const KnownIds &known = m_known;
    const Kind kind = tag.kind();
    if (tag.closing && kind == Kind::Cell) {
        // A closing th tag does not end a td: the name must match an open cell in table scope.
        if (!m_open.inScope(tag.id, Scope::Table)) {
            m_tree.ignoreClosing(tag, Scope::Table);
            return;
        }
        m_tree.generateImpliedEndTags();
        m_tree.pair(tag, m_tree.popUntil(m_open.innermost(tag.id), &tag));
        m_formatting.clearToMarker();
        m_mode = Mode::InRow;
        return;
    }
    const bool tablePart = kind == Kind::Caption || kind == Kind::Col || kind == Kind::Colgroup
                           || kind == Kind::Section || kind == Kind::Cell || kind == Kind::Tr;
    if (!tag.closing && tablePart) {
        if (!m_open.withinScope(m_tree.innermostOf({known.td, known.th}), Scope::Table))
            return;
        // closeCell leaves the mode at InRow, so the dispatched tag is read as if it followed a
        // closed cell. A second td then becomes a sibling of the first instead of its child.
        closeCell(tag);
        dispatch(tag);
        return;
    }
    if (tag.closing && (kind == Kind::Body || kind == Kind::Caption || kind == Kind::Col || kind == Kind::Colgroup
                        || kind == Kind::Html)) {
        m_tree.ignoreClosing(tag, Scope::Table);
        return;
    }
    if (tag.closing && (kind == Kind::Table || kind == Kind::Section || kind == Kind::Tr)) {
        // The element the tag names must be open in this table before the cell is given up;
        // otherwise a stray closing tag would end the cell for nothing.
        if (!m_open.inScope(tag.id, Scope::Table)) {
            m_tree.ignoreClosing(tag, Scope::Table);
            return;
        }
        closeCell(tag);
        dispatch(tag);
        return;
    }
    inBody(tag);
}

// Ends the open td or th on behalf of another tag, which the caller then dispatches again. With no
// cell in table scope, the mode is worked out afresh, so that the caller's dispatch does not rest
// on a cell that is not there.
template <typename Text>
void TreeBuilder<Text>::closeCell(const Tag &cause)
{
    if (!m_open.withinScope(m_tree.innermostOf({m_known.td, m_known.th}), Scope::Table)) {
        resetMode();
        return;
    }
    m_tree.generateImpliedEndTags();
    const OpenElement cell = m_tree.popUntil(m_tree.innermostOf({m_known.td, m_known.th}), &cause);
    m_formatting.clearToMarker();
    m_mode = Mode::InRow;
    if (cause.closing && cause.id == cell.id)
        m_tree.pair(cause, cell);
}

// A select list holds options and groups of them; what else it holds is
// read as plain elements, as browsers now allow.
template <typename Text>
void TreeBuilder<Text>::inSelect(const Tag &tag)
{
    const KnownIds &known = m_known;
    const int select = m_open.innermost(known.select);
    const bool selectOpen = m_open.withinScope(select, Scope::Table);
    if (!tag.closing) {
        switch (tag.kind()) {
        case Kind::Html:
            inBody(tag);
            return;
        case Kind::Option:
            // An option cannot hold another: an option still open as the current element ends
            // here, which makes the two siblings.
            if (m_open.currentIs(known.option))
                m_tree.pop();
            m_tree.insert(tag);
            return;
        case Kind::Optgroup: case Kind::Hr:
            // The option goes first, as it may stand inside the optgroup; only once it is popped
            // can the optgroup be the current element and be closed by the next test.
            if (m_open.currentIs(known.option))
                m_tree.pop();
            if (m_open.currentIs(known.optgroup))
                m_tree.pop();
            m_tree.insert(tag);
            return;
        case Kind::Select: case Kind::Input: case Kind::Textarea:
            m_tree.reportTag(tag, Problem::CannotBeInside, m_tree.nameAt(select));
            if (!selectOpen)
                return;
            // The select ends here. An input or a textarea is then read again in the mode that
            // applies outside it, but a second select tag only closes the first and opens no list
            // of its own.
            m_tree.popUntil(select, nullptr, true);
            resetMode();
            if (tag.kind() != Kind::Select)
                dispatch(tag);
            return;
        case Kind::Script: case Kind::Template:
            headContent(tag);
            return;
        default:
            m_tree.insert(tag);
            return;
        }
    }
    switch (tag.kind()) {
    case Kind::Optgroup:
        // An option directly inside the group is closed along with it. The size test keeps the
        // index size() - 2 from going below zero.
        if (m_open.currentIs(known.option) && m_open.size() > 1 && m_open[m_open.size() - 2].id == known.optgroup)
            m_tree.pop();
        if (m_open.currentIs(known.optgroup))
            m_tree.pair(tag, m_tree.pop());
        else
            m_tree.ignoreClosing(tag, Scope::Default);
        return;
    case Kind::Option:
        if (m_open.currentIs(known.option))
            m_tree.pair(tag, m_tree.pop());
        else
            m_tree.ignoreClosing(tag, Scope::Default);
        return;
    case Kind::Select:
        if (!selectOpen) {
            m_tree.ignoreClosing(tag, Scope::Table);
            return;
        }
        m_tree.pair(tag, m_tree.popUntil(select, &tag));
        resetMode();
        return;
    case Kind::Template:
        headContent(tag);
        return;
    default: {
        const int i = m_open.innermost(tag.id);
        // Only an element opened after the select may be closed from within it. With a div at 2,
        // the select at 4 and a span at 5, a closing span tag pops the span, while a closing div
        // tag is ignored.
        if (i > select && !tag.element.isVoid())
            m_tree.pair(tag, m_tree.popUntil(i, &tag));
        else
            m_tree.ignoreClosing(tag, Scope::Default);
        return;
    }
    }
}

// Lets a table tag end a select left open in a table; other tags, col and colgroup among them, go
// to inSelect. With a closing td tag after an option, the option and the select are closed, the
// mode is reset, and the tag is dispatched again to end the cell.
template <typename Text>
void TreeBuilder<Text>::inSelectInTable(const Tag &tag)
{
    const Kind kind = tag.kind();
    const bool tableTag = kind == Kind::Caption || kind == Kind::Table || kind == Kind::Section || kind == Kind::Tr
                          || kind == Kind::Cell;
    if (!tableTag) {
        inSelect(tag);
        return;
    }
    // A closing tag whose element is not open in table scope must not cost the page its select, so
    // it is ignored before anything is popped.
    if (tag.closing && !m_open.inScope(tag.id, Scope::Table)) {
        m_tree.ignoreClosing(tag, Scope::Table);
        return;
    }
    OpenElement select = m_tree.popUntil(m_open.innermost(m_known.select), &tag);
    m_tree.reportUnclosed(select, tag);
    resetMode();
    dispatch(tag);
}

// The rest of the builder is instantiated with its other rules.
template void TreeBuilder<QStringView>::strayTablePart(const Tag &);
template void TreeBuilder<QStringView>::inTable(const Tag &);
template void TreeBuilder<QStringView>::inCaption(const Tag &);
template void TreeBuilder<QStringView>::inColumnGroup(const Tag &);
template void TreeBuilder<QStringView>::inTableBody(const Tag &);
template void TreeBuilder<QStringView>::inRow(const Tag &);
template void TreeBuilder<QStringView>::inCell(const Tag &);
template void TreeBuilder<QStringView>::closeCell(const Tag &);
template void TreeBuilder<QStringView>::inSelect(const Tag &);
template void TreeBuilder<QStringView>::inSelectInTable(const Tag &);
// The bodies are visible only here, so a rule added above needs a line in both lists, one for each
// text type. Leaving one out shows up as an unresolved symbol when the program is linked.
template void TreeBuilder<QByteArrayView>::strayTablePart(const Tag &);
template void TreeBuilder<QByteArrayView>::inTable(const Tag &);
template void TreeBuilder<QByteArrayView>::inCaption(const Tag &);
template void TreeBuilder<QByteArrayView>::inColumnGroup(const Tag &);
template void TreeBuilder<QByteArrayView>::inTableBody(const Tag &);
template void TreeBuilder<QByteArrayView>::inRow(const Tag &);
template void TreeBuilder<QByteArrayView>::inCell(const Tag &);
template void TreeBuilder<QByteArrayView>::closeCell(const Tag &);
template void TreeBuilder<QByteArrayView>::inSelect(const Tag &);
template void TreeBuilder<QByteArrayView>::inSelectInTable(const Tag &);

} // namespace Html
