// The application's error box: its text rule and the handler wrapper.
#include "ScriptedModalUi.h"

#include <core/Failure.h>
#include <ui/ErrorBox.h>
#include <ui/Guard.h>
#include <ui/QtModalUi.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <new>

namespace {

// Runs once the next modal box is up: inspects it, then presses a key in it.
void whenBoxShows(const std::function<void(QMessageBox *)> &inspect, Qt::Key key)
{
    // The zero timer only queues the lambda, so a test calls this before it opens the box: the
    // modal call then blocks in its own event loop, and the lambda runs from there. The captures
    // are copies because this function has returned by then.
    QTimer::singleShot(0, [inspect, key] {
        QMessageBox *box = nullptr;
        // Polls until the active modal widget is a message box. On a timeout the macro fails the
        // test and returns from the lambda, so neither inspect nor the key click gets a null box.
        QTRY_VERIFY((box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())));
        inspect(box);
        // The key comes last, since it ends the modal call the test is blocked in.
        QTest::keyClick(box, key);
    });
}

} // namespace

class TestErrorBox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void displayText_data();
    void displayText();
    void guardedHandlerShowsFailure();
    void guardedHandlerStopsAtFailure();
    void guardedHandlerReportsOtherExceptions();
    void realErrorBox();
    void realSaveChangesPrompt_data();
    void realSaveChangesPrompt();
};

void TestErrorBox::displayText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // The rule looks at the last character: a stop is added only if its code is above that of the
    // full stop, 0x2E. Here 'm' is 0x6D, so one is added.
    QTest::newRow("letter gets a full stop") << QStringLiteral("Cannot open file /x/y.htm") << QStringLiteral("Cannot open file /x/y.htm.");
    QTest::newRow("full stop kept single") << QStringLiteral("Done.") << QStringLiteral("Done.");
    // With no last character to compare, nothing is added.
    QTest::newRow("empty stays empty") << QString() << QString();
    QTest::newRow("quote sorts before the stop") << QStringLiteral("'x'") << QStringLiteral("'x'");
    QTest::newRow("exclamation sorts before") << QStringLiteral("Stop!") << QStringLiteral("Stop!");
    QTest::newRow("comma sorts before") << QStringLiteral("a,") << QStringLiteral("a,");
    // The slash, 0x2F, is the nearest code above the full stop; the comma in the row before, 0x2C,
    // lies below it and gets none.
    QTest::newRow("slash sorts after") << QStringLiteral("Cannot open file /tmp/") << QStringLiteral("Cannot open file /tmp/.");
    QTest::newRow("digit sorts after") << QStringLiteral("error 5") << QStringLiteral("error 5.");
    QTest::newRow("trailing space sorts before") << QStringLiteral("Cannot open file ") << QStringLiteral("Cannot open file ");
    QTest::newRow("non-ASCII sorts after") << QStringLiteral("caf\u00E9") << QStringLiteral("caf\u00E9.");
}

void TestErrorBox::displayText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ErrorBox::displayText(message), shown);
}

void TestErrorBox::guardedHandlerShowsFailure()
{
    // Never handed to the handler, yet its errors list receives the message, so it has to be alive
    // before the click.
    ScriptedModalUi ui;
    QPushButton button;
    // The wrapper catches the exception inside the slot; Qt does not support exceptions that leave
    // a slot through the signal that called it.
    QObject::connect(&button, &QPushButton::clicked, &button,
                     guarded(&button, [] { throw Failure(QStringLiteral("Cannot create file /no/such")); }));

    button.click();

    QCOMPARE(ui.errors, QStringList{QStringLiteral("Cannot create file /no/such.")});
}

void TestErrorBox::guardedHandlerStopsAtFailure()
{
    ScriptedModalUi ui;
    QStringList steps;
    runGuarded(nullptr, [&steps] {
        steps << QStringLiteral("first");
        throw Failure(QStringLiteral("broken"));
        // Must not run: a second entry in steps would show that the handler went on after the
        // throw.
        steps << QStringLiteral("second");
    });
    QCOMPARE(steps, QStringList{QStringLiteral("first")});
    QCOMPARE(ui.errors, QStringList{QStringLiteral("broken.")});
}

void TestErrorBox::guardedHandlerReportsOtherExceptions()
{
    ScriptedModalUi ui;
    // Not a Failure, so the text expected below comes from the wrapper and not from the thrower.
    runGuarded(nullptr, [] { throw std::bad_alloc(); });
    QCOMPARE(ui.errors, QStringList{QStringLiteral("Out of memory.")});
}

void TestErrorBox::realErrorBox()
{
    QtModalUi real;
    QString caption;
    // Starts as a value the test does not expect, so the comparison fails if the box was never
    // inspected.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    whenBoxShows([&](QMessageBox *box) {
        caption = box->windowTitle();
        icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            buttons << button->text();
    }, Qt::Key_Return);

    // Returns only after the queued Return key has closed the box; the locals captured by
    // reference are filled by then.
    real.showError(nullptr, QStringLiteral("Cannot open file x."));

    QCOMPARE(caption, QStringLiteral("Pennix"));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons.size(), 1);
}

void TestErrorBox::realSaveChangesPrompt_data()
{
    // The key travels as int and is cast back to Qt::Key when the box is scripted.
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("answer");
    QTest::newRow("Enter presses Yes") << int(Qt::Key_Return) << true;
    QTest::newRow("Esc counts as No") << int(Qt::Key_Escape) << false;
}

void TestErrorBox::realSaveChangesPrompt()
{
    QFETCH(int, key);
    QFETCH(bool, answer);
    QtModalUi real;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    whenBoxShows([&](QMessageBox *box) {
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
    }, Qt::Key(key));

    // The prompt blocks here until the key is pressed, so the caption, icon and text can be
    // compared only afterwards.
    QCOMPARE(real.askSaveChanges(nullptr), answer);

    QCOMPARE(caption, QStringLiteral("Confirm"));
    QCOMPARE(icon, QMessageBox::Question);
    QCOMPARE(text, QStringLiteral("Your page has been modified.\nSave Changes ?"));
}

QTEST_MAIN(TestErrorBox)
#include "tst_errorbox.moc"
