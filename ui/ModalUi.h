#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// What a file dialog is asked to show.
struct FileDialogRequest {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QString title;
    QStringList filters;       // "Label (*.a *.b)" in Qt's notation, in order
    int filterIndex = 0;       // the filter selected when the dialog opens
    QString initialName;       // full path or empty
    QString initialFolder;     // used when initialName is empty
    QStringList suffixes;      // per filter, without dot: what a name typed without one gets
    bool fileMustExist = false;
};

// What the user confirmed in a file dialog.
struct FileDialogAnswer {
    QString fileName;          // absolute path as confirmed
    int filterIndex = 0;
};

// A page a recovery file can give back, as the recovery question lists it,
// or a recovery file that cannot be recovered as it is, listed to be
// discarded.
struct RecoveryOffer {
    QString page;       // the page's name, empty for a page that had none or a file that does not say
    QDateTime written;
    qint64 size = 0;    // bytes
    QString problem;    // why it cannot be recovered ("its encoding, KOI8-R, is not one Pennix knows"), or empty
    QString file;       // the recovery file itself
};

// What the user chose for the recovery files: one of them given back or
// discarded (by its place in the list), or all of them kept for later.
struct RecoveryAnswer {
    enum class Action { Recover, Discard, Later };
    Action action = Action::Later;
    int index = -1;
};

// Insert > Table: how many rows and columns.
struct TableSize {
    int rows = 0;
    int columns = 0;
};

// Every modal question the program asks goes through this interface, so that
// tests can answer them without a display.
class ModalUi {
public:
    virtual ~ModalUi() = default;

    // The "Your page has been modified" question: true for Yes.
    virtual bool askSaveChanges(QWidget *parent) = 0;
    // Any other question with the answers Yes and No: true for Yes.
    virtual bool askQuestion(QWidget *parent, const QString &question) = 0;
    // A question about the page's file, which another program changed (see
    // changedFileQuestion): true for Yes.
    virtual bool askAboutChangedFile(QWidget *parent, const QString &question) = 0;
    // A file dialog; nothing when the user cancels it.
    virtual std::optional<FileDialogAnswer> askFileName(QWidget *parent, const FileDialogRequest &request) = 0;
    // The application's error box; the message is shown as given.
    virtual void showError(QWidget *parent, const QString &message) = 0;
    // Go to Line: the line number asked for, from 1; nothing when cancelled.
    virtual std::optional<int> askLineNumber(QWidget *parent, int current) = 0;
    // The pages recovery files can give back, newest first.
    virtual RecoveryAnswer askRecovery(QWidget *parent, const QList<RecoveryOffer> &offers) = 0;
    // Insert > Table: the rows and columns asked for; nothing when cancelled.
    virtual std::optional<TableSize> askTableSize(QWidget *parent) = 0;
    // Wrap Selection in Tag: the tag typed (a name, perhaps with attributes),
    // the names offered as it is typed; nothing when cancelled.
    virtual std::optional<QString> askTag(QWidget *parent, const QStringList &names) = 0;
};

// The interface in force: the real Qt dialogs unless a test installed its own.
ModalUi &modalUi();
// Installs a replacement (nullptr restores the real dialogs). Not owned.
void setModalUi(ModalUi *ui);

// What the program may do with a file another program changed: Save writes
// over it, an unmodified page reads it again.
enum class ChangedFileAction { Overwrite, Reload };
// "<file> has been changed by another program. Overwrite it?" (or "Reload it?").
QString changedFileQuestion(const QString &path, ChangedFileAction action);

// The text of the modified prompt; "\r" breaks it into two lines.
inline constexpr char16_t kSaveChangesQuestion[] = u"Your page has been modified.\rSave Changes ?";
