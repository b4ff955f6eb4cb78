// The application's error box: its text rule and the handler wrapper.
#include "ErrorBox.h"
#include "Failure.h"
#include "Guard.h"
#include "ScriptedModalUi.h"

#include <QPushButton>
#include <QTest>

class TestErrorBox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void displayText_data();
    void displayText();
    void guardedHandlerShowsFailure();
    void guardedHandlerStopsAtFailure();
};

void TestErrorBox::displayText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter gets a full stop") << QStringLiteral("Cannot open file /x/y.htm") << QStringLiteral("Cannot open file /x/y.htm.");
    QTest::newRow("full stop kept single") << QStringLiteral("Done.") << QStringLiteral("Done.");
    QTest::newRow("empty stays empty") << QString() << QString();
    QTest::newRow("quote sorts before the stop") << QStringLiteral("'x'") << QStringLiteral("'x'");
    QTest::newRow("exclamation sorts before") << QStringLiteral("Stop!") << QStringLiteral("Stop!");
    QTest::newRow("comma sorts before") << QStringLiteral("a,") << QStringLiteral("a,");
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
    ScriptedModalUi ui;
    QPushButton button;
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
        steps << QStringLiteral("second");
    });
    QCOMPARE(steps, QStringList{QStringLiteral("first")});
    QCOMPARE(ui.errors, QStringList{QStringLiteral("broken.")});
}

QTEST_MAIN(TestErrorBox)
#include "tst_errorbox.moc"
