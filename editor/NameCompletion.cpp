#include "NameCompletion.h"

#include "CompletionPopup.h"
#include "ScintillaView.h"

#include <QDeadlineTimer>
#include <QEvent>
#include <QKeyEvent>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

using Sci = QsciScintillaBase;
using Context = Html::CompletionContext;

// The most of the page a key reads to learn what is being typed. Further
// from the last place known (just after a large page is loaded), the list
// waits for the places to be found in idle time rather than hold up the key.
constexpr long mostRead = 1 << 20;
// The places are read a moment after typing stops, a few milliseconds at a
// time, in pieces that grow where they hold no place.
constexpr int readPlacesAfterMs = 400;
constexpr int readingStretchMs = 3;
constexpr long firstChunk = 256 * 1024;

} // namespace

NameCompletion::NameCompletion(ScintillaView &view)
    : QObject(&view)
    , m_view(view)
    , m_popup(new CompletionPopup(&view))
    , m_readingChunk(firstChunk)
{
    m_popup->hide();
    connect(m_popup, &CompletionPopup::picked, this, [this](const QString &name) {
        m_view.batched([&] { complete(name); });
    });
    m_readPlaces.setSingleShot(true);
    connect(&m_readPlaces, &QTimer::timeout, this, &NameCompletion::readPlacesOn);
    // Sent before the engine changes its text, whoever changes it.
    connect(&m_view, &Sci::SCN_MODIFIED, this,
            [this](int position, int type, const char *, int length) { textChanging(type, position, length); });
    connect(&m_view, &Sci::SCN_UPDATEUI, this, [this](int updated) {
        if (updated & (Sci::SC_UPDATE_SELECTION | Sci::SC_UPDATE_V_SCROLL | Sci::SC_UPDATE_H_SCROLL))
            caretMoved();
    });
    connect(&m_view, &Sci::SCN_FOCUSOUT, this, &NameCompletion::close);
}

NameCompletion::~NameCompletion() = default;

void NameCompletion::setActive(bool on)
{
    m_active = on;
    close();
    m_places.clear();
    m_quote = m_valueStart = -1;
    if (on)
        m_readPlaces.start(readPlacesAfterMs);
    else
        m_readPlaces.stop();
}

bool NameCompletion::isOpen() const
{
    return m_popup->isVisible();
}

QStringList NameCompletion::listed() const
{
    QStringList names;
    if (!isOpen())
        return names;
    for (int i = 0; i < m_popup->topLevelItemCount(); ++i)
        names.append(m_popup->topLevelItem(i)->text(0));
    return names;
}

QString NameCompletion::highlighted() const
{
    return isOpen() ? m_popup->highlightedName() : QString();
}

bool NameCompletion::take(const QKeyEvent &key)
{
    if (!m_active)
        return false;
    const long caret = m_view.send(Sci::SCI_GETCURRENTPOS);
    const bool nothingSelected = m_view.send(Sci::SCI_GETSELECTIONEMPTY) != 0;
    const auto modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (key.key() == Qt::Key_Space && modifiers == Qt::ControlModifier) {
        openByHand();
        return true;
    }
    if (m_quote >= 0 && key.text() == u"\""_s && caret == m_quote && nothingSelected
        && m_view.send(Sci::SCI_GETCHARAT, m_quote) == '"') {
        close();
        m_view.send(Sci::SCI_GOTOPOS, m_quote + 1);
        m_quote = m_valueStart = -1;
        return true;
    }
    if (isOpen() && modifiers == Qt::NoModifier) {
        switch (key.key()) {
        case Qt::Key_Up:
            m_popup->moveHighlight(-1);
            return true;
        case Qt::Key_Down:
            m_popup->moveHighlight(1);
            return true;
        case Qt::Key_PageUp:
            m_popup->moveHighlight(-m_popup->rowsShown());
            return true;
        case Qt::Key_PageDown:
            m_popup->moveHighlight(m_popup->rowsShown());
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
            complete(m_popup->highlightedName());
            return true;
        case Qt::Key_Escape:
            // Closed, and handled as usual.
            close();
            break;
        default:
            break;
        }
    }
    m_inKey = true;
    m_lengthBeforeKey = m_view.send(Sci::SCI_GETLENGTH);
    return false;
}

void NameCompletion::keyHandled(const QKeyEvent &key)
{
    m_inKey = false;
    if (!m_active)
        return;
    forgetQuoteLeft();
    const QString text = key.text();
    const bool typed = text.size() == 1 && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (isOpen()) {
        const long caret = m_view.send(Sci::SCI_GETCURRENTPOS);
        if (caret == m_caret)
            return;
        // A key that only moved the caret leaves the name.
        if (m_view.send(Sci::SCI_GETLENGTH) == m_lengthBeforeKey) {
            close();
            return;
        }
        // The same name, grown or shrunk; taken back to nothing, the list
        // goes with the letters that opened it.
        const Context context = contextAtCaret();
        if (context.kind == m_context.kind && context.nameStart == m_context.nameStart
            && (!context.typed.isEmpty() || m_context.typed.isEmpty())) {
            show(context);
            return;
        }
        close();
    }
    if (m_asTyped && typed && mayOpenAsTyped(text[0])) {
        const Context context = contextAtCaret();
        if (Html::opensAsTyped(context, text[0]))
            show(context);
    }
}

// Only a space, or a letter after "<", "&" or a space, can start a name:
// other keys read nothing of the page.
bool NameCompletion::mayOpenAsTyped(QChar typed) const
{
    if (typed == u' ')
        return true;
    if (!typed.isLetter() || typed.unicode() > 0x7F)
        return false;
    const long caret = m_view.send(Sci::SCI_GETCURRENTPOS);
    if (caret < 2)
        return false;
    const auto before = static_cast<char>(m_view.send(Sci::SCI_GETCHARAT, caret - 2));
    return before == '<' || before == '&' || before == ' ' || before == '\t' || before == '\n' || before == '\r';
}

void NameCompletion::openByHand()
{
    const Context context = contextAtCaret();
    if (context.kind != Context::Nothing)
        show(context);
}

void NameCompletion::show(const Context &context)
{
    const QList<Html::CompletionEntry> entries = Html::completionEntries(context);
    if (entries.isEmpty()) {
        close();
        return;
    }
    m_context = context;
    m_caret = m_view.send(Sci::SCI_GETCURRENTPOS);
    // Under the name, from the "<" or "&" before an element or a reference.
    const long from = std::max<long>(0, context.kind == Context::AttributeName ? context.nameStart : context.nameStart - 1);
    const int x = static_cast<int>(m_view.send(Sci::SCI_POINTXFROMPOSITION, 0, from));
    const int y = static_cast<int>(m_view.send(Sci::SCI_POINTYFROMPOSITION, 0, from));
    const int height = static_cast<int>(m_view.send(Sci::SCI_TEXTHEIGHT, m_view.send(Sci::SCI_LINEFROMPOSITION, from)));
    const QPoint topLeft = m_view.viewport()->mapToGlobal(QPoint(x, y));
    m_popup->showEntries(entries, QRect(topLeft, QSize(1, height)));
    // The window moved or left behind, the list would stand where the name was.
    m_view.window()->installEventFilter(this);
}

bool NameCompletion::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
        close();
        watched->removeEventFilter(this);
        break;
    default:
        break;
    }
    return false;
}

void NameCompletion::close()
{
    m_popup->hide();
    m_caret = -1;
}

// Written in one undo step of its own, the caret where the rest goes.
void NameCompletion::complete(const QString &name)
{
    const long caret = m_view.send(Sci::SCI_GETCURRENTPOS);
    const long length = m_view.send(Sci::SCI_GETLENGTH);
    const long next = caret < length ? m_view.send(Sci::SCI_GETCHARAT, caret) & 0xFF : 0;
    const QChar following = next > 0 && next < 0x80 ? QChar(static_cast<char16_t>(next)) : QChar();
    const Html::CompletionText completion = Html::completionText(m_context, name, following);
    const long start = m_context.nameStart;
    close();
    if (completion.text.isEmpty())
        return;
    const QByteArray bytes = completion.text.toUtf8();
    m_view.send(Sci::SCI_BEGINUNDOACTION);
    m_view.send(Sci::SCI_SETTARGETRANGE, start, caret);
    m_view.send(Sci::SCI_REPLACETARGET, bytes.size(), bytes.constData());
    m_view.send(Sci::SCI_GOTOPOS, start + completion.caret);
    m_view.send(Sci::SCI_ENDUNDOACTION);
    if (m_context.kind == Context::AttributeName && completion.text.endsWith(u"\"\""_s)) {
        m_valueStart = start + completion.caret;
        m_quote = m_valueStart;
    }
}

Context NameCompletion::contextAtCaret()
{
    const long caret = m_view.send(Sci::SCI_GETCURRENTPOS);
    const auto after = std::upper_bound(m_places.begin(), m_places.end(), caret);
    const long from = after == m_places.begin() ? 0 : *(after - 1);
    if (caret - from > mostRead)
        return {};
    const auto *bytes = reinterpret_cast<const char *>(m_view.send(Sci::SCI_GETRANGEPOINTER, from, caret - from));
    QList<int> found;
    const auto length = static_cast<int>(caret - from);
    Context context = Html::completionContext(QByteArrayView(bytes, length), length, 0, &found);
    std::vector<long> places;
    for (const int place : std::as_const(found))
        places.push_back(from + place);
    m_places.insert(after, places.begin(), places.end());
    context.nameStart += static_cast<int>(from);
    return context;
}

void NameCompletion::textChanging(int type, long position, long length)
{
    if (!(type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE)))
        return;
    // The places after a change no longer hold.
    while (!m_places.empty() && m_places.back() > position)
        m_places.pop_back();
    if (m_active) {
        m_readingChunk = firstChunk;
        m_readPlaces.start(readPlacesAfterMs);
    }
    if (!m_inKey)
        close();
    if (m_quote < 0)
        return;
    // The quote moves with the text typed into the value before it; any
    // other change of its value or of the quote forgets it.
    const bool inserting = type & Sci::SC_MOD_BEFOREINSERT;
    if (position + (inserting ? 0 : length) <= m_valueStart) {
        const long moved = inserting ? length : -length;
        m_valueStart += moved;
        m_quote += moved;
    } else if (inserting && position <= m_quote) {
        m_quote += length;
    } else if (!inserting && position >= m_valueStart && position + length <= m_quote) {
        m_quote -= length;
    } else if (position <= m_quote) {
        m_quote = m_valueStart = -1;
    }
}

// A caret moved off the name, a click or a scroll closes the list.
void NameCompletion::caretMoved()
{
    if (isOpen() && m_view.send(Sci::SCI_GETCURRENTPOS) != m_caret)
        close();
    forgetQuoteLeft();
}

// The caret moved out of the value: its quote is typed as any other.
void NameCompletion::forgetQuoteLeft()
{
    const long caret = m_view.send(Sci::SCI_GETCURRENTPOS);
    if (m_quote >= 0 && (caret < m_valueStart || caret > m_quote))
        m_quote = m_valueStart = -1;
}

// On from the last place to the end of the page, a stretch at a time.
void NameCompletion::readPlacesOn()
{
    if (!m_active)
        return;
    const QDeadlineTimer deadline(readingStretchMs);
    const long length = m_view.send(Sci::SCI_GETLENGTH);
    for (;;) {
        const long from = m_places.empty() ? 0 : m_places.back();
        const long size = std::min(m_readingChunk, length - from);
        if (size < Html::completionReadingSpacing)
            return;
        const auto *bytes = reinterpret_cast<const char *>(m_view.send(Sci::SCI_GETRANGEPOINTER, from, size));
        QList<int> found;
        Html::completionContext(QByteArrayView(bytes, size), static_cast<int>(size), 0, &found);
        if (found.isEmpty()) {
            if (from + size >= length)
                return;
            m_readingChunk *= 2;
        } else {
            for (const int place : std::as_const(found))
                m_places.push_back(from + place);
            m_readingChunk = firstChunk;
        }
        if (deadline.hasExpired()) {
            m_readPlaces.start(0);
            return;
        }
    }
}
