// The label that elides a long text in its middle instead of growing.
#include <controls/ElidingLabel.h>

#include <QHBoxLayout>
#include <QTest>

class TestElidingLabel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void longTextElidedInTheMiddle();
    void textNeverWidensItsWindow();
};

void TestElidingLabel::longTextElidedInTheMiddle()
{
    ElidingLabel label;
    const QString name = QStringLiteral("/home/me/") + QString(250, u'n') + QStringLiteral("/index.html");
    label.setText(name);
    label.resize(200, label.sizeHint().height());

    const QString shown = label.shownText();
    QCOMPARE(label.text(), name);
    QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
    QVERIFY(shown.startsWith(QStringLiteral("/home/")));
    QVERIFY(shown.endsWith(QStringLiteral("index.html")));
    QVERIFY(label.fontMetrics().horizontalAdvance(shown) <= label.contentsRect().width());

    label.setText(QStringLiteral("/a.html"));
    QCOMPARE(label.shownText(), QStringLiteral("/a.html"));
}

// A 250-character name used to give the status bar, and so the main window,
// a minimum width wider than a small screen.
void TestElidingLabel::textNeverWidensItsWindow()
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *label = new ElidingLabel(&window);
    layout->addWidget(label);
    const int before = window.minimumSizeHint().width();
    label->setText(QString(250, u'n') + QStringLiteral(".html"));
    QCOMPARE(window.minimumSizeHint().width(), before);
    QVERIFY(window.minimumSizeHint().width() < 100);
}

QTEST_MAIN(TestElidingLabel)
#include "tst_elidinglabel.moc"
