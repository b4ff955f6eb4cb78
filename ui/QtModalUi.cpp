/*
 * Asks the program's modal questions with Qt dialogs that last for one call, and turns what the
 * user did into a plain value. Nothing is kept between calls, so a question is set up from its
 * arguments alone. Yes/no questions give false for anything but Yes; the questions for a file, a
 * line, a table size or a tag give an empty optional on Cancel. The table and tag questions share
 * FormDialog: add the rows first, then call confirmed(), then read the fields.
 */
#include <ui/QtModalUi.h>

#include <ui/ErrorBox.h>
#include <ui/RecoveryDialog.h>

#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>

#include <limits>

namespace {

// Each CR becomes one LF, so "a\rb" shows as two lines; a CR LF pair would show an empty line
// between them.
QString displayLines(QString text)
{
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// With the filter details hidden the dialog names a filter as it shows it:
// without the pattern list that Qt reads from its last parentheses.
int filterIndexOf(const QStringList &filters, const QString &selected)
{
    // For "Web pages (*.htm *.html)" the text before the last " (" is "Web pages", so the full and
    // the short form both match. A filter without " (" gives left(-1), which is the whole string.
    for (int i = 0; i < filters.size(); ++i) {
        const QString &filter = filters.at(i);
        if (filter == selected || filter.left(filter.lastIndexOf(QLatin1String(" ("))) == selected)
            return i;
    }
    // No match, or an empty list, counts as the first filter, so callers never have to handle -1.
    return 0;
}

// A dialog of a few fields in a form, with OK and Cancel.
class FormDialog : public QDialog {
public:
    FormDialog(QWidget *parent, const QString &title) : QDialog(parent)
    {
        setWindowTitle(title);
        m_form = new QFormLayout(this);
    }

    void addRow(const QString &label, QWidget *field) { m_form->addRow(label, field); }

    // Adds the button row on each call, so call it once, after the last addRow(). The fields
    // outlive exec(), and the caller can still read them afterwards.
    bool confirmed()
    {
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        m_form->addRow(buttons);
        return exec() == QDialog::Accepted;
    }

private:
    QFormLayout *m_form;
};

} // namespace

bool QtModalUi::askSaveChanges(QWidget *parent)
{
    return askQuestion(parent, QString::fromUtf16(kSaveChangesQuestion));
}

bool QtModalUi::askQuestion(QWidget *parent, const QString &question)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), displayLines(question),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::Yes);
    // Esc and the close box give the same false as the No button; the caller cannot tell them
    // apart.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// No is the default: a stray Enter never writes over another program's work.
bool QtModalUi::askAboutChangedFile(QWidget *parent, const QString &question)
{
    // The question is shown as given, without the CR conversion that askQuestion() does.
    QMessageBox box(QMessageBox::Warning, QString::fromUtf16(ErrorBox::kCaption), question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<FileDialogAnswer> QtModalUi::askFileName(QWidget *parent, const FileDialogRequest &request)
{
    QFileDialog dialog(parent, request.title);
    // Qt's own dialog everywhere: the same behaviour (extensions, overwrite
    // question) on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A symbolic link is returned under its own path, not that of the file it points to.
    dialog.setOption(QFileDialog::DontResolveSymlinks);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const bool save = request.mode == FileDialogRequest::Mode::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving must accept a name that does not exist yet; opening accepts one only when the request
    // does not insist on an existing file.
    dialog.setFileMode(save || !request.fileMustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(request.filters);

    auto suffixFor = [&request](int index) {
        // The request may have fewer suffixes than filters: a filter without one gives an empty
        // suffix, and nothing is added to the typed name.
        return index >= 0 && index < request.suffixes.size() ? request.suffixes.at(index) : QString();
    };
    // With three filters an index of 7 becomes 2 and -1 becomes 0. Without filters the upper bound
    // would be -1, so qMax keeps the range at 0 to 0.
    const int initialFilter = qBound(0, request.filterIndex, qMax(0, int(request.filters.size()) - 1));
    if (!request.filters.isEmpty())
        dialog.selectNameFilter(request.filters.at(initialFilter));
    // The signal below is connected only after the first filter is selected, so that filter's
    // suffix is set here.
    dialog.setDefaultSuffix(suffixFor(initialFilter));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString &filter) {
        dialog.setDefaultSuffix(suffixFor(filterIndexOf(request.filters, filter)));
    });

    // A file name wins over a folder. A relative name is resolved against the current directory,
    // and the dialog goes to its folder before the bare name is selected there.
    if (!request.initialName.isEmpty()) {
        const QFileInfo info(request.initialName);
        dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    } else if (!request.initialFolder.isEmpty()) {
        dialog.setDirectory(request.initialFolder);
    }

    // An empty selection counts as Cancel, so constFirst() below has an element to return.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return FileDialogAnswer{dialog.selectedFiles().constFirst(),
                            filterIndexOf(request.filters, dialog.selectedNameFilter())};
}

void QtModalUi::showError(QWidget *parent, const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QString::fromUtf16(ErrorBox::kCaption), message, QMessageBox::Ok, parent);
    box.exec();
}

std::optional<int> QtModalUi::askLineNumber(QWidget *parent, int current)
{
    // A number past the last line is taken as the last line.
    bool ok = false;
    // On Cancel getInt() still returns a number, so only ok tells the two cases apart.
    const int line = QInputDialog::getInt(parent, QStringLiteral("Go to Line"), QStringLiteral("Line number:"), current,
                                          1, std::numeric_limits<int>::max(), 1, &ok);
    if (!ok)
        return std::nullopt;
    return line;
}

RecoveryAnswer QtModalUi::askRecovery(QWidget *parent, const QList<RecoveryOffer> &offers)
{
    RecoveryDialog dialog(offers, parent);
    // The result of exec() is not needed: answer() keeps its default unless the user made a
    // choice.
    dialog.exec();
    return dialog.answer();
}

std::optional<TableSize> QtModalUi::askTableSize(QWidget *parent)
{
    FormDialog dialog(parent, QStringLiteral("Table"));
    const auto spinBox = [&dialog](const char *name, int value) {
        auto *box = new QSpinBox(&dialog);
        box->setObjectName(QLatin1StringView(name));
        // The range comes first: a new spin box allows 0 to 99, and setValue() clamps to the range
        // in force.
        box->setRange(1, 100);
        box->setValue(value);
        return box;
    };
    QSpinBox *rows = spinBox("Rows", 2);
    QSpinBox *columns = spinBox("Columns", 2);
    dialog.addRow(QStringLiteral("&Rows:"), rows);
    dialog.addRow(QStringLiteral("&Columns:"), columns);
    // With the 2 selected, typing 5 gives 5 rows rather than adding a digit to it.
    rows->selectAll();
    if (!dialog.confirmed())
        return std::nullopt;
    return TableSize{rows->value(), columns->value()};
}

std::optional<QString> QtModalUi::askTag(QWidget *parent, const QStringList &names)
{
    FormDialog dialog(parent, QStringLiteral("Wrap Selection in Tag"));
    auto *tag = new QLineEdit(&dialog);
    tag->setObjectName(QStringLiteral("Tag"));
    // The names are only suggestions: any text can be entered and is returned as typed, unchecked.
    auto *completer = new QCompleter(names, tag);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    tag->setCompleter(completer);
    dialog.addRow(QStringLiteral("&Tag:"), tag);
    if (!dialog.confirmed())
        return std::nullopt;
    return tag->text();
}
