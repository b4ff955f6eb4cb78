#include "HtmlMarks.h"

#include "HtmlColouring.h"
#include "ScintillaView.h"

#include <QTextDocument>
#include <QToolTip>

#include <utility>

namespace {

using Sci = QsciScintillaBase;

constexpr int matchIndicator = Sci::INDIC_CONTAINER;
constexpr int balanceIndicator = Sci::INDIC_CONTAINER + 1;
// The style sheets of style elements, in text colours the stretches carry.
constexpr int styleSheetIndicator = Sci::INDIC_CONTAINER + 2;
// The engine's SC_INDICFLAG_VALUEFORE: a stretch's value is its colour.
constexpr int valueIsColour = 1;
// Long enough that typing never waits for it.
constexpr int pauseMs = 300;

} // namespace

struct HtmlMarks::Reading {
    std::unique_ptr<Html::PageStructureReader> page;
    std::unique_ptr<Html::CodeBracketsReader> brackets;
};

HtmlMarks::HtmlMarks(ScintillaView &view)
    : QObject(&view)
    , m_view(view)
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(pauseMs);
    connect(&m_pause, &QTimer::timeout, this, &HtmlMarks::start);
    m_nextStretch.setSingleShot(true);
    m_nextStretch.setInterval(0);
    connect(&m_nextStretch, &QTimer::timeout, this, &HtmlMarks::readOn);
    // Sent before the engine changes its text, whoever changes it.
    connect(&m_view, &Sci::SCN_MODIFIED, this, [this](int, int type) {
        if (type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE))
            stopReading();
    });

    m_view.send(Sci::SCI_INDICSETSTYLE, matchIndicator, Sci::INDIC_STRAIGHTBOX);
    m_view.send(Sci::SCI_INDICSETALPHA, matchIndicator, 50);
    m_view.send(Sci::SCI_INDICSETOUTLINEALPHA, matchIndicator, 160);
    m_view.send(Sci::SCI_INDICSETUNDER, matchIndicator, 1);
    m_view.send(Sci::SCI_INDICSETSTYLE, balanceIndicator, Sci::INDIC_SQUIGGLE);
    m_view.send(Sci::SCI_INDICSETSTYLE, styleSheetIndicator, Sci::INDIC_TEXTFORE);
    m_view.send(Sci::SCI_INDICSETFLAGS, styleSheetIndicator, valueIsColour);
    m_view.send(Sci::SCI_SETMOUSEDWELLTIME, 400);
    connect(&m_view, &Sci::SCN_DWELLSTART, this, [this](int position, int x, int y) { showReason(position, x, y); });
    connect(&m_view, &Sci::SCN_DWELLEND, this, [] { QToolTip::hideText(); });
    connect(&m_view, &Sci::SCN_UPDATEUI, this, [this](int updated) {
        if (updated & Sci::SC_UPDATE_SELECTION)
            caretMoved();
    });
    connect(&m_view, &Sci::SCN_PAINTED, this, [this] {
        if (std::exchange(m_changeUnpainted, false) && m_pause.isActive())
            m_pause.start();
    });
}

HtmlMarks::~HtmlMarks() = default;

void HtmlMarks::setActive(bool on)
{
    m_active = on;
    stopReading();
    dropStructure();
    freeStale();
    if (on) {
        refreshColours();
        m_pause.start();
        return;
    }
    m_pause.stop();
    for (const int indicator : {matchIndicator, balanceIndicator, styleSheetIndicator}) {
        m_view.send(Sci::SCI_SETINDICATORCURRENT, indicator);
        m_view.send(Sci::SCI_INDICATORCLEARRANGE, 0, m_view.send(Sci::SCI_GETLENGTH));
    }
    m_problems = Html::Problems();
}

void HtmlMarks::setLanguage(Editor::Language language)
{
    if (language == m_language)
        return;
    m_language = language;
    // The marks of what was open go with it.
    const bool active = m_active;
    setActive(false);
    setActive(active);
}

// The marks in colours legible on the current background. Setting a colour
// makes the engine measure every line again, so only a change is set.
void HtmlMarks::refreshColours()
{
    const QColor background = m_view.paper();
    const auto setColour = [this](int indicator, const QColor &colour) {
        const long engineColour = colour.red() | (colour.green() << 8) | (colour.blue() << 16);
        if (m_view.send(Sci::SCI_INDICGETFORE, indicator) != engineColour)
            m_view.send(Sci::SCI_INDICSETFORE, indicator, colour);
    };
    setColour(matchIndicator, HtmlColouring::legible(QColor(0x00, 0x60, 0xFF), background));
    setColour(balanceIndicator, HtmlColouring::legible(QColor(0xE0, 0x00, 0x00), background));
    if (m_structure)
        drawStyleSheets();
}

// Style sheets are coloured with the page, and plain when it is.
void HtmlMarks::drawStyleSheets()
{
    m_view.send(Sci::SCI_SETINDICATORCURRENT, styleSheetIndicator);
    m_view.send(Sci::SCI_INDICATORCLEARRANGE, 0, m_view.send(Sci::SCI_GETLENGTH));
    if (!m_view.colouring().isActive())
        return;
    const QColor background = m_view.paper();
    for (const Html::StyleSheetPart &part : m_structure->styleSheetParts()) {
        const QColor colour = HtmlColouring::styleSheetColour(part.kind, background);
        m_view.send(Sci::SCI_SETINDICATORVALUE,
                    colour.red() | colour.green() << 8 | colour.blue() << 16
                        | Sci::SC_INDICVALUEBIT);
        m_view.send(Sci::SCI_INDICATORFILLRANGE, part.range.start, part.range.length);
    }
}

void HtmlMarks::textChanged()
{
    if (!m_active)
        return;
    stopReading();
    dropStructure();
    // The match is worked out again with the rest.
    m_view.send(Sci::SCI_SETINDICATORCURRENT, matchIndicator);
    m_view.send(Sci::SCI_INDICATORCLEARRANGE, 0, m_view.send(Sci::SCI_GETLENGTH));
    // The pause counts again from the paint that shows the change: showing a
    // large page takes a while, and the marks' work would follow it at once.
    m_changeUnpainted = true;
    m_pause.start();
}

void HtmlMarks::caretMoved()
{
    if (!m_active)
        return;
    if (hasStructure())
        drawMatch();
    else if (!m_reading)
        m_pause.start();
}

// The structure is read from the engine's own UTF-8, so its offsets are
// engine positions.
void HtmlMarks::start()
{
    stopReading();
    freeStale();
    m_readingLength = m_view.send(Sci::SCI_GETLENGTH);
    m_readingBytes = m_view.contiguousText();
    const QByteArrayView text(m_readingBytes, m_readingLength);
    m_reading = std::make_unique<Reading>();
    if (m_language == Editor::Language::Html) {
        m_reading->page = std::make_unique<Html::PageStructureReader>(text);
    } else {
        const auto language = m_language == Editor::Language::Script ? Html::CodeBrackets::Script
                                                                      : Html::CodeBrackets::StyleSheet;
        m_reading->brackets = std::make_unique<Html::CodeBracketsReader>(text, language);
    }
    readOn();
}

void HtmlMarks::readOn()
{
    if (!m_reading)
        return;
    // Nothing but a change moves the buffer; should it move all the same,
    // the page is read again from where it is now.
    if (m_view.contiguousText() != m_readingBytes
        || m_view.send(Sci::SCI_GETLENGTH) != m_readingLength) {
        start();
        return;
    }
    const QDeadlineTimer deadline(m_stretch);
    if (!(m_reading->page ? m_reading->page->readUntil(deadline) : m_reading->brackets->readUntil(deadline))) {
        m_nextStretch.start();
        return;
    }
    const std::unique_ptr<Reading> reading = std::move(m_reading);
    stopReading();
    freeStale();
    if (reading->page)
        take(reading->page->take());
    else
        take(reading->brackets->take());
}

void HtmlMarks::stopReading()
{
    if (m_reading)
        m_staleReading = std::move(m_reading);
    m_nextStretch.stop();
}

void HtmlMarks::dropStructure()
{
    if (m_structure)
        m_staleStructure = std::move(m_structure);
    if (m_brackets)
        m_staleBrackets = std::move(m_brackets);
    m_structure.reset();
    m_brackets.reset();
}

void HtmlMarks::freeStale()
{
    m_staleReading.reset();
    m_staleStructure.reset();
    m_staleBrackets.reset();
}

void HtmlMarks::take(Html::PageStructure structure)
{
    if (!m_active)
        return;
    m_structure = std::move(structure);
    refreshColours();
    m_view.send(Sci::SCI_SETINDICATORCURRENT, balanceIndicator);
    m_view.send(Sci::SCI_INDICATORCLEARRANGE, 0, m_view.send(Sci::SCI_GETLENGTH));
    // Kept for the reasons, which are asked for after the text changes too.
    m_problems = m_structure->problems();
    for (qsizetype i = 0; i < m_problems.size(); ++i) {
        // The reason is found again from the value the stretch carries.
        m_view.send(Sci::SCI_SETINDICATORVALUE, i + 1);
        const Html::Range range = m_problems[i].range;
        m_view.send(Sci::SCI_INDICATORFILLRANGE, range.start, range.length);
    }
    drawMatch();
    Q_EMIT updated();
}

void HtmlMarks::take(Html::CodeBrackets brackets)
{
    if (!m_active)
        return;
    m_brackets = std::move(brackets);
    refreshColours();
    drawMatch();
    Q_EMIT updated();
}

void HtmlMarks::drawMatch()
{
    m_view.send(Sci::SCI_SETINDICATORCURRENT, matchIndicator);
    m_view.send(Sci::SCI_INDICATORCLEARRANGE, 0, m_view.send(Sci::SCI_GETLENGTH));
    if (m_view.send(Sci::SCI_GETSELECTIONEMPTY) == 0)
        return;
    const auto caret = static_cast<int>(m_view.send(Sci::SCI_GETCURRENTPOS));
    const std::optional<Html::Match> match = m_structure ? m_structure->matchAt(caret) : m_brackets->matchAt(caret);
    if (!match)
        return;
    m_view.send(Sci::SCI_SETINDICATORVALUE, 1);
    for (const Html::Range &range : {match->here, match->partner})
        m_view.send(Sci::SCI_INDICATORFILLRANGE, range.start, range.length);
}

void HtmlMarks::showReason(long position, int x, int y)
{
    if (position < 0)
        return;
    const long value = m_view.send(Sci::SCI_INDICATORVALUEAT, balanceIndicator, position);
    if (value <= 0 || value > m_problems.size())
        return;
    // A tool tip that looks like rich text is shown as rich text, and the
    // reason quotes the page's tags: given as rich text, it shows them.
    QToolTip::showText(m_view.viewport()->mapToGlobal(QPoint(x, y)),
                       Qt::convertFromPlainText(m_problems.reason(m_problems[value - 1]), Qt::WhiteSpaceNormal),
                       m_view.viewport());
}

QList<HtmlMarks::Drawn> HtmlMarks::drawn(int indicator) const
{
    QList<Drawn> marks;
    const long length = m_view.send(Sci::SCI_GETLENGTH);
    long pos = 0;
    while (pos < length) {
        const long value = m_view.send(Sci::SCI_INDICATORVALUEAT, indicator, pos);
        const long end = m_view.send(Sci::SCI_INDICATOREND, indicator, pos);
        if (end <= pos)
            break;
        if (value > 0) {
            const QString reason = indicator == balanceIndicator && value <= m_problems.size()
                ? m_problems.reason(m_problems[value - 1])
                : QString();
            marks.append(Drawn{pos, end, reason});
        }
        pos = end;
    }
    return marks;
}

QList<HtmlMarks::Drawn> HtmlMarks::balanceMarks() const
{
    return drawn(balanceIndicator);
}

QList<HtmlMarks::Drawn> HtmlMarks::matchMarks() const
{
    return drawn(matchIndicator);
}

QList<HtmlMarks::Drawn> HtmlMarks::styleSheetMarks() const
{
    QList<Drawn> marks = drawn(styleSheetIndicator);
    for (Drawn &mark : marks) {
        const long value = m_view.send(Sci::SCI_INDICATORVALUEAT, styleSheetIndicator, mark.start);
        mark.reason = QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                             static_cast<int>((value >> 16) & 0xFF)).name();
    }
    return marks;
}
