// View > Complete as You Type: checked at first, kept in pennix.ini, and the
// editor's completion list opening by itself only while it is checked.
#include "MainWindowFixture.h"

#include <app/Unit1.h>
#include <editor/Editor.h>
#include <settings/SettingsFile.h>

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Reads the settings file afresh, so the tests see what is on disk and not what the window holds.
// The fallback "none" tells a key that was never written from a stored "0" or "1".
QString stored(const TestEnvironment &environment)
{
    return SettingsFile(environment.settingsFile()).readString(u"View"_s, u"CompleteAsYouType"_s, u"none"_s);
}

// Resetting first destroys the old window before the new one is built; a plain assignment would
// construct the second while the first still lived. The fixture and its settings file stay, so the
// new window starts from what the old one stored.
void restart(MainWindowFixture &f)
{
    f.window.reset();
    f.window = std::make_unique<TForm1>();
}

} // namespace

class TestCompletionSetting : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void onAtFirst();
    void keptAcrossRestart();
    void fromSettings_data();
    void fromSettings();
};

void TestCompletionSetting::onAtFirst()
{
    MainWindowFixture f;
    QAction *item = f.control(u"CompleteAsYouType1"_s);
    QVERIFY(item->isCheckable());
    QVERIFY(item->isChecked());
    QVERIFY(item->shortcut().isEmpty());
    QVERIFY(f.window->RichEdit1->completesAsTyped());
    // Starting up does not write the default: the item is on while the key is still missing.
    QCOMPARE(stored(f.environment), u"none"_s);
}

void TestCompletionSetting::keptAcrossRestart()
{
    MainWindowFixture f;
    f.trigger(u"CompleteAsYouType1"_s);
    QVERIFY(!f.control(u"CompleteAsYouType1"_s)->isChecked());
    QVERIFY(!f.window->RichEdit1->completesAsTyped());
    QCOMPARE(stored(f.environment), u"0"_s);
    restart(f);
    QVERIFY(!f.control(u"CompleteAsYouType1"_s)->isChecked());
    QVERIFY(!f.window->RichEdit1->completesAsTyped());
    // Switching back on stores "1" instead of removing the key.
    f.trigger(u"CompleteAsYouType1"_s);
    QCOMPARE(stored(f.environment), u"1"_s);
    restart(f);
    QVERIFY(f.control(u"CompleteAsYouType1"_s)->isChecked());
    QVERIFY(f.window->RichEdit1->completesAsTyped());
    QVERIFY(f.ui.errors.isEmpty());
}

void TestCompletionSetting::fromSettings_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("on");
    QTest::newRow("off") << QByteArray("[Desktop]\r\nNew=No\r\n[View]\r\nCompleteAsYouType=0\r\n") << false;
    QTest::newRow("on") << QByteArray("[Desktop]\r\nNew=No\r\n[View]\r\nCompleteAsYouType=1\r\n") << true;
    // Without a [View] section the setting counts as on, just as with a stored 1.
    QTest::newRow("none") << QByteArray("[Desktop]\r\nNew=No\r\n") << true;
}

void TestCompletionSetting::fromSettings()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, on);
    MainWindowFixture f(settings);
    QCOMPARE(f.control(u"CompleteAsYouType1"_s)->isChecked(), on);
    QCOMPARE(f.window->RichEdit1->completesAsTyped(), on);
}

QTEST_MAIN(TestCompletionSetting)
#include "tst_completionsetting.moc"
