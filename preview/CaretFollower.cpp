/*
 * Turns edits, caret moves and finished renders into outline() calls on the preview. They all end
 * in follow(), which first brings the map up to date with the text. One single-shot timer serves
 * both the typing pause and the limit on caret moves.
 */
#include <preview/CaretFollower.h>

#include <algorithm>

CaretFollower::CaretFollower(Page page, int pauseMs, QObject *parent)
    : QObject(parent), m_page(std::move(page)), m_pauseMs(pauseMs)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { follow(); });
}

void CaretFollower::shown(const LivePreview::Elements &elements)
{
    Html::ElementTree shown;
    for (qsizetype i = 0; i < elements.names.size(); ++i)
        shown.append(elements.names[i], elements.parents[i]);
    if (shown.isEmpty()) {
        forget();
        return;
    }
    m_map.setShown(elements.text, shown);
    // The text may have changed while the page loaded.
    m_textChanged = true;
    m_timer.stop();
    follow();
}

void CaretFollower::forget()
{
    m_map.clear();
    m_timer.stop();
}

void CaretFollower::textEdited()
{
    m_textChanged = true;
    // Each edit restarts the timer, so the frame waits until typing pauses.
    if (m_enabled && !m_map.isEmpty())
        m_timer.start(m_pauseMs);
}

void CaretFollower::caretMoved()
{
    // A running timer already leads to follow(), which reads the caret only then; restarting it
    // could cut a typing pause short.
    if (!m_enabled || m_map.isEmpty() || m_timer.isActive())
        return;
    // Followed 100 ms ago, it waits 150 ms more; after 400 ms, or with none yet, it waits 0.
    const qint64 since = m_sinceFollowed.isValid() ? m_sinceFollowed.elapsed() : kIntervalMs;
    m_timer.start(static_cast<int>(std::max<qint64>(0, kIntervalMs - since)));
}

void CaretFollower::setEnabled(bool on)
{
    m_enabled = on;
    m_timer.stop();
    if (on)
        follow();
    else if (m_preview)
        m_preview->outline(-1);
}

std::optional<Html::Range> CaretFollower::tagNameOf(int element)
{
    update();
    return m_map.nameOf(element);
}

void CaretFollower::update()
{
    if (m_textChanged && !m_map.isEmpty())
        m_map.setCurrentText(m_page.text(), m_page.caret());
    m_textChanged = false;
}

void CaretFollower::follow()
{
    if (!m_enabled || !m_preview || !m_preview->isVisible() || m_map.isEmpty())
        return;
    update();
    m_preview->outline(m_map.shownElementAt(m_page.caret()));
    m_sinceFollowed.start();
}
