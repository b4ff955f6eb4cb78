#include "MainStatusBar.h"

#include <controls/ElidingLabel.h>
#include <ui/DesignScale.h>

#include <QLabel>
#include <QTimer>

namespace {

constexpr int kHeight = 19;
constexpr int kNoteTime = 10000;  // how long a note stays beside the panels, in milliseconds
// The panels' widths; the last one takes the rest of the bar.
constexpr std::array<int, 3> kPanelWidths = {50, 70, 0};

} // namespace

MainStatusBar::MainStatusBar(QWidget *parent)
    : QStatusBar(parent)
{
    const DesignScale scale(parent->font());
    setObjectName(QStringLiteral("StatusBar1"));
    setFixedHeight(scale(kHeight));
    setSizeGripEnabled(true);
    static_assert(kPanelWidths.size() == kPanels);
    for (std::size_t panel = 0; panel < kPanels; ++panel) {
        // A long name is elided in the page's panel, never widening the window.
        auto *label = panel == std::size_t(Panel::FileName) ? new ElidingLabel(this) : new QLabel(this);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(panel));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        const int width = kPanelWidths[panel];
        // The position panel grows with a count too long for it, so no digit is cut off.
        if (panel == std::size_t(Panel::Position))
            label->setMinimumWidth(scale(width));
        else if (width > 0)
            label->setFixedWidth(scale(width));
        addWidget(label, width > 0 ? 0 : 1);
        m_panels[panel] = label;
    }
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("StatusNotice"));
    m_notice->hide();
    addPermanentWidget(m_notice);
    m_encoding = new QLabel(this);
    m_encoding->setObjectName(QStringLiteral("StatusEncoding"));
    addPermanentWidget(m_encoding);
    m_place = new QLabel(this);
    m_place->setObjectName(QStringLiteral("StatusPlace"));
    // Wide enough for the places of most pages, so that it does not jump
    // as the caret moves.
    m_place->setMinimumWidth(m_place->fontMetrics().horizontalAdvance(QStringLiteral("Ln 99999, Col 999")));
    addPermanentWidget(m_place);
}

void MainStatusBar::setPanelText(Panel panel, const QString &text)
{
    m_panels[static_cast<std::size_t>(panel)]->setText(text);
}

void MainStatusBar::showNotice(const QString &text)
{
    m_notice->setText(text);
    m_notice->setVisible(!text.isEmpty());
}

void MainStatusBar::showEncoding(const QString &text)
{
    m_encoding->setText(text);
}

void MainStatusBar::showPlace(int line, int column)
{
    m_place->setText(QStringLiteral("Ln %1, Col %2").arg(line).arg(column));
}

void MainStatusBar::showNote(const QString &name, const QString &text)
{
    auto *note = findChild<QLabel *>(name);
    if (!note) {
        note = new ElidingLabel(this);
        note->setObjectName(name);
        addPermanentWidget(note);
    }
    note->setText(text);
    note->show();
    QTimer::singleShot(kNoteTime, note, [note, text] {
        if (note->text() == text)
            note->hide();
    });
}
