// The font tag wizard: its controls, the three attributes following the
// user's choices, and the element OK puts into the page.
#include "MainWindowFixture.h"
#include "ProgramWindows.h"
#include "MainWindowFixture.h"

#include <app/Application.h>
#include <app/Unit1.h>
#include <controls/ColorComboBox.h>
#include <controls/FontComboBox.h>
#include <editor/Editor.h>
#include <ui/DesignScale.h>
#include <wizards/Unit7.h>

#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Shows the main window before triggering its Font3 action, as the wizard is opened from there.
// QVERIFY returns from the function it stands in, so a failure here is recorded but leaves only
// this helper: the calling test goes on to its next line.
void openWizard()
{
    Form1->show();
    controlNamed(Form1, QStringLiteral("Font3"))->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(FrmFont));
}

// A face whose name has inner spaces ("DejaVu Sans").
QString familyWithSpaces()
{
    // The space is looked for in the result of faceName(), not in the raw family name, because
    // that result is what the tests pick from the list and expect inside the FACE attribute. With
    // no such family the result is empty, and the tests that need one check for that themselves.
    for (const QString &family : QFontDatabase::families()) {
        const QString face = FontComboBox::faceName(family);
        if (face.contains(' '))
            return face;
    }
    return {};
}

// What the user chose: a face, a colour, and the size as typed ("" leaves
// a control alone).
void choose(const QString &face, const QString &color, const QString &size)
{
    // Each argument is handled apart from the others, so one call can set any mix of the three. As
    // in openWizard(), a failed check ends only this helper.
    if (!face.isEmpty())
        QVERIFY2(pickFromList(FrmFont->FontComboBoxEx1, face), qPrintable(face));
    if (!color.isEmpty())
        QVERIFY2(pickFromList(FrmFont->ColorComboBoxEx1, color), qPrintable(color));
    if (!size.isEmpty()) {
        // The size is typed key by key into the combo box's line edit, so the wizard sees the same
        // edits a user makes. The keys add to what the field already holds, so callers start from
        // an empty one.
        FrmFont->ComboBox1->setFocus();
        QTest::keyClicks(FrmFont->ComboBox1->lineEdit(), size);
    }
}

} // namespace

// QtTest runs the private slots in the order declared and calls a slot once for each row of the
// slot named after it with _data. A test that uses Form1 or FrmFont first declares a local
// ProgramWindows, so what one test chose in the wizard is not carried by plan into the next.
class TestFontWizard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void controls_data();
    void controls();
    void tabOrder();
    void firstShownWithFocusOnFirstStop();
    void startsWithoutAttributes();
    void okInsertsElement_data();
    void okInsertsElement();
    void sizeListPick();
    void everyEditOfSizeRebuildsIt();
    void sampleShowsFaceAndColour();
    void faceListedTwiceGivesOneAttribute();
    void okReplacesSelection();
    void secondOkAfterReopening_data();
    void secondOkAfterReopening();
    void okIsOneChangeAndOneUndoStep();
    void enterPressesOkEscPressesCancel_data();
    void enterPressesOkEscPressesCancel();
};

// Each row names a control, its parent, the text it shows and its place in design units. The
// colour box is expected to show "Black" from the start, although startsWithoutAttributes() finds
// no COLOR attribute then: the shown entry is not yet a choice.
void TestFontWizard::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("design");  // an empty size: placed only
    QTest::newRow("GroupBox1") << "GroupBox1" << "FrmFont" << "<FONT> SETTINGS" << QRect(5, 7, 412, 122);
    QTest::newRow("Label1") << "Label1" << "GroupBox1" << "Face" << QRect(6, 29, 0, 0);
    QTest::newRow("FontComboBoxEx1") << "FontComboBoxEx1" << "GroupBox1" << "" << QRect(54, 26, 145, 23);
    QTest::newRow("Label2") << "Label2" << "GroupBox1" << "Color" << QRect(6, 61, 0, 0);
    QTest::newRow("ColorComboBoxEx1") << "ColorComboBoxEx1" << "GroupBox1" << "Black" << QRect(54, 58, 145, 22);
    QTest::newRow("Label3") << "Label3" << "GroupBox1" << "Size" << QRect(6, 93, 0, 0);
    QTest::newRow("ComboBox1") << "ComboBox1" << "GroupBox1" << "" << QRect(54, 89, 145, 24);
    QTest::newRow("Panel1") << "Panel1" << "GroupBox1" << "Sample Text" << QRect(224, 24, 179, 49);
    QTest::newRow("BitBtn1") << "BitBtn1" << "FrmFont" << "&OK" << QRect(228, 143, 85, 34);
    QTest::newRow("BitBtn2") << "BitBtn2" << "FrmFont" << "&Cancel" << QRect(332, 143, 85, 34);
}

// The control is looked up by object name below the form and must exist before its parent is read.
// The form's own size is compared in every row too, since DesignScale turns design units into
// pixels by the form's font.
void TestFontWizard::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QString, text);
    QFETCH(QRect, design);
    ProgramWindows windows;
    auto *control = FrmFont->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget()->objectName(), parent);

    QCOMPARE(shownText(control), text);
    compareDesignGeometry(control, design);
    QCOMPARE(FrmFont->size(), DesignScale(FrmFont->font())(QSize(427, 215)));
}

// The list starts with the stop after ComboBox1 and ends with ComboBox1 itself, so it covers the
// whole cycle. BitBtn1 comes first in it, which is the stop firstShownWithFocusOnFirstStop()
// expects to have the focus.
void TestFontWizard::tabOrder()
{
    ProgramWindows windows;
    const QStringList order = tabOrderAfter(FrmFont->ComboBox1);
    QCOMPARE(order, QStringList({"BitBtn1", "BitBtn2", "FontComboBoxEx1", "ColorComboBoxEx1", "ComboBox1"}));
    QVERIFY(FrmFont->BitBtn1->isDefault());
}

void TestFontWizard::firstShownWithFocusOnFirstStop()
{
    ProgramWindows windows;
    openWizard();
    // QApplication::focusWidget() gives null until one of the program's windows is active, so
    // being exposed is not enough for the next check.
    QVERIFY(QTest::qWaitForWindowActive(FrmFont));
    QCOMPARE(QApplication::focusWidget(), FrmFont->BitBtn1);
}

// An index of -1 means that no face is selected, and the size field is empty although its list
// holds 1 to 6. An attribute thus appears only once the user has chosen something.
void TestFontWizard::startsWithoutAttributes()
{
    ProgramWindows windows;
    QCOMPARE(FrmFont->FaceAttr, QString());
    QCOMPARE(FrmFont->ColorAttr, QString());
    QCOMPARE(FrmFont->SizeAttr, QString());
    QCOMPARE(FrmFont->FontComboBoxEx1->currentIndex(), -1);
    QCOMPARE(FrmFont->ComboBox1->currentText(), QString());
    QStringList sizes;
    for (int i = 0; i < FrmFont->ComboBox1->count(); ++i)
        sizes << FrmFont->ComboBox1->itemText(i);
    QCOMPARE(sizes, QStringList({"1", "2", "3", "4", "5", "6"}));
    QVERIFY(FrmFont->ComboBox1->isEditable());
}

// Each attribute brings its own space on both sides, hence the two spaces between neighbours and
// the one before ">". With no choice nothing stands between "<FONT" and ">". Size text is expected
// in the element exactly as typed, whether or not it is a number.
void TestFontWizard::okInsertsElement_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("color");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("element");
    const QString spaced = familyWithSpaces();
    QTest::newRow("no choice") << "" << "" << "" << "<FONT>  </FONT>";
    QTest::newRow("size only") << "" << "" << "3" << "<FONT SIZE=\"3\" >  </FONT>";
    QTest::newRow("\"+1\" typed") << "" << "" << "+1" << "<FONT SIZE=\"+1\" >  </FONT>";
    QTest::newRow("any size text") << "" << "" << "big\"<" << "<FONT SIZE=\"big\"<\" >  </FONT>";
    QTest::newRow("colour only") << "" << "Red" << "" << "<FONT COLOR=\"Red\" >  </FONT>";
    QTest::newRow("face with spaces") << spaced << "" << "" << "<FONT FACE=\"" + spaced + "\" >  </FONT>";
    QTest::newRow("all three") << spaced << "Navy" << "3"
                               << "<FONT FACE=\"" + spaced + "\"  COLOR=\"Navy\"  SIZE=\"3\" >  </FONT>";
}

void TestFontWizard::okInsertsElement()
{
    QFETCH(QString, face);
    QFETCH(QString, color);
    QFETCH(QString, size);
    QFETCH(QString, element);
    // Checked in every row, because the rows are built before any test body runs: with no such
    // family, spaced would be empty and the face rows would pick nothing.
    QVERIFY2(!familyWithSpaces().isEmpty(), "no font family with spaces installed (fonts-dejavu-core)");
    ProgramWindows windows;
    Editor *editor = Form1->RichEdit1;
    editor->setText("ab");
    editor->setSelStart(1);
    openWizard();
    choose(face, color, size);

    FrmFont->BitBtn1->click();

    QCOMPARE(editor->text(), "a" + element + "b");
    // "</FONT>" has 7 characters and the space before it makes 8, so the caret is 8 before the
    // element's end, and the leading "a" adds 1. For "<FONT>  </FONT>", 15 characters long, that
    // is 1 + 15 - 8 = 8: after "a", "<FONT>" and one space.
    QCOMPARE(editor->selStart(), int(1 + element.size() - 8));  // between the two spaces
    QCOMPARE(editor->selLength(), 0);
    QVERIFY(!FrmFont->isVisible());
}

// A pick from the list must set the attribute as typing does; the other tests only type the size.
void TestFontWizard::sizeListPick()
{
    ProgramWindows windows;
    openWizard();
    QVERIFY(pickFromList(FrmFont->ComboBox1, "5"));
    QCOMPARE(FrmFont->SizeAttr, QStringLiteral(" SIZE=\"5\" "));
}

// The attribute is rebuilt at each key, not when the field is left. Once the last character is
// deleted it is empty again, and no SIZE="" remains.
void TestFontWizard::everyEditOfSizeRebuildsIt()
{
    ProgramWindows windows;
    openWizard();
    QLineEdit *field = FrmFont->ComboBox1->lineEdit();
    FrmFont->ComboBox1->setFocus();

    QTest::keyClick(field, '+');
    QCOMPARE(FrmFont->SizeAttr, QStringLiteral(" SIZE=\"+\" "));
    QTest::keyClick(field, '1');
    QCOMPARE(FrmFont->SizeAttr, QStringLiteral(" SIZE=\"+1\" "));
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(FrmFont->SizeAttr, QStringLiteral(" SIZE=\"+\" "));
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(FrmFont->SizeAttr, QString());
}

// The colour name Green stands for half-intensity green, 0x80, not the full 0xFF. A size is chosen
// as well, so that the last check shows the sample keeping the form's point size in spite of it.
void TestFontWizard::sampleShowsFaceAndColour()
{
    ProgramWindows windows;
    openWizard();
    const QString face = familyWithSpaces();
    QVERIFY(!face.isEmpty());

    choose(face, "Green", "6");

    QCOMPARE(FrmFont->Panel1->font().family(), face);
    QCOMPARE(FrmFont->Panel1->palette().color(QPalette::WindowText), QColor(0, 0x80, 0));
    QCOMPARE(FrmFont->Panel1->font().pointSize(), FrmFont->font().pointSize());  // the size is not shown
}

void TestFontWizard::faceListedTwiceGivesOneAttribute()
{
    ProgramWindows windows;
    openWizard();
    FontComboBox *faces = FrmFont->FontComboBoxEx1;
    int first = -1, second = -1;
    for (int i = 0; i < faces->count() && second < 0; ++i) {
        // findText() gives the first row with that text, so a different row number means that row
        // i repeats an earlier one. With rows A, B, B the loop stops at i = 2 with first = 1 and
        // second = 2.
        const int again = faces->findText(faces->itemText(i));
        if (again != i)
            first = again, second = i;
    }
    if (second < 0)
        QSKIP("no face made by two foundries on this system");
    const QString face = faces->itemText(first);
    // Qt tells families of the same name apart by adding the foundry in brackets, as in "Name
    // [Foundry]". That addition must not reach the list, or it would end up in the attribute.
    QVERIFY2(!face.contains('['), qPrintable(face));

    // The rows are picked by number, as their text is the same. Clearing FaceAttr before each pick
    // makes sure the value compared comes from that pick and not from the one before.
    for (int row : {second, first}) {
        FrmFont->FaceAttr.clear();
        QVERIFY(pickRowFromList(faces, row));
        QCOMPARE(FrmFont->FaceAttr, " FACE=\"" + face + "\" ");
    }
}

// The selection (4, 3) is "two", which the element replaces. The text up to the caret, "<FONT
// COLOR="Red" > ", is 20 characters long, so the caret ends at 24.
void TestFontWizard::okReplacesSelection()
{
    ProgramWindows windows;
    Editor *editor = Form1->RichEdit1;
    editor->setText("one two three");
    editor->setSelection(4, 3);
    openWizard();
    choose("", "Red", "");

    FrmFont->BitBtn1->click();

    QCOMPARE(editor->text(), QStringLiteral("one <FONT COLOR=\"Red\" >  </FONT> three"));
    QCOMPARE(editor->selStart(), 4 + int(QString("<FONT COLOR=\"Red\" > ").size()));
}

void TestFontWizard::secondOkAfterReopening_data()
{
    QTest::addColumn<bool>("cancelBetween");
    QTest::newRow("after OK") << false;
    QTest::newRow("after a Cancel") << true;
}

// The second OK is pressed without any new choice, so it gives the same element only if colour and
// size outlast closing the wizard, by OK or by Cancel.
void TestFontWizard::secondOkAfterReopening()
{
    QFETCH(bool, cancelBetween);
    ProgramWindows windows;
    Editor *editor = Form1->RichEdit1;
    openWizard();
    choose("", "Blue", "2");
    FrmFont->BitBtn1->click();
    const QString element = "<FONT COLOR=\"Blue\"  SIZE=\"2\" >  </FONT>";
    QCOMPARE(editor->text(), element);
    if (cancelBetween) {
        openWizard();
        FrmFont->BitBtn2->click();
        QVERIFY(!FrmFont->isVisible());
    }
    // OK left the caret between the two spaces of the first element. Without this move the second
    // element would go inside the first.
    editor->setSelStart(int(editor->length()));

    openWizard();
    FrmFont->BitBtn1->click();

    QCOMPARE(editor->text(), element + element);
}

void TestFontWizard::okIsOneChangeAndOneUndoStep()
{
    ProgramWindows windows;
    Editor *editor = Form1->RichEdit1;
    editor->setText("x");
    editor->setSelection(0, 1);
    openWizard();
    // The spy is made after the text is set and the wizard is open, so it counts only what OK
    // does. Replacing the "x" must be one change, not a removal and an insertion, and one undo
    // must bring it back.
    QSignalSpy changes(editor, &Editor::changed);

    FrmFont->BitBtn1->click();

    QCOMPARE(changes.count(), 1);
    QCOMPARE(statusPanelText(Form1, 1), QStringLiteral("Modified"));
    editor->undo();
    QCOMPARE(editor->text(), QStringLiteral("x"));
}

// Key_Return is the main Enter key and Key_Enter the one on the number pad; both must press OK.
// The rows differ in the control that has the focus, as a combo box could take the key for itself.
// After Esc the page stays empty.
void TestFontWizard::enterPressesOkEscPressesCancel_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("result");
    QTest::newRow("Enter on OK") << int(Qt::Key_Return) << "BitBtn1" << "<FONT>  </FONT>";
    QTest::newRow("Enter on the face") << int(Qt::Key_Return) << "FontComboBoxEx1" << "<FONT>  </FONT>";
    QTest::newRow("Enter in the size box") << int(Qt::Key_Enter) << "ComboBox1" << "<FONT>  </FONT>";
    QTest::newRow("Esc") << int(Qt::Key_Escape) << "ColorComboBoxEx1" << "";
}

void TestFontWizard::enterPressesOkEscPressesCancel()
{
    QFETCH(int, key);
    QFETCH(QString, focus);
    QFETCH(QString, result);
    ProgramWindows windows;
    openWizard();
    QVERIFY(QTest::qWaitForWindowActive(FrmFont));
    auto *target = FrmFont->findChild<QWidget *>(focus);
    target->setFocus();
    // An editable combo box can hand the focus to its line edit, so the key goes to the widget
    // that really has it, as a user's key would, and not to the one named in the row.
    QWidget *receiver = QApplication::focusWidget();
    QVERIFY(receiver);

    QTest::keyClick(receiver, Qt::Key(key));

    QVERIFY(!FrmFont->isVisible());
    QCOMPARE(Form1->RichEdit1->text(), result);
    QCOMPARE(FrmFont->ComboBox1->count(), 6);  // Enter adds nothing to the size list
}

// Makes main() with the full widget application the windows need. The .moc file is included after
// it because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestFontWizard)
#include "tst_fontwizard.moc"
