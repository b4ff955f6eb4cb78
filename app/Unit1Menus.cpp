// The menu bar: one table of every menu item, the shortcuts it gives, and
// the handlers that only hand a command on.
#include <app/Unit1.h>

#include "MenuTable.h"
#include "Shortcuts.h"

#include <app/Application.h>
#include <dialogs/Unit3.h>
#include <dialogs/Unit5.h>
#include <editor/Editor.h>
#include <editor/FindBar.h>
#include <html/Fragments.h>
#include <ui/Guard.h>
#include <ui/ShortcutFallback.h>
#include <ui/WindowSetup.h>
#include <wizards/Unit2.h>
#include <wizards/Unit7.h>
#include <wizards/Unit8.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

// Builds the menu bar from one table and carries out the commands that need little more than one
// call to the editor, the find bar or another window. buildMenus walks the rows of menuTable,
// makes a separator, a submenu or an action of each, and stores the action in a field of the
// window where the row names one. Keys are only collected on the way, in m_menuKeys and m_ownKeys;
// assignShortcuts sets them later, so it has to run after buildMenus. Tags items go through
// insertFragment, which counts the caret back from the end of the text; Insert items that add an
// element count from its start.
QList<MenuColumn> TForm1::menuTable()
{
    // A Tags item: its fragment, and how many characters the caret steps back.
    const auto fragment = [](QStringView text, int stepBack) {
        // The lambda keeps only a view of the text, and it runs long after menuTable has returned.
        // That holds because the rows pass string literals, which live as long as the program; a
        // view of a temporary QString would dangle by the first click. The step back is the length
        // of what should stay after the caret: 5 for "</H1>", and 10 for CENTER, its closing tag
        // of 9 characters and one of the two spaces, so the caret lands between the spaces.
        return [text, stepBack](TForm1 &window) { window.insertFragment(text.toString(), stepBack); };
    };
    // Adds Ctrl to whatever modifiers the combination already has, so ctrl(Qt::SHIFT | Qt::Key_S)
    // gives Ctrl+Shift+S and ctrl(Qt::Key_N) gives Ctrl+N.
    const auto ctrl = [](QKeyCombination key) {
        return QKeySequence(QKeyCombination(key.keyboardModifiers() | Qt::ControlModifier, key.key()));
    };
    // An Insert item: an element with nothing in it, the caret between its tags.
    const auto element = [](QStringView name) {
        // The name is a view too and must come from a literal. The caret offset comes with the
        // fragment and counts from its start, so it goes to insertHtml and not to insertFragment,
        // which would step back by it.
        return [name](TForm1 &window) {
            const Html::Fragment fragment = Html::emptyElement(name);
            window.insertHtml(fragment.text, fragment.caret);
        };
    };
    // Only the name is fixed here; insertList asks for the indent of the caret's line at the
    // click, when it is known.
    const auto list = [](QStringView name) { return [name](TForm1 &window) { window.insertList(name); }; };
    // A row left at its defaults has an empty name, and buildMenus takes that as the sign for a
    // separator. A real item therefore always needs a name.
    const MenuRow separator;
    return {
        {u"File1", u"&File", {
            {.name = u"New1", .caption = u"&New", .handler = &TForm1::New, .keys = {ctrl(Qt::Key_N)},
             .field = &TForm1::New1},
            // Its pages are listed each time the File menu opens (Unit1Templates.cpp).
            {.name = u"NewFromTemplate1", .caption = u"New &from Template", .submenu = &TForm1::prepareTemplates},
            {.name = u"Open1", .caption = u"&Open", .handler = &TForm1::Open, .keys = {ctrl(Qt::Key_O)},
             .field = &TForm1::Open1},
            // Its pages are listed each time the File menu opens (Unit1Recent.cpp).
            {.name = u"OpenRecent1", .caption = u"Open Recen&t", .submenu = &TForm1::prepareRecentPages},
            {.name = u"Save1", .caption = u"&Save", .handler = &TForm1::Save, .keys = {ctrl(Qt::Key_S)},
             .field = &TForm1::Save1},
            {.name = u"SaveAs1", .caption = u"Save &As ...", .handler = &TForm1::SaveAs,
             .keys = {ctrl(Qt::SHIFT | Qt::Key_S)}, .field = &TForm1::SaveAs1},
            {.name = u"ReopenWithEncoding1", .caption = u"&Reopen with Encoding", .handler = {}, .submenu = &TForm1::fillReopenMenu},
            {.name = u"SaveWithEncoding1", .caption = u"Save &with Encoding", .handler = {}, .submenu = &TForm1::fillSaveWithEncodingMenu},
            separator,
            {.name = u"Print1", .caption = u"&Print", .handler = &TForm1::Print1Click, .keys = {ctrl(Qt::Key_P)},
             .field = &TForm1::Print1},
            {.name = u"ExportAsPdf1", .caption = u"E&xport as PDF\u2026", .handler = &TForm1::ExportAsPdf1Click},
            separator,
            {.name = u"Preferences1", .caption = u"Preferen&ces", .handler = &TForm1::Preferences1Click,
             .field = &TForm1::Preferences1},
            separator,
            {.name = u"Exit1", .caption = u"&Exit", .handler = &TForm1::Exit1Click, .keys = {ctrl(Qt::Key_Q)},
             .field = &TForm1::Exit1},
        }},
        {u"Edit1", u"&Edit", {
            {.name = u"Undo1", .caption = u"&Undo", .handler = &TForm1::Undo1Click, .keys = {ctrl(Qt::Key_Z)}},
            {.name = u"Redo1", .caption = u"&Redo", .handler = &TForm1::Redo1Click,
             .keys = {ctrl(Qt::SHIFT | Qt::Key_Z), ctrl(Qt::Key_Y)}},
            separator,
            {.name = u"Cut1", .caption = u"Cut", .handler = &TForm1::SpeedButton5Click, .key = 0x4058, .field = &TForm1::Cut1},
            {.name = u"Copy1", .caption = u"Copy", .handler = &TForm1::SpeedButton4Click, .key = 0x4043, .field = &TForm1::Copy1},
            {.name = u"Paste1", .caption = u"Paste", .handler = &TForm1::SpeedButton6Click, .key = 0x4056, .field = &TForm1::Paste1},
            separator,
            {.name = u"SelectAll1", .caption = u"Select All", .handler = &TForm1::SelectAll1Click, .key = 0x4041,
             .field = &TForm1::SelectAll1},
        }},
        {u"Search1", u"&Search", {
            {.name = u"Find1", .caption = u"&Find ...", .handler = &TForm1::Find1Click, .keys = {ctrl(Qt::Key_F)}},
            {.name = u"FindNext1", .caption = u"Find &Next", .handler = &TForm1::FindNext1Click,
             .keys = {QKeySequence(Qt::Key_F3)}},
            {.name = u"FindPrevious1", .caption = u"Find &Previous", .handler = &TForm1::FindPrevious1Click,
             .keys = {QKeySequence(Qt::SHIFT | Qt::Key_F3)}},
            {.name = u"Replace1", .caption = u"&Replace ...", .handler = &TForm1::Replace1Click,
             .keys = {ctrl(Qt::Key_H)}},
            separator,
            {.name = u"GoToLine1", .caption = u"&Go to Line ...", .handler = &TForm1::GoToLine1Click,
             .keys = {ctrl(Qt::Key_G)}},
        }},
        {u"View1", u"&View", {
            {.name = u"ToolBar2", .caption = u"&ToolBar", .handler = &TForm1::ToolBar2Click, .field = &TForm1::ToolBar2,
             .checkMark = true},
            {.name = u"StatusBar2", .caption = u"&StatusBar", .handler = &TForm1::StatusBar2Click,
             .field = &TForm1::StatusBar2, .checkMark = true},
            separator,
            {.name = u"Wizards2", .caption = u"&Wizards", .handler = &TForm1::Wizards2Click, .field = &TForm1::Wizards2,
             .checkMark = true},
            separator,
            // Unchecked at start: see Unit1Settings.cpp.
            {.name = u"LineNumbers1", .caption = u"&Line Numbers", .handler = &TForm1::LineNumbers1Click,
             .field = &TForm1::LineNumbers1},
            // Checked at start unless the settings say otherwise: see Unit1Settings.cpp.
            {.name = u"CompleteAsYouType1", .caption = u"&Complete as You Type",
             .handler = &TForm1::CompleteAsYouType1Click, .field = &TForm1::CompleteAsYouType1},
            separator,
            // Their keys and the preview's check mark: see Unit1Preview.cpp.
            {.name = u"LivePreview1", .caption = u"Live &Preview", .handler = &TForm1::LivePreview1Click,
             .field = &TForm1::LivePreview1},
            {.name = u"PreviewInBrowser1", .caption = u"Preview in &Browser", .handler = &TForm1::PreviewInBrowser1Click,
             .field = &TForm1::PreviewInBrowser1},
            {.name = u"FollowCaret1", .caption = u"&Follow Caret in Preview", .handler = &TForm1::FollowCaret1Click,
             .field = &TForm1::FollowCaret1, .checkMark = true},
            separator,
            // Ctrl with "=" and "-" alone: with Shift the same keys are the Font Size items.
            {.name = u"ZoomIn1", .caption = u"Zoom &In", .handler = &TForm1::ZoomIn1Click,
             .keys = {ctrl(Qt::Key_Equal)}},
            {.name = u"ZoomOut1", .caption = u"Zoom &Out", .handler = &TForm1::ZoomOut1Click,
             .keys = {ctrl(Qt::Key_Minus)}},
            {.name = u"NormalSize1", .caption = u"&Normal Size", .handler = &TForm1::NormalSize1Click,
             .keys = {ctrl(Qt::Key_0)}},
        }},
        {u"HTML1", u"&Tags", {
            {.name = u"H11", .caption = u"H1", .handler = fragment(u"<H1></H1>", 5), .key = 0x6031},
            {.name = u"H21", .caption = u"H2", .handler = fragment(u"<H2></H2>", 5), .key = 0x6032},
            {.name = u"H31", .caption = u"H3", .handler = fragment(u"<H3></H3>", 5), .key = 0x6033},
            separator,
            {.name = u"BR1", .caption = u"Break", .handler = fragment(u"<BR>", 0), .key = 0x6042},
            {.name = u"CENTER1", .caption = u"Center", .handler = fragment(u"<CENTER>  </CENTER>", 10), .key = 0x6043},
            {.name = u"Comment1", .caption = u"Comment", .handler = fragment(u"<!--  -->", 4), .key = 0x604D},
            {.name = u"HR1", .caption = u"Horizontal Rule", .handler = fragment(u"<HR>", 0), .key = 0x6048},
            {.name = u"NB1", .caption = u"Non-breaking Space", .handler = fragment(u"&nbsp;", 0), .key = 0x6020},
            {.name = u"P1", .caption = u"Paragraph", .handler = fragment(u"<P>", 0), .key = 0x6050},
            separator,
            {.name = u"Font1", .caption = u"Font Size +1", .handler = fragment(u"<FONT SIZE=\"+1\"></FONT>", 7), .key = 0x60BB},
            {.name = u"Font2", .caption = u"Font Size -1", .handler = fragment(u"<FONT SIZE=\"-1\"></FONT>", 7), .key = 0x60BD},
        }},
        {u"Insert1", u"&Insert", {
            {.name = u"InsertLink1", .caption = u"&Link",
             .handler = [](TForm1 &window) { window.insertHtml(Html::link().text, Html::link().caret); },
             .keys = {ctrl(Qt::Key_K)}},
            separator,
            {.name = u"InsertBulletedList1", .caption = u"&Bulleted List", .handler = list(u"ul")},
            {.name = u"InsertNumberedList1", .caption = u"&Numbered List", .handler = list(u"ol")},
            {.name = u"InsertListItem1", .caption = u"List &Item", .handler = element(u"li")},
            separator,
            {.name = u"InsertTable1", .caption = u"&Table\u2026", .handler = &TForm1::InsertTable1Click},
            separator,
            {.name = u"InsertStrong1", .caption = u"&Strong", .handler = element(u"strong"), .keys = {ctrl(Qt::Key_B)}},
            {.name = u"InsertEmphasis1", .caption = u"&Emphasis", .handler = element(u"em"), .keys = {ctrl(Qt::Key_I)}},
            {.name = u"InsertDiv1", .caption = u"&Div", .handler = element(u"div")},
            {.name = u"InsertSpan1", .caption = u"S&pan", .handler = element(u"span")},
            {.name = u"InsertParagraph1", .caption = u"P&aragraph", .handler = element(u"p")},
            separator,
            {.name = u"WrapInTag1", .caption = u"&Wrap Selection in Tag\u2026", .handler = &TForm1::WrapInTag1Click},
        }},
        {u"Wizards1", u"&Wizards", {
            {.name = u"Body1", .caption = u"&Body", .handler = &TForm1::SpeedButtonBodyClick, .field = &TForm1::Body1},
            {.name = u"Font3", .caption = u"&Font", .handler = &TForm1::Font3Click, .field = &TForm1::Font3},
            {.name = u"Image1", .caption = u"&Image", .handler = &TForm1::SpeedButtonImgClick, .field = &TForm1::Image1},
        }},
        {u"Help1", u"&Help", {
            {.name = u"About1", .caption = u"&About", .handler = &TForm1::About1Click, .field = &TForm1::About1},
        }},
    };
}

// Turns the table into menus in the order of its rows. The submenu functions run during the walk,
// and prepareRecentPages already reads the recent pages through IniFile, so the settings file has
// to be there before this is called.
void TForm1::buildMenus()
{
    // The table is a temporary that lives only as long as this loop. Whatever is needed later,
    // such as a handler or a list of keys, has to be copied out of the row.
    for (const MenuColumn &column : menuTable()) {
        QMenu *menu = menuBar()->addMenu(column.caption.toString());
        // The name is set before the rows are walked because it is looked up: prepareRecentPages
        // finds "File1" while that menu is still being filled, and the context menu below finds
        // "Edit1". Renaming a column in the table means changing those lookups as well.
        menu->setObjectName(column.name.toString());
        for (const MenuRow &row : column.rows) {
            if (row.name.isEmpty()) {
                menu->addSeparator();
                continue;
            }
            // For a submenu row only the name, the caption and the submenu function count; a
            // handler, keys or a field given beside them would not be read.
            if (row.submenu) {
                QMenu *submenu = menu->addMenu(row.caption.toString());
                submenu->setObjectName(row.name.toString());
                // The submenu and the action that opens it are two objects, and both carry the
                // row's name.
                submenu->menuAction()->setObjectName(row.name.toString());
                (this->*row.submenu)(*submenu);
                continue;
            }
            QAction *item = menu->addAction(row.caption.toString());
            item->setObjectName(row.name.toString());
            // Shortcuts belong to the window, so they act wherever the focus is in it.
            item->setShortcutContext(Qt::WindowShortcut);
            // Other code reaches the item through this field, as Save1 and the preview items are
            // reached below, so a row that loses its field leaves that pointer unset.
            if (row.field)
                this->*row.field = item;
            // Zero means that the row has no key code. Codes and key sequences are kept in
            // separate lists, since a code has to be translated first; no row of the table gives
            // both.
            if (row.key)
                m_menuKeys.append({item, row.key});
            if (!row.keys.isEmpty())
                m_ownKeys.append({item, row.keys});
            if (!row.handler)
                continue;
            // The handler is copied into the lambda, as the row is gone by the time of a click.
            // Calling it with the window lets member functions and the table's lambdas run alike.
            auto handler = [this, run = row.handler] { run(*this); };
            if (row.checkMark) {
                // The toggle decides from the check mark as it was before the
                // click; Qt flips it first, so the flip is undone and left to it.
                item->setCheckable(true);
                // Checked is the state before the settings are read: Preferences only takes the
                // mark away where a stored value says so, and restorePreview sets the one of
                // FollowCaret1 either way.
                item->setChecked(true);
                // The signal is triggered and not toggled, because triggered comes from a click
                // and not from setChecked. With toggled, the setChecked calls here and in the
                // handlers would start the handler again.
                connect(item, &QAction::triggered, this, guarded(this, [item, handler] {
                    // With the tool bar shown, a click makes Qt clear the mark, this line sets it
                    // again, and the handler reads "checked" and so hides the bar and clears the
                    // mark itself.
                    item->setChecked(!item->isChecked());
                    handler();
                }));
            } else {
                // LivePreview1, LineNumbers1 and CompleteAsYouType1 come this way although they
                // carry a check mark. Their handlers take the state from the panel or the editor
                // and put the mark right themselves.
                connect(item, &QAction::triggered, this, guarded(this, handler));
            }
        }
    }
    // A right click in the page offers the Edit menu itself: the same commands, enabled alike.
    RichEdit1->setContextMenu(findChild<QMenu *>(QStringLiteral("Edit1")));
    Save1->setEnabled(false);
    // Has to follow the loop, which fills LivePreview1 and PreviewInBrowser1. The keys set there
    // do not pass through m_ownKeys, so assignShortcuts does not hand them to releaseKeys.
    preparePreviewItems();
}

// Sets the collected keys on their items and gathers all of them in one list, which the editor
// gets once both loops are done.
void TForm1::assignShortcuts()
{
    QList<QKeySequence> keys;
    for (const auto &[item, key] : m_menuKeys) {
        // One code can stand for several sequences, so the item gets the whole list.
        const QList<QKeySequence> sequences = keySequencesFromMenuKey(key);
        item->setShortcuts(sequences);
        keys << sequences;
    }
    for (const auto &[item, sequences] : m_ownKeys) {
        // The first sequence is the one the menu shows, the others work beside it: Redo shows
        // Ctrl+Shift+Z and also answers to Ctrl+Y.
        item->setShortcuts(sequences);
        keys << sequences;
    }
    RichEdit1->releaseKeys(keys);
    new ShortcutFallback(this);
}

// Edit > Cut. The numbers in these handler names do not follow the menu: 5 cuts, 4 copies and 6
// pastes. The page's context menu is the Edit menu itself, so its items end up here too.
void TForm1::SpeedButton5Click()
{
    RichEdit1->cut();
}

void TForm1::SpeedButton4Click()
{
    RichEdit1->copy();
}

void TForm1::SpeedButton6Click()
{
    RichEdit1->paste();
}

void TForm1::SelectAll1Click()
{
    RichEdit1->selectAll();
}

void TForm1::Undo1Click()
{
    RichEdit1->undo();
}

void TForm1::Redo1Click()
{
    RichEdit1->redo();
}

// Replaces the selection and then moves the caret back from where the replacement left it, which
// the step counts take to be the end of the text. With "<H1></H1>" and 5 the caret ends up after
// the fourth character, between the tags. A step of 0 leaves the caret alone.
void TForm1::insertFragment(const QString &text, int stepBack)
{
    RichEdit1->replaceSelection(text);
    if (stepBack > 0)
        RichEdit1->setSelStart(RichEdit1->selStart() - stepBack);
}

void TForm1::Find1Click()
{
    FindBar1->showFind();
}

void TForm1::Replace1Click()
{
    FindBar1->showReplace();
}

// The zoom is counted in whole steps from the normal size, which is 0. The limits are not checked
// here; zoomTo stores what the editor reports afterwards.
void TForm1::ZoomIn1Click()
{
    zoomTo(RichEdit1->zoom() + 1);
}

void TForm1::ZoomOut1Click()
{
    zoomTo(RichEdit1->zoom() - 1);
}

void TForm1::NormalSize1Click()
{
    zoomTo(0);
}

// No window is made here: Form2 has to exist before the item can be used, and each click brings
// the same one forward. The handlers below do the same with their own windows.
void TForm1::SpeedButtonBodyClick()
{
    WindowSetup::bringToFront(Form2);
}

void TForm1::Font3Click()
{
    WindowSetup::bringToFront(FrmFont);
}

void TForm1::SpeedButtonImgClick()
{
    WindowSetup::bringToFront(FrmImg);
}

void TForm1::Preferences1Click()
{
    WindowSetup::bringToFront(Form3);
}

void TForm1::About1Click()
{
    WindowSetup::bringToFront(FrmAbout);
}
