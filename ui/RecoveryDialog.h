#pragma once

#include <ui/ModalUi.h>

#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;
class QTreeWidget;

// The question at start-up when pages were left unsaved by a program that
// ended without saving them: which one to recover, which to discard, or all
// of them later. The list shows each page, when its recovery file was
// written and how large it is, and for a recovery file that cannot be
// recovered as it is, why: such a one can only be discarded or kept.
class RecoveryDialog : public QDialog {
    Q_OBJECT

public:
    explicit RecoveryDialog(const QList<RecoveryOffer> &offers, QWidget *parent = nullptr);

    // Later until the user chose otherwise.
    RecoveryAnswer answer() const { return m_answer; }

private:
    void buildControls(const QList<RecoveryOffer> &offers);
    void wire();
    void choose(RecoveryAnswer::Action action);
    int currentIndex() const;

    QLabel *RecoveryLabel = nullptr;
    QTreeWidget *RecoveryList = nullptr;
    QPushButton *RecoverButton = nullptr;
    QPushButton *DiscardButton = nullptr;
    QPushButton *LaterButton = nullptr;
    RecoveryAnswer m_answer;
    QList<bool> m_recoverable;  // by row
};
