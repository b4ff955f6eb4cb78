// File > New from Template: the built-in HTML5 page and the user's own
// templates, each opened as an untitled page behind the modified prompt, as
// New opens its page; New itself is unchanged.
#include "MainWindowFixture.h"

#include <app/Unit1.h>
#include <editor/Editor.h>
#include <html/PageTemplates.h>

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The templates folder beside pennix.ini, with these files in it.
void writeTemplates(const TestEnvironment &environment, const QList<std::pair<QString, QByteArray>> &files)
{
    QDir(environment.configFolder()).mkpath(u"templates"_s);
    for (const auto &[name, bytes] : files) {
        QFile file(environment.configFolder() + u"/templates/"_s + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
}

// The templates listed, as the File menu shows them when it opens.
QStringList listedTemplates(const MainWindowFixture &f)
{
    Q_EMIT f.control<QMenu>(u"File1"_s)->aboutToShow();
    QStringList captions;
    for (QAction *item : f.control<QMenu>(u"NewFromTemplate1"_s)->actions())
        captions << (item->isSeparator() ? u"-"_s : item->text());
    return captions;
}

} // namespace

class TestTemplates : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void html5Page();
    void userTemplatesListed();
    void userTemplate_data();
    void userTemplate();
    void modifiedPrompt_data();
    void modifiedPrompt();
    void unreadableTemplate();
    void newUnchanged();
};

void TestTemplates::html5Page()
{
    MainWindowFixture f;
    QCOMPARE(listedTemplates(f), QStringList{u"&HTML5 Page"_s});
    f.trigger(u"Html5Page1"_s);
    Editor &editor = *f.window->RichEdit1;
    QCOMPARE(editor.text(), Html::html5Page());
    QCOMPARE(f.window->CurrentFile, u"Untitled"_s);
    QCOMPARE(f.window->windowTitle(), u"Pennix 1.0 - Untitled"_s);
    QVERIFY(!editor.isModified());
    QCOMPARE(f.statusText(1), QString());
    // The caret in the title, as New's page has it.
    QCOMPARE(editor.text().mid(editor.selStart() - 7, 15), u"<title></title>"_s);
    QCOMPARE(editor.language(), Editor::Language::Html);
    // Undo never takes the page back to before it.
    f.trigger(u"Undo1"_s);
    QCOMPARE(editor.text(), Html::html5Page());
    QVERIFY(f.ui.unexpected.isEmpty());
}

void TestTemplates::userTemplatesListed()
{
    MainWindowFixture f;
    writeTemplates(f.environment, {{u"shop.html"_s, "<p>"}, {u"Blog & news.html"_s, "<p>"}, {u"about.HTML"_s, "x"},
                                   {u"notes.txt"_s, "x"}, {u"style.css"_s, "x"}});
    QDir(f.environment.configFolder()).mkpath(u"templates/folder.html"_s);
    QCOMPARE(listedTemplates(f), (QStringList{u"&HTML5 Page"_s, u"-"_s, u"about"_s, u"Blog && news"_s, u"shop"_s}));
    // Listed again each time the menu opens.
    writeTemplates(f.environment, {{u"article.html"_s, "<p>"}});
    QCOMPARE(listedTemplates(f),
             (QStringList{u"&HTML5 Page"_s, u"-"_s, u"about"_s, u"article"_s, u"Blog && news"_s, u"shop"_s}));
}

void TestTemplates::userTemplate_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::newRow("caret in its title") << QByteArray("<html>\n<head><TITLE>Shop</TITLE></head>\n<body></body>\n</html>\n")
                                        << u"<html>\r\n<head><TITLE>Shop</TITLE></head>\r\n<body></body>\r\n</html>\r\n"_s
                                        << 21;
    // Read as Open reads a page: its last line ends with a line break too.
    QTest::newRow("no title") << QByteArray("<p>\xC3\xA9</p>") << u"<p>\u00E9</p>\r\n"_s << 0;
    QTest::newRow("not UTF-8") << QByteArray("<p>\xE9</p>") << u"<p>\u00E9</p>\r\n"_s << 0;
}

void TestTemplates::userTemplate()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(int, caret);
    MainWindowFixture f;
    writeTemplates(f.environment, {{u"shop.html"_s, bytes}});
    listedTemplates(f);
    f.trigger(u"Template1"_s);
    Editor &editor = *f.window->RichEdit1;
    QCOMPARE(editor.text(), text);
    QCOMPARE(editor.selStart(), caret);
    QCOMPARE(f.window->CurrentFile, u"Untitled"_s);
    QVERIFY(!editor.isModified());
    // An untitled page: Save asks for a name, never writes over the template.
    f.ui.cancelFile();
    f.trigger(u"Save1"_s);
    QCOMPARE(f.ui.fileRequests.size(), 1);
    QCOMPARE(f.environment.readFile(f.environment.configFolder() + u"/templates/shop.html"_s), bytes);
}

void TestTemplates::modifiedPrompt_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No: the template") << false;
    QTest::newRow("Yes: Save As, and no template") << true;
}

void TestTemplates::modifiedPrompt()
{
    QFETCH(bool, yes);
    MainWindowFixture f;
    Editor &editor = *f.window->RichEdit1;
    editor.setText(u"my page"_s);
    editor.setModified(true);
    f.ui.saveChangesAnswers.push_back(yes);
    if (yes)
        f.ui.cancelFile();
    f.trigger(u"Html5Page1"_s);
    QCOMPARE(f.ui.saveChangesAsked, 1);
    QCOMPARE(editor.text(), yes ? u"my page"_s : Html::html5Page());
    QCOMPARE(f.ui.fileRequests.size(), yes ? 1 : 0);
}

// A template that is gone when it is chosen: the error box, and the page as it was.
void TestTemplates::unreadableTemplate()
{
    MainWindowFixture f;
    writeTemplates(f.environment, {{u"gone.html"_s, "<p>"}});
    listedTemplates(f);
    const QString path = f.environment.configFolder() + u"/templates/gone.html"_s;
    QFile::remove(path);
    f.window->RichEdit1->setText(u"kept"_s);
    f.ui.saveChangesAnswers.push_back(false);
    f.trigger(u"Template1"_s);
    QCOMPARE(f.ui.errors, QStringList{u"Cannot open file "_s + QDir::toNativeSeparators(path) + u'.'});
    QCOMPARE(f.window->RichEdit1->text(), u"kept"_s);
}

void TestTemplates::newUnchanged()
{
    MainWindowFixture f;
    f.trigger(u"Html5Page1"_s);
    f.trigger(u"New1"_s);
    QVERIFY(f.window->RichEdit1->text().startsWith(u"<HTML>\r\n<HEAD>\r\n       <TITLE>  </TITLE>"_s));
}

QTEST_MAIN(TestTemplates)
#include "tst_templates.moc"
