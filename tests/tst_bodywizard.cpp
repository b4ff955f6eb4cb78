// The body tag wizard: its controls, the colours it stores in the main
// window, the preview, and the rewrite of the page's body tag.
#include "MainWindowFixture.h"
#include "ProgramWindows.h"
#include "MainWindowFixture.h"

#include <app/Application.h>
#include <app/Unit1.h>
#include <controls/ColorComboBox.h>
#include <editor/Editor.h>
#include <html/BodyTag.h>
#include <ui/DesignScale.h>
#include <wizards/Unit2.h>

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// The tag the start-up colours give.
const QString kStartTag = "<BODY BGCOLOR=\"White\" TEXT=\"Black\" LINK=\"Navy\" VLINK=\"Purple\" ALINK=\"Red\">";

// Gives null for a name that Form2 has no such box for. Form2 must exist, so a ProgramWindows has
// to be alive in the calling test.
ColorComboBox *box(const QString &name)
{
    return Form2->findChild<ColorComboBox *>(name);
}

// Opens the wizard as the menu does, through the Body1 action. It waits until Form2 is exposed,
// which is enough for clicks and picks; tests that look at the focus or send keys wait for the
// active window as well. A failing QVERIFY ends this function, not the test that called it.
void openWizard()
{
    Form1->show();
    controlNamed(Form1, QStringLiteral("Body1"))->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
}

// "CB1=Silver": picks Silver in CB1.
void pickAll(const QStringList &picks)
{
    // Picks are made in list order, so with "CB2=Maroon", "CB2=Olive" the second one decides.
    for (const QString &pick : picks) {
        const QStringList parts = pick.split('=');
        ColorComboBox *target = box(parts[0]);
        // Checked before the pick so that a wrong box name is reported with its pick instead of
        // being used as a null pointer.
        QVERIFY2(target, qPrintable(pick));
        QVERIFY2(pickFromList(target, parts[1]), qPrintable(pick));
    }
}

} // namespace

// The tests follow three pieces of state that can differ from one another: the entries shown in
// Form2's boxes, the colours in Form1->bodyColors, and the text in the editor. A pick changes the
// stored colour and the preview at once, and OK writes the stored colours, not the shown entries,
// into the page. Cancel leaves the page alone but keeps the picks, while New resets the stored
// colours and leaves the boxes as they were.
class TestBodyWizard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void controls_data();
    void controls();
    void tabOrder();
    void firstShownWithFocusOnFirstStop();
    void startsWithoutWritingColours();
    void previewAtStart();
    void pickStoresColourAndPreview_data();
    void pickStoresColourAndPreview();
    void okRewritesBodyTag_data();
    void okRewritesBodyTag();
    void newPageThenOkKeepsPage();
    void picksThenOk_data();
    void picksThenOk();
    void cancelKeepsPickedColours();
    void picksShownAfterNewResetsColours();
    void okIsOneChangeAndOneUndoStep();
    void enterPressesOkEscPressesCancel_data();
    void enterPressesOkEscPressesCancel();
};

void TestBodyWizard::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("design");  // an empty size: placed only
    // Several texts occur twice, such as "Text Color" on Label6 and Label2, so a control is
    // identified by its name and its parent. The texts of CB1 to CB5 are the same five colours as
    // in kStartTag.
    QTest::newRow("GroupBox1") << "GroupBox1" << "Form2" << "<BODY> SETTINGS" << QRect(8, 16, 489, 201);
    QTest::newRow("Label1") << "Label1" << "GroupBox1" << "Background Color" << QRect(12, 36, 0, 0);
    QTest::newRow("CB1") << "CB1" << "GroupBox1" << "White" << QRect(136, 32, 145, 22);
    QTest::newRow("Label6") << "Label6" << "GroupBox1" << "Text Color" << QRect(12, 68, 0, 0);
    QTest::newRow("CB2") << "CB2" << "GroupBox1" << "Black" << QRect(136, 64, 145, 22);
    QTest::newRow("Label7") << "Label7" << "GroupBox1" << "Link Color" << QRect(12, 100, 0, 0);
    QTest::newRow("CB3") << "CB3" << "GroupBox1" << "Navy" << QRect(136, 96, 145, 22);
    QTest::newRow("Label8") << "Label8" << "GroupBox1" << "Visited Link Color" << QRect(12, 132, 0, 0);
    QTest::newRow("CB4") << "CB4" << "GroupBox1" << "Purple" << QRect(136, 128, 145, 22);
    QTest::newRow("Label9") << "Label9" << "GroupBox1" << "Active Link Color" << QRect(12, 164, 0, 0);
    QTest::newRow("CB5") << "CB5" << "GroupBox1" << "Red" << QRect(136, 160, 145, 22);
    // The panel belongs to the form, not to the group box, though it lies inside the group's area:
    // it reaches to x 485 and y 201, the group box to x 497 and y 217.
    QTest::newRow("Panel1") << "Panel1" << "Form2" << "" << QRect(300, 44, 185, 157);
    QTest::newRow("Label2") << "Label2" << "Panel1" << "Text Color" << QRect(4, 34, 0, 0);
    QTest::newRow("Label3") << "Label3" << "Panel1" << "Link Color" << QRect(4, 66, 0, 0);
    QTest::newRow("Label4") << "Label4" << "Panel1" << "Visited Link Color" << QRect(4, 98, 0, 0);
    QTest::newRow("Label5") << "Label5" << "Panel1" << "Active Link Color" << QRect(4, 130, 0, 0);
    QTest::newRow("BitBtn1") << "BitBtn1" << "Form2" << "OK" << QRect(298, 224, 88, 33);
    QTest::newRow("BitBtn2") << "BitBtn2" << "Form2" << "&Cancel" << QRect(404, 223, 85, 34);
}

void TestBodyWizard::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QString, text);
    QFETCH(QRect, design);
    ProgramWindows windows;
    auto *control = Form2->findChild<QWidget *>(name);
    QVERIFY(control);
    // The design places count from the parent's corner, so they mean something only if the parent
    // is the expected one.
    QCOMPARE(control->parentWidget()->objectName(), parent);

    QCOMPARE(shownText(control), text);
    compareDesignGeometry(control, design);
    // The design size is converted with the form's own font, so the check holds whichever font the
    // platform supplies.
    QCOMPARE(Form2->size(), DesignScale(Form2->font())(QSize(516, 296)));
}

void TestBodyWizard::tabOrder()
{
    ProgramWindows windows;
    // Starting behind the last stop, the walk wraps round to CB1 and ends at BitBtn2 itself, which
    // gives the whole cycle once.
    const QStringList order = tabOrderAfter(Form2->BitBtn2);
    QCOMPARE(order, QStringList({"CB1", "CB2", "CB3", "CB4", "CB5", "BitBtn1", "BitBtn2"}));
    QVERIFY(Form2->BitBtn1->isDefault());
}

void TestBodyWizard::firstShownWithFocusOnFirstStop()
{
    ProgramWindows windows;
    openWizard();
    // openWizard() waits just for exposure; focusWidget() gives the box only once the window is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    QCOMPARE(QApplication::focusWidget(), Form2->CB1);
}

void TestBodyWizard::startsWithoutWritingColours()
{
    // Builds the main window by hand instead of through ProgramWindows, because the colours have
    // to be changed before the wizard is constructed. The environment and the scripted dialogs
    // come first, so they outlive the window.
    TestEnvironment environment;
    ScriptedModalUi ui;
    TForm1 window;
    // Lime is the starting entry of none of the boxes, so a constructor that stored its entries
    // would leave White, Black, Navy, Purple or Red behind.
    window.bodyColors = {"Lime", "Lime", "Lime", "Lime", "Lime"};

    // The wizard is handed pointers into window, so it is declared after it and destroyed before
    // it.
    TForm2 wizard(window.RichEdit1, &window.bodyColors, &window);

    QCOMPARE(window.bodyColors.BodyBgColor, QStringLiteral("Lime"));
    QCOMPARE(window.bodyColors.BodyTextColor, QStringLiteral("Lime"));
    QCOMPARE(window.bodyColors.BodyLinkColor, QStringLiteral("Lime"));
    QCOMPARE(window.bodyColors.BodyVLinkColor, QStringLiteral("Lime"));
    QCOMPARE(window.bodyColors.BodyALinkColor, QStringLiteral("Lime"));
    // The box shows its own starting entry although Lime is stored: constructing the wizard copies
    // in neither direction.
    QCOMPARE(wizard.CB3->text(), QStringLiteral("Navy"));
}

void TestBodyWizard::previewAtStart()
{
    ProgramWindows windows;
    QCOMPARE(Form2->Panel1->palette().color(QPalette::Window), QColor(Qt::white));
    // The plain text sample starts with the form's own text colour, whereas the three link samples
    // below have fixed colours.
    QCOMPARE(Form2->Label2->palette().color(QPalette::WindowText), Form2->palette().color(QPalette::WindowText));
    QVERIFY(!Form2->Label2->font().underline());
    const std::pair<QLabel *, QColor> links[] = {
        {Form2->Label3, QColor(0, 0, 0x80)}, {Form2->Label4, QColor(0x80, 0, 0x80)}, {Form2->Label5, QColor(Qt::red)}};
    for (auto [label, color] : links) {
        QCOMPARE(label->palette().color(QPalette::WindowText), color);
        QVERIFY(label->font().underline());
        QVERIFY(!label->autoFillBackground());  // on the page background
    }
}

void TestBodyWizard::pickStoresColourAndPreview_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("previewWidget");
    QTest::addColumn<int>("previewRole");
    QTest::addColumn<int>("field");  // index of the body colour in tag order
    // The background is previewed through the panel's Window role; the other four colours show as
    // the WindowText of their sample label.
    QTest::newRow("background") << "CB1" << "Panel1" << int(QPalette::Window) << 0;
    QTest::newRow("text") << "CB2" << "Label2" << int(QPalette::WindowText) << 1;
    QTest::newRow("link") << "CB3" << "Label3" << int(QPalette::WindowText) << 2;
    QTest::newRow("visited link") << "CB4" << "Label4" << int(QPalette::WindowText) << 3;
    QTest::newRow("active link") << "CB5" << "Label5" << int(QPalette::WindowText) << 4;
}

void TestBodyWizard::pickStoresColourAndPreview()
{
    QFETCH(QString, box);
    QFETCH(QString, previewWidget);
    QFETCH(int, previewRole);
    QFETCH(int, field);
    ProgramWindows windows;
    openWizard();
    auto *preview = Form2->findChild<QWidget *>(previewWidget);
    QVERIFY(preview);

    // Builds a pick such as "CB1=Teal". The fetched string box hides the helper function of that
    // name within this test. Teal is not a starting colour, so a pick that did nothing would be
    // noticed.
    pickAll({box + "=Teal"});

    const Html::BodyColors &colors = Form1->bodyColors;
    // Listed in tag order so that the row's field number can serve as the index. The colours are
    // read without OK having been pressed: the pick alone stores them.
    const QString stored[] = {colors.BodyBgColor, colors.BodyTextColor, colors.BodyLinkColor, colors.BodyVLinkColor,
                              colors.BodyALinkColor};
    QCOMPARE(stored[field], QStringLiteral("Teal"));
    QCOMPARE(preview->palette().color(QPalette::ColorRole(previewRole)), QColor(0, 0x80, 0x80));
    QVERIFY(Form2->isVisible());  // nothing but OK and Cancel closes it
}

void TestBodyWizard::okRewritesBodyTag_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("selStart");  // before OK
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("caret");  // after OK
    const QString tag = kStartTag;
    // The tag is 74 characters long. The expected carets are written as the text before the tag
    // plus n, because OK leaves the caret right behind the new tag.
    const int n = int(tag.size());

    // The line <html> with its line break takes 8 characters, so the caret ends at 8 + 74 = 82.
    QTest::newRow("lower-case tag, written in capitals")
        << "<html>\r\n<body bgcolor=\"red\" text=\"blue\">\r\n<p>x</p>" << 0 << 0
        << "<html>\r\n" + tag + "\r\n<p>x</p>" << 8 + n;
    // The old tag is replaced as a whole: ONLOAD goes with it, since the new tag is made from the
    // five colours alone.
    QTest::newRow("attributes after ALINK")
        << "<BODY BGCOLOR=\"Gray\" TEXT=\"Black\" LINK=\"Navy\" VLINK=\"Purple\" ALINK=\"Red\" ONLOAD=\"go()\">rest"
        << 0 << 0 << tag + "rest" << n;
    QTest::newRow("attributes in another order") << "x<BODY TEXT=\"Red\" BGCOLOR=\"Aqua\">y" << 0 << 0
                                                 << "x" + tag + "y" << 1 + n;
    // The tag inside the comment is the one rewritten, 5 characters into the page, and the real
    // one after it stays as it was.
    QTest::newRow("only the first, even in a comment") << "<!-- <body> -->\r\n<BODY TEXT=\"Red\">" << 0 << 0
                                                       << "<!-- " + tag + " -->\r\n<BODY TEXT=\"Red\">" << 5 + n;
    // The selection covers "one", but with a body tag present it has no say in where the new one
    // goes; the caret moves from there to behind the tag.
    QTest::newRow("caret and selection elsewhere") << "<P>one</P>\r\n<BODY TEXT=\"Red\">\r\nend" << 3 << 3
                                                   << "<P>one</P>\r\n" + tag + "\r\nend" << 12 + n;
    // Under the rule of the first "\">" these ran on into the page.
    QTest::newRow("no attributes") << "<BODY>\r\n<P ALIGN=\"center\">x</P>" << 0 << 0
                                   << tag + "\r\n<P ALIGN=\"center\">x</P>" << n;
    QTest::newRow("unquoted last value") << "<BODY BGCOLOR=\"White\" TEXT=Black>\r\n<A HREF=\"a\">a</A>" << 0 << 0
                                         << tag + "\r\n<A HREF=\"a\">a</A>" << n;
    QTest::newRow("'>' inside a quoted value") << "<BODY ONLOAD=\"if (a > b) go()\" TEXT=\"Red\">z" << 0 << 0
                                               << tag + "z" << n;
    // Without a body tag nothing of the page goes: the tag goes in at the caret.
    QTest::newRow("no body tag, caret") << "<P>one</P>\r\n<P>two</P>" << 12 << 0
                                        << "<P>one</P>\r\n" + tag + "<P>two</P>" << 12 + n;
    // The tag goes in at the start of the selection, offset 3, and the selected "one" is kept
    // behind it.
    QTest::newRow("no body tag, selection kept") << "<P>one</P>\r\n<P>two</P>" << 3 << 3
                                                 << "<P>" + tag + "one</P>\r\n<P>two</P>" << 3 + n;
    QTest::newRow("no body tag, empty page") << "" << 0 << 0 << tag << n;
    // A tag without its '>' counts as no tag, so the new one goes in at the caret and the
    // unfinished one is left standing.
    QTest::newRow("body tag never ends") << "<P>x</P><BODY TEXT=\"Red\"" << 3 << 0
                                         << "<P>" + tag + "x</P><BODY TEXT=\"Red\"" << 3 + n;
}

void TestBodyWizard::okRewritesBodyTag()
{
    QFETCH(QString, page);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, result);
    QFETCH(int, caret);
    ProgramWindows windows;
    Editor *editor = Form1->RichEdit1;
    editor->setText(page);
    // Set after the text, since the offsets refer to this page, and before the wizard opens, since
    // OK uses the selection it finds in the editor.
    editor->setSelection(selStart, selLength);
    openWizard();

    Form2->BitBtn1->click();

    QCOMPARE(editor->text(), result);
    QCOMPARE(editor->selStart(), caret);
    // Nothing stays selected, so typing after OK cannot overwrite the new tag.
    QCOMPARE(editor->selLength(), 0);
    QVERIFY(!Form2->isVisible());
}

void TestBodyWizard::newPageThenOkKeepsPage()
{
    ProgramWindows windows;
    Editor *editor = Form1->RichEdit1;
    controlNamed(Form1, QStringLiteral("New1"))->trigger();
    const QString page = editor->text();
    // Differs from kStartTag in LINK alone: New stores Blue, while the program starts with Navy.
    const QString tag = "<BODY BGCOLOR=\"White\" TEXT=\"Black\" LINK=\"Blue\" VLINK=\"Purple\" ALINK=\"Red\">";
    QVERIFY(page.contains("\r\n\r\n" + tag + "\r\n\r\n"));
    openWizard();

    Form2->BitBtn1->click();

    // The new page's tag holds exactly the stored colours, so it is replaced by the same text. Had
    // OK used the entry shown in CB3, LINK would have turned to Navy.
    QCOMPARE(editor->text(), page);
    QCOMPARE(editor->selStart(), int(page.indexOf(tag) + tag.size()));
    // Replacing the tag with identical text still counts as a change to the page.
    QVERIFY(editor->isModified());
}

void TestBodyWizard::picksThenOk_data()
{
    QTest::addColumn<QStringList>("picks");
    QTest::addColumn<QString>("tag");
    QTest::newRow("Silver background")
        << QStringList{"CB1=Silver"}
        << "<BODY BGCOLOR=\"Silver\" TEXT=\"Black\" LINK=\"Navy\" VLINK=\"Purple\" ALINK=\"Red\">";
    // Gives each box a colour other than its starting one, and five different ones, so a pick that
    // was lost or stored in the wrong field shows in the tag.
    QTest::newRow("all five")
        << QStringList{"CB1=Black", "CB2=White", "CB3=Yellow", "CB4=Fuchsia", "CB5=Lime"}
        << "<BODY BGCOLOR=\"Black\" TEXT=\"White\" LINK=\"Yellow\" VLINK=\"Fuchsia\" ALINK=\"Lime\">";
    QTest::newRow("the last pick counts") << QStringList{"CB2=Maroon", "CB2=Olive"}
                                          << "<BODY BGCOLOR=\"White\" TEXT=\"Olive\" LINK=\"Navy\" VLINK=\"Purple\" ALINK=\"Red\">";
}

void TestBodyWizard::picksThenOk()
{
    QFETCH(QStringList, picks);
    QFETCH(QString, tag);
    ProgramWindows windows;
    Editor *editor = Form1->RichEdit1;
    // The page's own TEXT value is not read in: the first row expects TEXT="Black", not gray.
    editor->setText("<html>\r\n<body text=\"gray\">\r\n</body>");
    openWizard();
    pickAll(picks);

    Form2->BitBtn1->click();

    QCOMPARE(editor->text(), "<html>\r\n" + tag + "\r\n</body>");
}

void TestBodyWizard::cancelKeepsPickedColours()
{
    ProgramWindows windows;
    Editor *editor = Form1->RichEdit1;
    editor->setText("<BODY>");
    openWizard();
    pickAll({"CB1=Gray", "CB5=Blue"});

    Form2->BitBtn2->click();

    QVERIFY(!Form2->isVisible());
    // Cancel holds back the rewrite of the page but does not take back the colours, which were
    // stored when they were picked.
    QCOMPARE(editor->text(), QStringLiteral("<BODY>"));
    QCOMPARE(Form1->bodyColors.BodyBgColor, QStringLiteral("Gray"));
    QCOMPARE(Form1->bodyColors.BodyALinkColor, QStringLiteral("Blue"));

    // The same Form2 is shown again with its boxes as they were left, and OK now writes both picks
    // made before Cancel.
    openWizard();
    QCOMPARE(Form2->CB1->text(), QStringLiteral("Gray"));
    Form2->BitBtn1->click();
    QCOMPARE(editor->text(),
             QStringLiteral("<BODY BGCOLOR=\"Gray\" TEXT=\"Black\" LINK=\"Navy\" VLINK=\"Purple\" ALINK=\"Blue\">"));
}

void TestBodyWizard::picksShownAfterNewResetsColours()
{
    ProgramWindows windows;
    openWizard();
    pickAll({"CB1=Silver"});
    Form2->BitBtn2->click();

    // New puts the stored colours back to White and Blue without touching the boxes, which go on
    // showing Silver and Navy. The OK below therefore writes White and Blue, not what the wizard
    // shows.
    controlNamed(Form1, QStringLiteral("New1"))->trigger();
    openWizard();

    QCOMPARE(Form2->CB1->text(), QStringLiteral("Silver"));
    QCOMPARE(Form2->CB3->text(), QStringLiteral("Navy"));
    QCOMPARE(Form1->bodyColors.BodyBgColor, QStringLiteral("White"));
    QCOMPARE(Form1->bodyColors.BodyLinkColor, QStringLiteral("Blue"));
    Form2->BitBtn1->click();
    QVERIFY(Form1->RichEdit1->text().contains(
        "<BODY BGCOLOR=\"White\" TEXT=\"Black\" LINK=\"Blue\" VLINK=\"Purple\" ALINK=\"Red\">"));

    // Picking the entry already shown is a pick too.
    openWizard();
    // CB3 already shows Navy while Blue is stored. A wizard that reacted just to a changed entry
    // would miss this pick and leave Blue in the tag.
    QVERIFY(pickFromList(Form2->CB3, "Navy"));
    QCOMPARE(Form1->bodyColors.BodyLinkColor, QStringLiteral("Navy"));
    Form2->BitBtn1->click();
    QVERIFY(Form1->RichEdit1->text().contains(
        "<BODY BGCOLOR=\"White\" TEXT=\"Black\" LINK=\"Navy\" VLINK=\"Purple\" ALINK=\"Red\">"));
}

void TestBodyWizard::okIsOneChangeAndOneUndoStep()
{
    ProgramWindows windows;
    Editor *editor = Form1->RichEdit1;
    editor->setText("<body>\r\n");
    // Offset 8 is the end of the text: six characters of tag and two of line break.
    editor->setSelStart(8);
    // With nothing selected this inserts the word, which gives the undo history an edit from
    // before OK.
    editor->replaceSelection("typed");
    openWizard();
    // Created after the typing and the opening, so it counts just what OK causes. Removing the old
    // tag and inserting the new one as two edits would give 2.
    QSignalSpy changes(editor, &Editor::changed);

    Form2->BitBtn1->click();

    QCOMPARE(changes.count(), 1);
    QCOMPARE(statusPanelText(Form1, 1), QStringLiteral("Modified"));
    editor->undo();
    // One undo brings back the old tag and stops there; the word typed earlier must not go with
    // it.
    QCOMPARE(editor->text(), QStringLiteral("<body>\r\ntyped"));
}

void TestBodyWizard::enterPressesOkEscPressesCancel_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("result");
    // With the focus on a drop-down, Return has to reach OK as the form's default button.
    // Key_Return is the main key and Key_Enter, in the next row, the one on the keypad.
    QTest::newRow("Enter on a drop-down") << int(Qt::Key_Return) << "CB3" << kStartTag;
    QTest::newRow("Enter on OK") << int(Qt::Key_Enter) << "BitBtn1" << kStartTag;
    // The page stays as it was set, which tells Cancel from OK, since both of them close the
    // wizard.
    QTest::newRow("Esc") << int(Qt::Key_Escape) << "CB1" << "<body>";
}

void TestBodyWizard::enterPressesOkEscPressesCancel()
{
    QFETCH(int, key);
    QFETCH(QString, focus);
    QFETCH(QString, result);
    ProgramWindows windows;
    Form1->RichEdit1->setText("<body>");
    openWizard();
    // The window has to be active before setFocus(), or the target would not hold the keyboard
    // focus when the key arrives.
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    auto *target = Form2->findChild<QWidget *>(focus);
    target->setFocus();

    QTest::keyClick(target, Qt::Key(key));

    QVERIFY(!Form2->isVisible());
    QCOMPARE(Form1->RichEdit1->text(), result);
}

QTEST_MAIN(TestBodyWizard)
#include "tst_bodywizard.moc"
