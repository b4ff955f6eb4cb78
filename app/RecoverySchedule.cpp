/*
 * Decides when a modified page is due for its recovery file, and writes it. A change restarts a
 * single-shot timer, whose timeout emits due(); the text is not held here, so the receiver has to
 * pass it to write().
 */
#include "RecoverySchedule.h"

#include <core/RecoveryStore.h>

#include <QTimer>

RecoverySchedule::RecoverySchedule(RecoveryTimings timings, QObject *parent)
    : QObject(parent)
    , m_timings(timings)
    , m_store(std::make_unique<RecoveryStore>())
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("RecoverySchedule"));
    m_timer->setObjectName(QStringLiteral("RecoveryTimer"));
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &RecoverySchedule::due);
}

RecoverySchedule::~RecoverySchedule() = default;

void RecoverySchedule::pageChanged()
{
    // With the default 1500 and 2000 ms, a change 400 ms after the first restarts the timer, which
    // then fires at 1900; one at 600 leaves it running, as a restart would end at 2100.
    if (!m_timer->isActive())
        m_pending.start();
    else if (std::chrono::milliseconds(m_pending.elapsed()) > m_timings.longestWait - m_timings.pause)
        return;
    m_timer->start(m_timings.pause);
}

void RecoverySchedule::discard()
{
    m_timer->stop();
    m_store->remove();
}

void RecoverySchedule::write(const QString &page, TextCodec::Encoding encoding, const FileStamp &stamp,
                             const QList<QByteArrayView> &text)
{
    const bool written = m_store->write(page, encoding, text, stamp);
    // Told once while the writes fail, never with every change: typing goes
    // on undisturbed.
    if (!written && !m_failing)
        Q_EMIT writeFailed(m_store->folder());
    m_failing = !written;
}
