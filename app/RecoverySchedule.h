#pragma once

#include <core/FileStamp.h>
#include <core/TextCodec.h>

#include <QByteArrayView>
#include <QElapsedTimer>
#include <QList>
#include <QObject>

#include <chrono>
#include <memory>

class QTimer;
class RecoveryStore;

// How soon a modified page is kept in its recovery file.
struct RecoveryTimings {
    // This long after the last change...
    std::chrono::milliseconds pause{1500};
    // ...and at the latest this long after the first change the file does
    // not hold, so a page typed into without a pause is kept all the same.
    std::chrono::milliseconds longestWait{2000};
};

// The modified page's recovery file: when it is due, writing it, and the
// store of recovery files it is kept in. A run of failed writes is told once.
class RecoverySchedule : public QObject {
    Q_OBJECT

public:
    explicit RecoverySchedule(RecoveryTimings timings, QObject *parent = nullptr);
    ~RecoverySchedule() override;

    RecoveryStore &store() { return *m_store; }

    // Runs with every change of the page: it only moves the timer on.
    void pageChanged();
    // The page saved or its changes given up: no write is due, and the file goes.
    void discard();
    // Writes the page as the recovery file, with the stamp of the page's
    // file as the page last read or wrote it.
    void write(const QString &page, TextCodec::Encoding encoding, const FileStamp &stamp,
               const QList<QByteArrayView> &text);

Q_SIGNALS:
    // The page is to be written now.
    void due();
    // The first write of a run that fails; the folder is the store's.
    void writeFailed(const QString &folder);

private:
    RecoveryTimings m_timings;
    std::unique_ptr<RecoveryStore> m_store;
    QTimer *m_timer;
    QElapsedTimer m_pending;  // since the first change the recovery file does not hold yet
    bool m_failing = false;   // the last write failed, and that was told
};
