/*
 * Replaces the modal dialogs with queued answers. Each question is first recorded, then takes the
 * front of its own queue; with nothing queued it is noted in unexpected and gets the refusing or
 * default answer, so the program runs on and the destructor fails the test. As each kind of
 * question has its own queue, the order between different kinds is not checked, only the order
 * within one.
 */
#include "ScriptedModalUi.h"

#include <QTest>

#include <utility>

ScriptedModalUi::~ScriptedModalUi()
{
    // Unregistered first, so no later question can reach a destroyed object.
    setModalUi(nullptr);
    // The failure is raised on destruction, so the object has to end while its test function is
    // still running.
    if (!unexpected.isEmpty())
        QTest::qFail(qPrintable(QStringLiteral("unscripted questions: ") + unexpected.join(QStringLiteral(", "))),
                     __FILE__, __LINE__);
}

namespace {

// The next queued answer; No, and the question recorded, when none is queued.
bool takeAnswer(std::deque<bool> &answers, QStringList &unexpected, const QString &question)
{
    if (answers.empty()) {
        unexpected << question;
        return false;
    }
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

} // namespace

bool ScriptedModalUi::askSaveChanges(QWidget *)
{
    // Counted before the answer is sought, so unscripted questions are included.
    ++saveChangesAsked;
    return takeAnswer(saveChangesAnswers, unexpected, QStringLiteral("save changes?"));
}

bool ScriptedModalUi::askAboutChangedFile(QWidget *, const QString &question)
{
    changedFileQuestions << question;
    // Its answers are apart from those of askQuestion(): one queued for the wrong kind stays
    // unused, and the question counts as unscripted.
    return takeAnswer(changedFileAnswers, unexpected, question);
}

bool ScriptedModalUi::askQuestion(QWidget *, const QString &question)
{
    questions << question;
    return takeAnswer(questionAnswers, unexpected, question);
}

std::optional<FileDialogAnswer> ScriptedModalUi::askFileName(QWidget *, const FileDialogRequest &request)
{
    fileRequests << request;
    // An empty queue and a queued nullopt both cancel the dialog, but only the empty queue is a
    // failure; the latter is what cancelFile() scripts.
    if (fileAnswers.empty()) {
        unexpected << QStringLiteral("file dialog: ") + request.title;
        return std::nullopt;
    }
    // Both parts are copied out before pop_front() destroys the queued element.
    const bool confirmed = fileAnswers.front().has_value();
    const FileDialogAnswer answer = fileAnswers.front().value_or(FileDialogAnswer{});
    fileAnswers.pop_front();
    if (!confirmed)
        return std::nullopt;
    return answer;
}

void ScriptedModalUi::showError(QWidget *, const QString &message)
{
    // A message needs no answer, so an error never fails the test by itself; tests have to check
    // this list.
    errors << message;
}

std::optional<int> ScriptedModalUi::askLineNumber(QWidget *, int current)
{
    lineQuestions << current;
    if (lineAnswers.empty()) {
        unexpected << QStringLiteral("go to line");
        return std::nullopt;
    }
    const std::optional<int> answer = lineAnswers.front();
    lineAnswers.pop_front();
    return answer;
}

RecoveryAnswer ScriptedModalUi::askRecovery(QWidget *, const QList<RecoveryOffer> &offers)
{
    recoveryOffers << offers;
    // The hook is cleared before it runs, so it fires for one question only and may set a
    // successor. It comes before the queue is looked at, so it can still queue the answer to this
    // very question.
    if (whileRecoveryAsked)
        std::exchange(whileRecoveryAsked, nullptr)();
    if (recoveryAnswers.empty()) {
        unexpected << QStringLiteral("recovery");
        // A default-made answer stands in for the missing one.
        return {};
    }
    const RecoveryAnswer answer = recoveryAnswers.front();
    recoveryAnswers.pop_front();
    return answer;
}

std::optional<TableSize> ScriptedModalUi::askTableSize(QWidget *)
{
    ++tableSizesAsked;
    if (tableAnswers.empty()) {
        unexpected << QStringLiteral("table size");
        return std::nullopt;
    }
    // A queued nullopt is a scripted Cancel and is passed on without being noted as unexpected.
    const std::optional<TableSize> answer = tableAnswers.front();
    tableAnswers.pop_front();
    return answer;
}

std::optional<QString> ScriptedModalUi::askTag(QWidget *, const QStringList &names)
{
    // One list is added for each question, so its index is the number of the question.
    tagNamesOffered << names;
    if (tagAnswers.empty()) {
        unexpected << QStringLiteral("tag");
        return std::nullopt;
    }
    const std::optional<QString> answer = tagAnswers.front();
    tagAnswers.pop_front();
    return answer;
}
