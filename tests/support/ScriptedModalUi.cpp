#include "ScriptedModalUi.h"

#include <QTest>

ScriptedModalUi::~ScriptedModalUi()
{
    setModalUi(nullptr);
    if (!unexpected.isEmpty())
        QTest::qFail(qPrintable(QStringLiteral("unscripted questions: ") + unexpected.join(QStringLiteral(", "))),
                     __FILE__, __LINE__);
}

bool ScriptedModalUi::askSaveChanges(QWidget *)
{
    ++saveChangesAsked;
    if (saveChangesAnswers.empty()) {
        unexpected << QStringLiteral("save changes?");
        return false;
    }
    const bool answer = saveChangesAnswers.front();
    saveChangesAnswers.pop_front();
    return answer;
}

bool ScriptedModalUi::askAboutChangedFile(QWidget *, const QString &question)
{
    changedFileQuestions << question;
    if (changedFileAnswers.empty()) {
        unexpected << question;
        return false;
    }
    const bool answer = changedFileAnswers.front();
    changedFileAnswers.pop_front();
    return answer;
}

bool ScriptedModalUi::askQuestion(QWidget *, const QString &question)
{
    questions << question;
    if (questionAnswers.empty()) {
        unexpected << question;
        return false;
    }
    const bool answer = questionAnswers.front();
    questionAnswers.pop_front();
    return answer;
}

std::optional<FileDialogAnswer> ScriptedModalUi::askFileName(QWidget *, const FileDialogRequest &request)
{
    fileRequests << request;
    if (fileAnswers.empty()) {
        unexpected << QStringLiteral("file dialog: ") + request.title;
        return std::nullopt;
    }
    const bool confirmed = fileAnswers.front().has_value();
    const FileDialogAnswer answer = fileAnswers.front().value_or(FileDialogAnswer{});
    fileAnswers.pop_front();
    if (!confirmed)
        return std::nullopt;
    return answer;
}

void ScriptedModalUi::showError(QWidget *, const QString &message)
{
    errors << message;
}

void ScriptedModalUi::showMessage(QWidget *, const QString &message)
{
    messages << message;
}
