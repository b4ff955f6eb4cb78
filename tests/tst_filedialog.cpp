// The real file dialog: the filter last confirmed is offered again, and
// "All Files (*.*)" lists every file, those without a dot in their name too.
#include <ui/FileDialog.h>
#include <ui/ModalUi.h>
#include <ui/QtModalUi.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs FileDialog against real Qt dialogs and works them from inside with key presses. Because
// execute() blocks until the dialog closes, whenDialogShows has to be called before it: its timer
// fires in the event loop that execute() runs, hands the dialog to the test and then confirms or
// cancels it. The filters are addressed by position, 0 for HTML to 3 for All Files, so changing
// their order here changes what the tests pick.
QList<FileDialog::Filter> pageFilters()
{
    return {{QStringLiteral("HTML (*.html, *.htm)"), QStringLiteral("*.html; *.htm")},
            {QStringLiteral("JavaScript (*.js)"), QStringLiteral("*.js")},
            {QStringLiteral("Cascading Style Sheets (*.css)"), QStringLiteral("*.css")},
            {QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")}};
}

// Once the dialog is up: lets the test look at it and act, then confirms it
// with the name typed (or cancels with an empty name).
void whenDialogShows(const std::function<void(QFileDialog *)> &act, const QString &name)
{
    // Captures copies, because the function and the name passed in may be temporaries that are
    // gone when the timer fires.
    QTimer::singleShot(0, [act, name] {
        QFileDialog *dialog = nullptr;
        // The timer may fire before the dialog is up, so this keeps trying until a file dialog is
        // the active modal widget.
        QTRY_VERIFY((dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())));
        act(dialog);
        if (name.isEmpty()) {
            dialog->reject();
            return;
        }
        // This is the object name inside Qt's own dialog widget. A native system dialog has no
        // such child, so these helpers need the Qt one.
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

QComboBox *filterBox(QFileDialog *dialog)
{
    return dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
}

// Picks a filter with the keyboard, as a user does.
void pickFilter(QFileDialog *dialog, int index)
{
    QComboBox *box = filterBox(dialog);
    QVERIFY(box);
    // Steps from wherever the box stands, up or down, until it reaches the index. The index must
    // be one the box has, as the loop ends only when it is reached.
    while (box->currentIndex() < index)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > index)
        QTest::keyClick(box, Qt::Key_Up);
}

QStringList listedNames(QFileDialog *dialog)
{
    auto *view = dialog->findChild<QListView *>(QStringLiteral("listView"));
    QStringList names;
    if (!view)
        return names;
    QAbstractItemModel *model = view->model();
    // The dialog's folder is read in the background, so rows can come late. This waits for the
    // first row only, not for the listing to be complete; with no row in time the result is empty.
    if (!QTest::qWaitFor([&] { return model->rowCount(view->rootIndex()) > 0; }))
        return names;
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
        names << model->index(row, 0, view->rootIndex()).data().toString();
    return names;
}

} // namespace

class TestFileDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void confirmedFilterOfferedAgain_data();
    void confirmedFilterOfferedAgain();
    void cancelKeepsLastConfirmedFilter();
    void allFilesListsNamesWithoutDot();
    void startFolderOverridesAnotherDialogsFolder();

private:
    // A member, because it is handed over by pointer and has to live as long as the tests that
    // open dialogs.
    QtModalUi m_real;
};

void TestFileDialog::initTestCase()
{
    setModalUi(&m_real);
}

void TestFileDialog::confirmedFilterOfferedAgain_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("confirmedName");
    // The chosen filter supplies the missing extension: "script" under filter 1 becomes
    // "script.js".
    QTest::newRow("save as JavaScript") << int(FileDialogRequest::Mode::Save) << 1 << "script" << "script.js";
    QTest::newRow("save as style sheet") << int(FileDialogRequest::Mode::Save) << 2 << "look" << "look.css";
    // All Files has no extension of its own to add, so the dialog's default applies: "page"
    // becomes "page.html".
    QTest::newRow("save under All Files") << int(FileDialogRequest::Mode::Save) << 3 << "page" << "page.html";
    QTest::newRow("open under JavaScript") << int(FileDialogRequest::Mode::Open) << 1 << "app.js" << "app.js";
}

void TestFileDialog::confirmedFilterOfferedAgain()
{
    QFETCH(int, mode);
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, confirmedName);
    QTemporaryDir folder;
    // The Open row can only confirm a file that exists; the Save rows do not need it.
    QFile(folder.filePath(QStringLiteral("app.js"))).open(QIODevice::WriteOnly);
    FileDialog dialog(FileDialogRequest::Mode(mode), QStringLiteral("Save As ..."), pageFilters(), QStringLiteral(".html"));
    dialog.setInitialFolder(folder.path());

    whenDialogShows([filter](QFileDialog *shown) {
        // A new dialog starts at the first filter, so finding another one offered later is due to
        // the confirmation.
        QCOMPARE(filterBox(shown)->currentIndex(), 0);
        pickFilter(shown, filter);
    }, typed);
    QVERIFY(dialog.execute(nullptr));
    QCOMPARE(dialog.filterIndex(), filter);
    QCOMPARE(QFileInfo(dialog.fileName()).fileName(), confirmedName);

    // Starts at -1, which is no filter's index, so the comparison also fails if the callback never
    // ran.
    int offered = -1;
    // The empty name cancels the second round, which is only there to read the filter offered.
    whenDialogShows([&offered](QFileDialog *shown) { offered = filterBox(shown)->currentIndex(); }, QString());
    QVERIFY(!dialog.execute(nullptr));
    QCOMPARE(offered, filter);
}

void TestFileDialog::cancelKeepsLastConfirmedFilter()
{
    QTemporaryDir folder;
    FileDialog dialog(FileDialogRequest::Mode::Save, QStringLiteral("Save As ..."), pageFilters(), QStringLiteral(".html"));
    dialog.setInitialFolder(folder.path());
    // Confirms filter 2 first, so there is a remembered value that the cancelled pick of filter 1
    // could wrongly replace.
    whenDialogShows([](QFileDialog *shown) {
        pickFilter(shown, 2);
    }, QStringLiteral("look"));
    QVERIFY(dialog.execute(nullptr));

    // A pick that is cancelled is not remembered.
    whenDialogShows([](QFileDialog *shown) {
        pickFilter(shown, 1);
    }, QString());
    QVERIFY(!dialog.execute(nullptr));
    QCOMPARE(dialog.filterIndex(), 2);
}

void TestFileDialog::allFilesListsNamesWithoutDot()
{
    QTemporaryDir folder;
    for (const char *name : {"README", "Makefile", "page.html", "notes.txt"})
        QFile(folder.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
    FileDialog dialog(FileDialogRequest::Mode::Open, QStringLiteral("Open ..."), pageFilters(), QStringLiteral(".html"));
    dialog.setInitialFolder(folder.path());

    QStringList listed;
    whenDialogShows([&listed](QFileDialog *shown) {
        pickFilter(shown, 3);
        // Under the first filter page.html is already listed, so listedNames would find a row at
        // once and could return before the new filter has taken effect. The pause gives the
        // listing time to change.
        QTest::qWait(200);
        listed = listedNames(shown);
    }, QString());
    dialog.execute(nullptr);

    // The sort is by character code, so capitals come before small letters: Makefile and README,
    // then notes.txt and page.html.
    listed.sort();
    QCOMPARE(listed, (QStringList{QStringLiteral("Makefile"), QStringLiteral("README"),
                                  QStringLiteral("notes.txt"), QStringLiteral("page.html")}));
}

// Qt's dialogs share the folder last shown; a dialog with a start folder
// and no name of its own opens in its start folder instead.
void TestFileDialog::startFolderOverridesAnotherDialogsFolder()
{
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("img"));
    QDir(root.path()).mkpath(QStringLiteral("pages"));
    const QString pictures = QDir(root.path()).filePath(QStringLiteral("img"));
    const QString pages = QDir(root.path()).filePath(QStringLiteral("pages"));
    // Opening needs a file that exists, and confirming it is what makes the img folder the one
    // last shown.
    QFile picture(QDir(pictures).filePath(QStringLiteral("a.gif")));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.close();

    FileDialog pictureDialog(FileDialogRequest::Mode::Open, QStringLiteral("<IMG> Open File ..."),
                             {{QStringLiteral("Graphics Interchange Format (*.gif)"), QStringLiteral("*.gif")}},
                             QStringLiteral(".gif"));
    pictureDialog.setInitialFolder(pictures);
    whenDialogShows([](QFileDialog *) {}, QStringLiteral("a.gif"));
    QVERIFY(pictureDialog.execute(nullptr));

    FileDialog saveDialog(FileDialogRequest::Mode::Save, QStringLiteral("Save As ..."), pageFilters(),
                          QStringLiteral(".html"));
    // Only the start folder is set on this dialog, no initial folder, so it would otherwise come
    // up in img.
    saveDialog.setStartFolder(pages);
    QString shown;
    // The folder is read while the dialog is up, before the empty name cancels it.
    whenDialogShows([&shown](QFileDialog *dialog) { shown = dialog->directory().absolutePath(); }, QString());
    QVERIFY(!saveDialog.execute(nullptr));
    QCOMPARE(shown, QDir(pages).absolutePath());
}

QTEST_MAIN(TestFileDialog)
#include "tst_filedialog.moc"
