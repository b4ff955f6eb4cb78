// The image tag wizard: picking a picture, its path and size, the element OK
// writes into the page, and the state kept between uses.
#include "PictureFixtures.h"
#include "ScriptedModalUi.h"
#include "TestEnvironment.h"

#include <controls/ImageView.h>
#include <controls/UpDown.h>
#include <editor/Editor.h>
#include <ui/ErrorBox.h>
#include <wizards/Unit8.h>

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace PictureFixtures;

namespace {

// The wizard writing into a page of its own, in a fresh working directory.
struct Wizard {
    Wizard() : dialog(&page) {}

    // A picture file under the working directory, made of the given bytes.
    QString file(const QString &relativePath, const QByteArray &bytes) const
    {
        // Relative to the working directory at the time of the call, so a test that moves the
        // directory gets its next file in the new place. Missing folders are created on the way.
        const QString path = QDir::current().filePath(relativePath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        // A helper that returns a value cannot use QVERIFY, so a file that cannot be written ends
        // the whole run here.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    void pick(const QString &path)
    {
        // The answer has to be queued before the click, because click() runs the button's handler
        // before it returns.
        ui.answerFile(path);
        dialog.SpeedButton1->click();
    }
    void showActive()
    {
        // Focus and key tests need the active window: without one QApplication::focusWidget() is
        // null.
        dialog.show();
        dialog.activateWindow();
        if (!QTest::qWaitForWindowActive(&dialog))
            qFatal("the wizard did not become active");
    }
    // The five fields, in order.
    QStringList fields() const
    {
        return {dialog.Editpic->text(), dialog.EditAlt->text(), dialog.EditWidth->text(), dialog.EditHeight->text(),
                dialog.EditBorder->text()};
    }

    // Members are built in this order and destroyed in reverse. The environment is set up before
    // the rest, and the page exists before the dialog that is given its address and outlives it.
    TestEnvironment environment;
    ScriptedModalUi ui;
    Editor page;
    TFrmImg dialog;
};

// The element expected in the page, with the values put in unescaped. The one arg() call replaces
// all five markers in a single pass, so a percent sign in a value, as in "50%", is not taken for a
// marker.
QString element(const QString &source, const QString &alt, const QString &width, const QString &height,
                const QString &border)
{
    return QStringLiteral("<IMG SRC=\"%1\" ALT=\"%2\" WIDTH=\"%3\" HEIGHT=\"%4\" BORDER=\"%5\">")
        .arg(source, alt, width, height, border);
}

} // namespace

// Each test builds a Wizard of its own, so no page, picture or folder carries over between tests.
// Most pick a picture through a scripted file answer, edit fields, press a button and compare the
// five fields, the preview and the page text. OK is the only way into the page, and it needs an
// edit of the alternate text first, which is why many tests type a letter there before clicking
// it.
class TestImgWizard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void controlsAtStart();
    void tabOrder();
    void pictureDialog();
    void pick_data();
    void pick();
    void pickStartsNextDialogInWorkingDirectory();
    void cancelledPickChangesNothing();
    void refusedPickChangesNothing_data();
    void refusedPickChangesNothing();
    void hugePictureSizeFromHeader();
    void okEnabledOnlyByAltText();
    void enterOnlyWhileOkEnabled();
    void okWithoutPicture();
    void okWritesFieldsAsEdited();
    void okReplacesSelectionInOneUndoStep();
    void okResetsForNextPicture();
    void cancelKeepsEverything_data();
    void cancelKeepsEverything();
    void borderArrows_data();
    void borderArrows();
};

void TestImgWizard::controlsAtStart()
{
    Wizard w;
    TFrmImg &d = w.dialog;
    QCOMPARE(d.objectName(), QStringLiteral("FrmImg"));
    QCOMPARE(d.windowTitle(), QStringLiteral("<IMG SRC> Settings"));
    // The title bar offers no close button; the tests leave the dialog by OK, Cancel, Enter or
    // Esc.
    QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(d.GroupBox1->title(), QStringLiteral("<IMG> SETTINGS"));
    const QList<QPair<QLabel *, QString>> labels = {{d.Label1, "Source"}, {d.Label2, "Alt. Text"}, {d.Label3, "Width"},
                                                    {d.Label4, "Height"}, {d.Label5, "Border"}};
    for (const auto &[label, text] : labels) {
        QCOMPARE(label->text(), text);
        QCOMPARE(label->parentWidget(), d.GroupBox1);
    }
    // Controls are looked up by object name here, and tabOrder compares the same names.
    for (const char *name : {"Editpic", "EditAlt", "EditWidth", "EditHeight", "EditBorder", "SpeedButton1", "UpDown1"})
        QCOMPARE(d.findChild<QWidget *>(QLatin1String(name))->parentWidget(), d.GroupBox1);
    // Border is the only field with a starting value, matching the arrows' position of 0. After OK
    // it is emptied instead, see okResetsForNextPicture.
    QCOMPARE(w.fields(), (QStringList{"", "", "", "", "0"}));
    QCOMPARE(d.UpDown1->position(), 0);
    QCOMPARE(d.UpDown1->maximum(), 10);
    QVERIFY(!d.AdvImage1->hasPicture());
    QCOMPARE(d.BitBtn1->text(), QStringLiteral("&OK"));
    QVERIFY(d.BitBtn1->isDefault());
    QVERIFY(!d.BitBtn1->isEnabled());
    QCOMPARE(d.BitBtn2->text(), QStringLiteral("&Cancel"));
    QVERIFY(d.SpeedButton1->text().isEmpty());
    QVERIFY(!d.SpeedButton1->icon().isNull());
    // Without a focus of its own the button leaves the caret in the field being edited, and Tab
    // passes it by.
    QCOMPARE(d.SpeedButton1->focusPolicy(), Qt::NoFocus);
    // Side by side as designed: the border arrows right of their field, the
    // preview right of the group box, OK left of Cancel.
    QCOMPARE(d.UpDown1->geometry().left(), d.EditBorder->geometry().right() + 1);
    QVERIFY(d.AdvImage1->geometry().left() > d.GroupBox1->geometry().right());
    QVERIFY(d.BitBtn1->geometry().right() < d.BitBtn2->geometry().left());
    // Building the dialog neither shows it nor asks for a file.
    QVERIFY(!d.isVisible());
    QVERIFY(w.ui.fileRequests.isEmpty());
}

void TestImgWizard::tabOrder()
{
    Wizard w;
    TFrmImg &d = w.dialog;
    d.EditAlt->setText(QStringLiteral("x"));  // so that OK takes the focus too
    w.showActive();
    d.Editpic->setFocus();
    // The starting field is recorded first, so seven Tabs give eight names. The arrows are a stop
    // of their own, and SpeedButton1 is missing because it takes no focus.
    QStringList visited{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, (QStringList{"Editpic", "EditAlt", "EditWidth", "EditHeight", "EditBorder", "UpDown1", "BitBtn1",
                                   "BitBtn2"}));
}

void TestImgWizard::pictureDialog()
{
    Wizard w;
    // Cancelling is enough here: only the request the dialog made is examined, not what comes of a
    // file.
    w.ui.cancelFile();
    w.dialog.SpeedButton1->click();
    QCOMPARE(w.ui.fileRequests.size(), 1);
    const FileDialogRequest request = w.ui.fileRequests.constFirst();
    QCOMPARE(request.mode, FileDialogRequest::Mode::Open);
    QCOMPARE(request.title, QStringLiteral("<IMG> Open File ..."));
    QVERIFY(request.fileMustExist);
    QCOMPARE(request.filterIndex, 0);
    QCOMPARE(request.filters.size(), 5);
    QVERIFY(request.filters.at(0).startsWith(QStringLiteral("Graphics Interchange Format (*.gif) (*.gif")));
    QVERIFY(request.filters.at(1).startsWith(QStringLiteral("JPEG Image File (*.jpg) (*.jpg *.jpeg")));
    for (const char *pattern : {"*.png", "*.webp", "*.svg"})
        QVERIFY2(request.filters.join(QLatin1Char(' ')).contains(QLatin1String(pattern)), pattern);
    // Never set, so the dialog opens in the working directory.
    QCOMPARE(request.initialFolder, QString());
    QCOMPARE(request.initialName, QString());
}

void TestImgWizard::pick_data()
{
    QTest::addColumn<QString>("where");  // relative to the working directory
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QSize>("size");
    QTest::newRow("in the working directory") << "a.gif" << gif(QSize(30, 20)) << "a.gif" << QSize(30, 20);
    QTest::newRow("in a sub-folder") << "img/logo.gif" << gif(QSize(7, 5)) << "img/logo.gif" << QSize(7, 5);
    // The source is a relative path with forward slashes, and it may climb out of the working
    // directory.
    QTest::newRow("in a sibling folder") << "../pics/a.jpg" << encoded(QSize(40, 30), "jpeg") << "../pics/a.jpg"
                                         << QSize(40, 30);
    // The name keeps its capitals in the source, while the format is still recognised.
    QTest::newRow("extension in capitals") << "img/PHOTO.JPEG" << encoded(QSize(12, 34), "jpeg") << "img/PHOTO.JPEG"
                                           << QSize(12, 34);
    // The frame is only 10 x 10 at (5, 5), but the size written is that of the whole 300 x 200
    // screen.
    QTest::newRow("gif's logical screen") << "screen.gif" << gif(QSize(300, 200), {QRect(5, 5, 10, 10)})
                                          << "screen.gif" << QSize(300, 200);
    QTest::newRow("png") << "p.png" << encoded(QSize(400, 100), "png") << "p.png" << QSize(400, 100);
    QTest::newRow("webp") << "w.webp" << encoded(QSize(16, 16), "webp") << "w.webp" << QSize(16, 16);
    QTest::newRow("svg") << "s.svg" << svg(QSize(64, 32)) << "s.svg" << QSize(64, 32);
}

void TestImgWizard::pick()
{
    QFETCH(QString, where);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, source);
    QFETCH(QSize, size);
    Wizard w;
    w.showActive();
    w.pick(w.file(where, bytes));
    // Checked first, so that a refused picture fails with its message rather than with a puzzling
    // field comparison.
    QVERIFY2(w.ui.errors.isEmpty(), qPrintable(w.ui.errors.join(QLatin1Char('\n'))));
    // A pick fills source, width and height, and leaves the alternate text and border alone.
    QCOMPARE(w.fields(), (QStringList{source, "", QString::number(size.width()), QString::number(size.height()), "0"}));
    QVERIFY(w.dialog.AdvImage1->hasPicture());
    QCOMPARE(w.dialog.AdvImage1->pictureRect().size(), ImageView::fittedSize(size, w.dialog.AdvImage1->size()));
    // Focus moves on to the alternate text, the one field still needed: OK stays disabled until it
    // is edited.
    QCOMPARE(QApplication::focusWidget(), w.dialog.EditAlt);
    QVERIFY(!w.dialog.BitBtn1->isEnabled());
}

void TestImgWizard::pickStartsNextDialogInWorkingDirectory()
{
    Wizard w;
    // Both files are made before the working directory moves, since file() resolves its path
    // against the current one.
    const QString first = w.file(QStringLiteral("img/a.gif"), gif(QSize(4, 4)));
    const QString second = w.file(QStringLiteral("b.gif"), gif(QSize(6, 6)));
    w.pick(first);
    const QString workingDirectory = QDir::currentPath();
    // The explorer moves the working directory; the next pick starts where the last one was made.
    QDir::setCurrent(QFileInfo(first).absolutePath());
    w.pick(second);
    QCOMPARE(w.ui.fileRequests.at(1).initialFolder, workingDirectory);
    QCOMPARE(w.ui.fileRequests.at(1).initialName, QString());  // the last file lies elsewhere
    // The source is worked out from the working directory at the time of the pick, by now img, so
    // b.gif one level up becomes ../b.gif.
    QCOMPARE(w.dialog.Editpic->text(), QStringLiteral("../b.gif"));

    // Even a pick that fails moves the folder on.
    w.pick(w.file(QStringLiteral("c.bmp"), gif(QSize(4, 4))));
    w.ui.cancelFile();
    w.dialog.SpeedButton1->click();
    // Requests count from 0, refused and cancelled ones included: a.gif, b.gif, c.bmp, then this
    // one.
    QCOMPARE(w.ui.fileRequests.at(3).initialFolder, QFileInfo(first).absolutePath());
}

void TestImgWizard::cancelledPickChangesNothing()
{
    Wizard w;
    w.pick(w.file(QStringLiteral("a.gif"), gif(QSize(30, 20))));
    const QStringList before = w.fields();
    const QImage picture = w.dialog.AdvImage1->picture();
    // Moved away from the folder of the first pick, so that a cancel which recorded the working
    // directory would show in initialFolder() below.
    QDir::setCurrent(QDir::tempPath());
    w.ui.cancelFile();
    w.dialog.SpeedButton1->click();
    QCOMPARE(w.fields(), before);
    QCOMPARE(w.dialog.AdvImage1->picture(), picture);
    QCOMPARE(w.dialog.OpenDialog1.initialFolder(), w.environment.workFolder());
    QVERIFY(w.ui.errors.isEmpty());
}

void TestImgWizard::refusedPickChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QString damaged = QStringLiteral("Unable to read image data");
    const QByteArray jpeg = encoded(QSize(40, 30), "jpeg");
    const QByteArray png = encoded(QSize(40, 30), "png");
    // The bytes are a sound PNG, so the extension alone is the ground for refusal.
    QTest::newRow("unknown extension") << "a.bmp" << png << "Unknown picture file extension (.bmp)";
    // The damaged files keep their beginning and lose their end: 12 bytes here, the last quarter
    // in the two rows below.
    QTest::newRow("damaged gif") << "cut.gif" << gif(QSize(30, 20)).chopped(12) << damaged;
    QTest::newRow("damaged jpeg") << "cut.jpg" << jpeg.left(jpeg.size() * 3 / 4) << damaged;
    QTest::newRow("damaged png") << "cut.png" << png.left(png.size() * 3 / 4) << damaged;
}

void TestImgWizard::refusedPickChangesNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    Wizard w;
    w.showActive();
    // A good pick comes first, so that there are fields, a preview and an enabled OK for the
    // refused one to spoil.
    w.pick(w.file(QStringLiteral("good.gif"), gif(QSize(30, 20))));
    w.dialog.EditAlt->setText(QStringLiteral("Logo"));
    // A successful pick would move the focus to EditAlt; starting from another field shows that a
    // refused one does not.
    w.dialog.EditWidth->setFocus();
    const QStringList before = w.fields();
    const QImage picture = w.dialog.AdvImage1->picture();

    w.pick(w.file(name, bytes));
    // Exactly one message, in the form the error box displays it.
    QCOMPARE(w.ui.errors, QStringList{ErrorBox::displayText(message)});
    QCOMPARE(w.fields(), before);
    QCOMPARE(w.dialog.AdvImage1->picture(), picture);
    QVERIFY(w.dialog.BitBtn1->isEnabled());
    QCOMPARE(QApplication::focusWidget(), w.dialog.EditWidth);
}

void TestImgWizard::hugePictureSizeFromHeader()
{
    Wizard w;
    // Decoded whole, this picture would take 3.6 GB.
    w.pick(w.file(QStringLiteral("huge.jpg"), flatJpeg(QSize(30000, 30000))));
    QVERIFY(w.ui.errors.isEmpty());
    QCOMPARE(w.dialog.EditWidth->text(), QStringLiteral("30000"));
    QCOMPARE(w.dialog.EditHeight->text(), QStringLiteral("30000"));
    // This is the image held by the view, not the rectangle it is drawn in: the picture is already
    // reduced when stored, while the fields give the full size.
    const QSize preview = w.dialog.AdvImage1->picture().size();
    QVERIFY(preview.width() <= w.dialog.AdvImage1->width() && preview.height() <= w.dialog.AdvImage1->height());
}

void TestImgWizard::okEnabledOnlyByAltText()
{
    Wizard w;
    w.showActive();
    w.pick(w.file(QStringLiteral("a.gif"), gif(QSize(30, 20))));
    QVERIFY(!w.dialog.BitBtn1->isEnabled());
    QTest::keyClicks(w.dialog.EditWidth, QStringLiteral("5"));
    QVERIFY(!w.dialog.BitBtn1->isEnabled());
    QTest::keyClicks(w.dialog.EditAlt, QStringLiteral("x"));
    QVERIFY(w.dialog.BitBtn1->isEnabled());
    QTest::keyClick(w.dialog.EditAlt, Qt::Key_Backspace);
    QCOMPARE(w.dialog.EditAlt->text(), QString());
    // It is the editing that enables OK, not the content: emptied again, the field leaves OK
    // enabled, so an empty ALT can be written on purpose.
    QVERIFY(w.dialog.BitBtn1->isEnabled());
}

void TestImgWizard::enterOnlyWhileOkEnabled()
{
    Wizard w;
    w.showActive();
    w.pick(w.file(QStringLiteral("a.gif"), gif(QSize(30, 20))));
    // Enter goes to the default button, and while that is disabled it neither closes the dialog
    // nor writes anything.
    QTest::keyClick(w.dialog.EditAlt, Qt::Key_Return);
    QVERIFY(w.dialog.isVisible());
    QCOMPARE(w.page.text(), QString());

    // Typing a letter and erasing it leaves the text empty but counts as an edit, so the next
    // Enter works.
    QTest::keyClick(w.dialog.EditAlt, Qt::Key_A);
    QTest::keyClick(w.dialog.EditAlt, Qt::Key_Backspace);
    QTest::keyClick(w.dialog.EditAlt, Qt::Key_Return);
    QVERIFY(!w.dialog.isVisible());
    QCOMPARE(w.page.text(), element("a.gif", "", "30", "20", "0"));
}

void TestImgWizard::okWithoutPicture()
{
    Wizard w;
    w.showActive();
    // Quotes and angle brackets reach the page just as typed, and fields that were never filled
    // give empty values.
    QTest::keyClicks(w.dialog.EditAlt, QStringLiteral("Our \"logo\" <b>"));
    w.dialog.BitBtn1->click();
    QCOMPARE(w.page.text(), element("", "Our \"logo\" <b>", "", "", "0"));
    QVERIFY(!w.dialog.isVisible());
}

void TestImgWizard::okWritesFieldsAsEdited()
{
    Wizard w;
    w.showActive();
    w.pick(w.file(QStringLiteral("img/a.gif"), gif(QSize(30, 20))));
    // What the fields hold when OK is pressed goes out, not what the pick put there: the
    // backslash, the percentage, the emptied height and a word for the border are all kept.
    w.dialog.Editpic->setText(QStringLiteral("images\\a.gif"));
    w.dialog.EditWidth->setText(QStringLiteral("50%"));
    w.dialog.EditHeight->clear();
    w.dialog.EditBorder->setText(QStringLiteral("thick"));
    // Needed to enable OK; click() on a disabled button does nothing.
    QTest::keyClicks(w.dialog.EditAlt, QStringLiteral("A"));
    w.dialog.BitBtn1->click();
    QCOMPARE(w.page.text(), element("images\\a.gif", "A", "50%", "", "thick"));
}

void TestImgWizard::okReplacesSelectionInOneUndoStep()
{
    Wizard w;
    w.page.setText(QStringLiteral("abc XYZ def"));
    w.page.setSelection(4, 3);
    w.showActive();
    QTest::keyClicks(w.dialog.EditAlt, QStringLiteral("A"));
    // Created after the page is set up, so it counts only the change made by OK.
    QSignalSpy changes(&w.page, &Editor::changed);
    w.dialog.BitBtn1->click();
    const QString written = element("", "A", "", "", "0");
    QCOMPARE(w.page.text(), QStringLiteral("abc ") + written + QStringLiteral(" def"));
    QCOMPARE(changes.count(), 1);
    // The caret ends behind the element: its 50 characters start at 4, which gives 54.
    QCOMPARE(w.page.selStart(), 4 + written.size());
    QCOMPARE(w.page.selLength(), 0);
    // Removing the element and bringing back XYZ is a single step.
    w.page.undo();
    QCOMPARE(w.page.text(), QStringLiteral("abc XYZ def"));
}

void TestImgWizard::okResetsForNextPicture()
{
    Wizard w;
    w.showActive();
    w.pick(w.file(QStringLiteral("a.gif"), gif(QSize(30, 20))));
    w.dialog.UpDown1->step(3);
    QTest::keyClicks(w.dialog.EditAlt, QStringLiteral("A"));
    w.dialog.BitBtn1->click();
    QCOMPARE(w.page.text(), element("a.gif", "A", "30", "20", "3"));
    // The border is emptied like the rest, not put back to the 0 it started with.
    QCOMPARE(w.fields(), (QStringList{"", "", "", "", ""}));
    QVERIFY(!w.dialog.AdvImage1->hasPicture());
    // Emptying the alternate text is itself a change, yet OK must end up disabled.
    QVERIFY(!w.dialog.BitBtn1->isEnabled());
    // The arrows keep their position although the field beside them is now empty.
    QCOMPARE(w.dialog.UpDown1->position(), 3);

    // The next element, border untouched, has an empty BORDER value.
    w.showActive();
    QTest::keyClicks(w.dialog.EditAlt, QStringLiteral("B"));
    w.dialog.BitBtn1->click();
    // The second element follows directly on the first, because the first OK left the caret behind
    // it.
    QCOMPARE(w.page.text(), element("a.gif", "A", "30", "20", "3") + element("", "B", "", "", ""));
}

void TestImgWizard::cancelKeepsEverything_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel") << false;
    QTest::newRow("Esc") << true;
}

void TestImgWizard::cancelKeepsEverything()
{
    QFETCH(bool, escape);
    Wizard w;
    w.showActive();
    w.pick(w.file(QStringLiteral("img/a.gif"), gif(QSize(30, 20))));
    QTest::keyClicks(w.dialog.EditAlt, QStringLiteral("A"));
    const QStringList before = w.fields();
    const QImage picture = w.dialog.AdvImage1->picture();
    // Both ways out must hide the dialog, leave the page alone and lose nothing.
    if (escape)
        QTest::keyClick(w.dialog.EditAlt, Qt::Key_Escape);
    else
        w.dialog.BitBtn2->click();
    QVERIFY(!w.dialog.isVisible());
    QCOMPARE(w.page.text(), QString());

    // Shown again, the same dialog goes on where it was left, OK still enabled and the folder of
    // the last pick remembered.
    w.showActive();
    QCOMPARE(w.fields(), before);
    QCOMPARE(w.dialog.AdvImage1->picture(), picture);
    QVERIFY(w.dialog.BitBtn1->isEnabled());
    QCOMPARE(w.dialog.OpenDialog1.initialFolder(), w.environment.workFolder());
}

void TestImgWizard::borderArrows_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("up");  // arrow clicks, down when negative
    QTest::addColumn<QString>("shown");
    QTest::newRow("up from 0") << "0" << 1 << "1";
    QTest::newRow("down stops at 0") << "0" << -1 << "0";
    // Three steps from 9 stop at the maximum of 10 and do not wrap round.
    QTest::newRow("up stops at 10") << "9" << 3 << "10";
    QTest::newRow("from a typed number") << "7" << -2 << "5";
    QTest::newRow("from the position when empty") << "" << 1 << "1";
    // A number outside 0 to 10 is not clamped but ignored: stepping starts from the arrows' own
    // position, 0 in a fresh dialog, and two steps give 2.
    QTest::newRow("from the position past the range") << "50" << 2 << "2";
    QTest::newRow("from the position for a word") << "wide" << 1 << "1";
}

void TestImgWizard::borderArrows()
{
    QFETCH(QString, typed);
    QFETCH(int, up);
    QFETCH(QString, shown);
    Wizard w;
    w.showActive();
    w.dialog.EditBorder->setText(typed);
    // The two arrows are child buttons named "up" and "down"; the sign of the step picks one.
    auto *arrow = w.dialog.UpDown1->findChild<QToolButton *>(QLatin1String(up > 0 ? "up" : "down"));
    for (int i = 0; i < qAbs(up); ++i)
        arrow->click();
    QCOMPARE(w.dialog.EditBorder->text(), shown);

    // The arrow keys in the field step too.
    QTest::keyClick(w.dialog.EditBorder, Qt::Key_Down);
    // One less than the arrows left, but never below 0: 10 becomes 9, and 0 stays 0.
    QCOMPARE(w.dialog.EditBorder->text(), QString::number(qMax(0, shown.toInt() - 1)));
}

QTEST_MAIN(TestImgWizard)
#include "tst_imgwizard.moc"
