#pragma once

#include <QStatusBar>

#include <array>

class QLabel;

// The main window's status bar: three panels, left to right the line count
// and caret offset, "Modified", and the page's name; beside them a failure
// that repeats quietly, the page's encoding, the caret's line and column,
// and notes that go after a while.
class MainStatusBar : public QStatusBar {
    Q_OBJECT

public:
    enum class Panel {
        Position,  // line count and caret offset: "12:345"
        State,     // "Modified", or nothing
        FileName,
    };

    explicit MainStatusBar(QWidget *parent);

    void setPanelText(Panel panel, const QString &text);
    // The text beside the panels; empty hides it.
    void showNotice(const QString &text);
    void showEncoding(const QString &text);
    // "Ln 12, Col 5".
    void showPlace(int line, int column);
    // A note beside the panels, which it leaves as they are, gone after a
    // while; the label of that name, made on first use.
    void showNote(const QString &name, const QString &text);

private:
    static constexpr std::size_t kPanels = 3;
    std::array<QLabel *, kPanels> m_panels{};
    QLabel *m_notice = nullptr;
    QLabel *m_encoding = nullptr;
    QLabel *m_place = nullptr;
};
