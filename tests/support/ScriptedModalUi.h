#pragma once

#include <ui/ModalUi.h>

#include <QList>
#include <QStringList>

#include <deque>
#include <functional>

// Answers the program's modal questions from a script and records what was
// asked, so tests drive the document commands without a display.
class ScriptedModalUi : public ModalUi {
public:
    ScriptedModalUi() { setModalUi(this); }
    // A question nobody scripted fails the running test.
    ~ScriptedModalUi() override;

    // Queued answers, taken in order. A question with no answer queued is
    // answered No or Cancel and recorded in unexpected.
    std::deque<bool> saveChangesAnswers;
    std::deque<bool> questionAnswers;
    std::deque<bool> changedFileAnswers;
    std::deque<std::optional<FileDialogAnswer>> fileAnswers;
    std::deque<std::optional<int>> lineAnswers;
    std::deque<RecoveryAnswer> recoveryAnswers;
    // Runs while the recovery question is up: what another program does meanwhile.
    std::function<void()> whileRecoveryAsked;
    std::deque<std::optional<TableSize>> tableAnswers;
    std::deque<std::optional<QString>> tagAnswers;

    int saveChangesAsked = 0;
    QStringList questions;   // the other Yes/No questions, as asked
    QStringList changedFileQuestions;  // as asked
    QList<FileDialogRequest> fileRequests;
    QStringList errors;      // as the error box shows them
    QList<int> lineQuestions;  // the line each Go to Line question offered
    QList<QList<RecoveryOffer>> recoveryOffers;  // each recovery question's list
    int tableSizesAsked = 0;
    QList<QStringList> tagNamesOffered;  // the names each tag question offered
    QStringList unexpected;  // questions nobody scripted

    bool askSaveChanges(QWidget *parent) override;
    bool askQuestion(QWidget *parent, const QString &question) override;
    bool askAboutChangedFile(QWidget *parent, const QString &question) override;
    std::optional<FileDialogAnswer> askFileName(QWidget *parent, const FileDialogRequest &request) override;
    void showError(QWidget *parent, const QString &message) override;
    std::optional<int> askLineNumber(QWidget *parent, int current) override;
    RecoveryAnswer askRecovery(QWidget *parent, const QList<RecoveryOffer> &offers) override;
    std::optional<TableSize> askTableSize(QWidget *parent) override;
    std::optional<QString> askTag(QWidget *parent, const QStringList &names) override;

    // Convenience: a confirmed file dialog with the first filter.
    void answerFile(const QString &path, int filterIndex = 0) { fileAnswers.push_back(FileDialogAnswer{path, filterIndex}); }
    void cancelFile() { fileAnswers.push_back(std::nullopt); }
};
