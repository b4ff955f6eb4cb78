/*
 * Puts the ModalUi questions on screen; a call blocks until the user has answered, and the object
 * itself holds no state of its own.
 */
#pragma once

#include <ui/ModalUi.h>

// The modal questions as real Qt dialogs.
class QtModalUi : public ModalUi {
public:
    bool askSaveChanges(QWidget *parent) override;
    bool askQuestion(QWidget *parent, const QString &question) override;
    bool askAboutChangedFile(QWidget *parent, const QString &question) override;
    std::optional<FileDialogAnswer> askFileName(QWidget *parent, const FileDialogRequest &request) override;
    void showError(QWidget *parent, const QString &message) override;
    std::optional<int> askLineNumber(QWidget *parent, int current) override;
    RecoveryAnswer askRecovery(QWidget *parent, const QList<RecoveryOffer> &offers) override;
    std::optional<TableSize> askTableSize(QWidget *parent) override;
    // Empty on Cancel; an empty string means OK was pressed with nothing typed.
    std::optional<QString> askTag(QWidget *parent, const QStringList &names) override;
};
