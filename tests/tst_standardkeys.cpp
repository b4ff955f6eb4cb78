// The keys every editor has: File, Edit (Undo, Redo), Search and zoom keys,
// wherever the focus is in the window, but for the editing keys a text field
// keeps for itself; the Search menu's place; no key or access key taken twice.
#include "MainWindowFixture.h"

#include <app/Unit1.h>
#include <editor/Editor.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMultiHash>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// A shown, active main window holding "abcd" (not modified, Save enabled),
// with the focus in the page or in the find bar's find field.
struct KeyWindow {
    // Owns the window and the scripted dialog answers, so one KeyWindow is one complete,
    // independent session; tests reach both through w.f.
    MainWindowFixture f;

    // Must succeed before press() is used, because press() sends its key to whatever widget has
    // the focus. It returns false when the window does not become active or the focus does not
    // arrive in time, so callers wrap it in QVERIFY.
    bool prepare(bool inFindBar)
    {
        f.window->show();
        if (!QTest::qWaitForWindowActive(f.window.get()))
            return false;
        f.window->RichEdit1->setText(QStringLiteral("abcd"));
        // Cleared after the text is set, so that a modified flag seen later comes from the test's
        // own key press.
        f.window->RichEdit1->setModified(false);
        // The editor hands the keyboard focus to its proxy widget, so that widget is focused and
        // waited for.
        QWidget *target = f.window->RichEdit1->focusProxy();
        if (inFindBar) {
            // The find bar is opened by its own command first, since a hidden field cannot take
            // the focus.
            f.trigger(QStringLiteral("Find1"));
            target = f.control<QLineEdit>(QStringLiteral("FindText"));
        }
        target->setFocus();
        // Focus changes arrive through the event loop. qWaitFor keeps processing events until the
        // field has the focus, or gives up and returns false.
        return QTest::qWaitFor([target] { return target->hasFocus(); });
    }

    // Sends the first chord of the sequence only, so the key must not be empty: Ctrl+Shift+Z
    // becomes Key_Z with the Control and Shift modifiers. QTest offers the press to the window's
    // shortcuts before the focused widget gets it, which is what lets a menu key work from any
    // field.
    void press(const QKeySequence &key) const
    {
        const QKeyCombination combination = key[0];
        QTest::keyClick(QApplication::focusWidget(), combination.key(), combination.keyboardModifiers());
    }
};

} // namespace

// Tests with a _data twin run once for each row of it. Each test builds its own main window, so
// text, undo history and zoom do not carry over; the clipboard is shared, so the test that reads
// it fills it first.
class TestStandardKeys : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void menuBarOrder();
    void keysRunTheirItems_data();
    void keysRunTheirItems();
    void saveKeyFollowsSaveItem();
    void undoAndRedoKeysActOnThePage_data();
    void undoAndRedoKeysActOnThePage();
    void findFieldKeepsItsEditingKeys_data();
    void findFieldKeepsItsEditingKeys();
    void editMenuStartsWithUndoAndRedo();
    void noKeyTakenTwice();
    void accessKeysUniqueInEachMenu();
};

void TestStandardKeys::menuBarOrder()
{
    MainWindowFixture f;
    QStringList titles;
    for (QAction *menu : f.window->menuBar()->actions())
        titles << menu->text();
    // The titles are compared whole and in order, ampersands included, so a moved, added or
    // renamed menu or a changed access letter fails here.
    QCOMPARE(titles, (QStringList{"&File", "&Edit", "&Search", "&View", "&Tags", "&Insert", "&Wizards", "&Help"}));
}

void TestStandardKeys::keysRunTheirItems_data()
{
    QTest::addColumn<bool>("inFindBar");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("fileDialogs");  // the dialogs the command shows, cancelled
    // Ctrl+S counts one file dialog, just as Ctrl+Shift+S does, because the prepared page was not
    // loaded from a file and saving has to ask for a name.
    const struct {
        const char *key;
        const char *item;
        int fileDialogs;
    } rows[] = {
        {"Ctrl+N", "New1", 0},       {"Ctrl+O", "Open1", 1},       {"Ctrl+S", "Save1", 1},
        {"Ctrl+Shift+S", "SaveAs1", 1}, {"Ctrl+P", "Print1", 0},   {"Ctrl+Q", "Exit1", 0},
        {"Ctrl+Z", "Undo1", 0},      {"Ctrl+Shift+Z", "Redo1", 0}, {"Ctrl+Y", "Redo1", 0},
        {"Ctrl+F", "Find1", 0},      {"F3", "FindNext1", 0},       {"Shift+F3", "FindPrevious1", 0},
        {"Ctrl+H", "Replace1", 0},   {"Ctrl+G", "GoToLine1", 0},   {"Ctrl+=", "ZoomIn1", 0},
        {"Ctrl+-", "ZoomOut1", 0},   {"Ctrl+0", "NormalSize1", 0},
    };
    // The 17 keys run with the focus in the editor and, without the three undo and redo rows,
    // again from the find bar: 17 + 14 = 31 rows.
    for (bool inFindBar : {false, true}) {
        for (const auto &row : rows) {
            // The find field keeps its own undo and redo (see findFieldKeepsItsEditingKeys).
            if (inFindBar && (qstrcmp(row.item, "Undo1") == 0 || qstrcmp(row.item, "Redo1") == 0))
                continue;
            QTest::addRow("%s in %s", row.key, inFindBar ? "find bar" : "editor")
                << inFindBar << QKeySequence(QString::fromLatin1(row.key)) << QString::fromLatin1(row.item)
                << row.fileDialogs;
        }
    }
}

void TestStandardKeys::keysRunTheirItems()
{
    QFETCH(bool, inFindBar);
    QFETCH(QKeySequence, key);
    QFETCH(QString, item);
    QFETCH(int, fileDialogs);
    // The later check for exactly one error holds only where no default printer exists.
    if (item == u"Print1" && !QPrinterInfo::defaultPrinter().isNull())
        QSKIP("a printer is installed: the key would print on it");

    KeyWindow w;
    QVERIFY(w.prepare(inFindBar));
    // Looks through the whole list of shortcuts and not just the first, since Redo1 answers to
    // both Ctrl+Shift+Z and Ctrl+Y.
    QVERIFY(w.f.control(item)->shortcuts().contains(key));
    // Answers are queued before the key press, because the command asks for them while it runs,
    // inside press().
    for (int i = 0; i < fileDialogs; ++i)
        w.f.ui.cancelFile();
    if (item == u"GoToLine1")
        w.f.ui.lineAnswers.push_back(std::nullopt);
    // The spy has to be connected before the press, or it would miss the signal.
    QSignalSpy ran(w.f.control(item), &QAction::triggered);

    w.press(key);

    // Exactly one run is expected. Two would mean that the key reached the item by two routes;
    // none, that the key was ambiguous or swallowed by the focused field.
    QCOMPARE(ran.count(), 1);
    QCOMPARE(int(w.f.ui.fileRequests.size()), fileDialogs);
    if (item == u"Print1")
        QCOMPARE(w.f.ui.errors.size(), 1);  // no printer here
    else
        QVERIFY2(w.f.ui.errors.isEmpty(), qPrintable(w.f.ui.errors.join(u", ")));
    if (item == u"New1")
        QCOMPARE(w.f.window->CurrentFile, QStringLiteral("Untitled"));
    if (item == u"Exit1")
        QVERIFY(!w.f.window->isVisible());
    // A new page starts at zoom 0, so one step gives 1 or, below, -1.
    if (item == u"ZoomIn1")
        QCOMPARE(w.f.window->RichEdit1->zoom(), 1);
    if (item == u"ZoomOut1")
        QCOMPARE(w.f.window->RichEdit1->zoom(), -1);
    // In the find bar rows the field has the focus already, so it is the editor rows that show the
    // command moving it.
    if (item == u"Find1" || item == u"Replace1")
        QVERIFY(w.f.control<QLineEdit>(QStringLiteral("FindText"))->hasFocus());
    if (item == u"Replace1")
        QVERIFY(w.f.control<QLineEdit>(QStringLiteral("ReplaceText"))->isVisible());
}

// Ctrl+S does nothing while Save is disabled, as the menu item does.
void TestStandardKeys::saveKeyFollowsSaveItem()
{
    // KeyWindow is not used here: its prepare() puts text in the page and leaves Save enabled,
    // while this test needs the empty page on which Save is disabled.
    MainWindowFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    f.window->RichEdit1->setFocus();
    QVERIFY(!f.control(QStringLiteral("Save1"))->isEnabled());
    QSignalSpy ran(f.control(QStringLiteral("Save1")), &QAction::triggered);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(ran.count(), 0);
    QVERIFY(f.ui.fileRequests.isEmpty());
    // The page must still be empty: a key whose item is disabled must not fall through to the
    // editor and be typed as an "s".
    QCOMPARE(f.window->RichEdit1->text(), QString());
}

// Both rows keep the focus in the editor, since in the find bar Ctrl+Z belongs to the field. They
// differ only in the redo key; undo is Ctrl+Z in both.
void TestStandardKeys::undoAndRedoKeysActOnThePage_data()
{
    QTest::addColumn<bool>("inFindBar");
    QTest::addColumn<QKeySequence>("redo");
    QTest::newRow("in editor, Ctrl+Shift+Z") << false << QKeySequence(QStringLiteral("Ctrl+Shift+Z"));
    QTest::newRow("in editor, Ctrl+Y") << false << QKeySequence(QStringLiteral("Ctrl+Y"));
}

void TestStandardKeys::findFieldKeepsItsEditingKeys_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("field");  // the find field afterwards, typed "xy" with the clipboard holding "CLIP"
    QTest::newRow("Ctrl+V pastes into the field") << QKeySequence(QStringLiteral("Ctrl+V")) << "xyCLIP";
    QTest::newRow("Ctrl+A then typing replaces the field") << QKeySequence(QStringLiteral("Ctrl+A")) << "q";
    QTest::newRow("Ctrl+X cuts from the field") << QKeySequence(QStringLiteral("Ctrl+X")) << "";
    QTest::newRow("Ctrl+Z undoes in the field") << QKeySequence(QStringLiteral("Ctrl+Z")) << "";
}

// With the focus in the find field, the keys a text field edits itself with
// act on the field, never on the page.
void TestStandardKeys::findFieldKeepsItsEditingKeys()
{
    QFETCH(QKeySequence, key);
    QFETCH(QString, field);
    KeyWindow w;
    QVERIFY(w.prepare(true));
    auto *find = w.f.control<QLineEdit>(QStringLiteral("FindText"));
    // Typed key by key and not set with setText(), which would clear the field's undo history and
    // leave Ctrl+Z nothing to undo.
    QTest::keyClicks(find, QStringLiteral("xy"));
    QApplication::clipboard()->setText(QStringLiteral("CLIP"));
    // Typing leaves the caret after "xy" with nothing selected, so the cut needs a selection
    // first.
    if (key == QKeySequence(QStringLiteral("Ctrl+X")))
        find->selectAll();

    w.press(key);
    // Ctrl+A alone changes no text. Typing "q" over the selection shows that it covered the whole
    // field: "xy" becomes "q", not "xyq".
    if (key == QKeySequence(QStringLiteral("Ctrl+A")))
        QTest::keyClicks(find, QStringLiteral("q"));

    QCOMPARE(find->text(), field);
    QCOMPARE(w.f.window->RichEdit1->text(), QStringLiteral("abcd"));
    QVERIFY(!w.f.window->RichEdit1->isModified());
    // The clipboard held "CLIP" before the key, so "xy" can only have come from the cut.
    if (key == QKeySequence(QStringLiteral("Ctrl+X")))
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("xy"));
}

void TestStandardKeys::undoAndRedoKeysActOnThePage()
{
    QFETCH(bool, inFindBar);
    QFETCH(QKeySequence, redo);
    KeyWindow w;
    QVERIFY(w.prepare(inFindBar));
    // Puts the caret behind "abcd" with nothing selected, so the replacement is a plain insertion
    // and gives undo one step to take back.
    w.f.window->RichEdit1->setSelection(4, 0);
    w.f.window->RichEdit1->replaceSelection(QStringLiteral("<BR>"));
    QCOMPARE(w.f.window->RichEdit1->text(), QStringLiteral("abcd<BR>"));

    w.press(QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(w.f.window->RichEdit1->text(), QStringLiteral("abcd"));
    w.press(redo);
    QCOMPARE(w.f.window->RichEdit1->text(), QStringLiteral("abcd<BR>"));
}

void TestStandardKeys::editMenuStartsWithUndoAndRedo()
{
    MainWindowFixture f;
    // The edit gives both commands something to act on: undo turns "abc" back into "ab", and redo
    // restores it.
    f.window->RichEdit1->setText(QStringLiteral("ab"));
    f.window->RichEdit1->setSelection(2, 0);
    f.window->RichEdit1->replaceSelection(QStringLiteral("c"));
    const QList<QAction *> items = f.control<QMenu>(QStringLiteral("Edit1"))->actions();
    QCOMPARE(items.value(0)->objectName(), QStringLiteral("Undo1"));
    QCOMPARE(items.value(1)->objectName(), QStringLiteral("Redo1"));
    items[0]->trigger();
    QCOMPARE(f.window->RichEdit1->text(), QStringLiteral("ab"));
    // Undo takes back only the "c". The text set before it was not marked unmodified, so the page
    // still counts as changed.
    QVERIFY(f.window->RichEdit1->isModified());
    items[1]->trigger();
    QCOMPARE(f.window->RichEdit1->text(), QStringLiteral("abc"));
}

// Each key belongs to one item: none of the new keys takes one of the
// fifteen tag and edit shortcuts, and the Font Size keys keep Shift.
void TestStandardKeys::noKeyTakenTwice()
{
    MainWindowFixture f;
    // A multi-hash keeps all the owners of a key, where a plain hash would let the second replace
    // the first and hide the clash.
    QMultiHash<QKeySequence, QString> owners;
    for (QAction *action : f.window->findChildren<QAction *>()) {
        // Reads all the shortcuts of an action, so second keys such as Ctrl+Y are checked too.
        for (const QKeySequence &key : action->shortcuts())
            owners.insert(key, action->objectName());
    }
    for (const QKeySequence &key : owners.uniqueKeys())
        QVERIFY2(owners.values(key).size() == 1, qPrintable(key.toString() + u' ' + owners.values(key).join(u", ")));
    // The loop above has shown a single owner per key, so value() is unambiguous here. A key
    // without an owner gives an empty name and fails the comparison.
    QCOMPARE(owners.value(QKeySequence(QStringLiteral("Ctrl+Shift+="))), QStringLiteral("Font1"));
    QCOMPARE(owners.value(QKeySequence(QStringLiteral("Ctrl+Shift+-"))), QStringLiteral("Font2"));
    QCOMPARE(owners.value(QKeySequence(QStringLiteral("Ctrl+Shift+P"))), QStringLiteral("P1"));
    QCOMPARE(owners.value(QKeySequence(QStringLiteral("Ctrl+Shift+H"))), QStringLiteral("HR1"));
    QCOMPARE(owners.value(QKeySequence(QStringLiteral("Ctrl+="))), QStringLiteral("ZoomIn1"));
    QCOMPARE(owners.value(QKeySequence(QStringLiteral("Ctrl+-"))), QStringLiteral("ZoomOut1"));
}

void TestStandardKeys::accessKeysUniqueInEachMenu()
{
    MainWindowFixture f;
    // Captures the character after the ampersand: "&File" gives "F". Items without one, such as
    // separators, add nothing to the list.
    const QRegularExpression accessKey(QStringLiteral("&([^&])"));
    const auto keysOf = [&accessKey](const QList<QAction *> &items) {
        QStringList keys;
        for (QAction *item : items) {
            const QRegularExpressionMatch key = accessKey.match(item->text());
            // Access keys ignore case, so "&s" and "&S" have to count as the same key.
            if (key.hasMatch())
                keys << key.captured(1).toUpper();
        }
        return keys;
    };
    const QStringList bar = keysOf(f.window->menuBar()->actions());
    // A set drops duplicates, so it is smaller than the list as soon as two titles share a letter.
    QCOMPARE(QSet<QString>(bar.cbegin(), bar.cend()).size(), bar.size());
    for (QAction *menu : f.window->menuBar()->actions()) {
        // Requires that each entry of the bar has a menu. Letters need to be unique only within
        // one menu, and submenus are not entered.
        const QStringList keys = keysOf(menu->menu()->actions());
        QVERIFY2(QSet<QString>(keys.cbegin(), keys.cend()).size() == keys.size(), qPrintable(menu->text()));
    }
}

QTEST_MAIN(TestStandardKeys)

#include "tst_standardkeys.moc"
