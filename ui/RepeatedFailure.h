#pragma once

#include <QString>

#include <functional>
#include <optional>

// A step that may fail again with every keystroke, the settings write of the
// change handler: its first failure reaches the error box as any other, but
// while the same failure repeats it is shown quietly instead (a modal box per
// key press swallows the keys typed while it is up). A success ends the
// streak and clears the quiet text, so the next failure is a box again.
class RepeatedFailure {
public:
    // Shows a repeat's message as the error box would; empty to clear it.
    using ShowQuietly = std::function<void(const QString &text)>;

    explicit RepeatedFailure(ShowQuietly showQuietly) : m_showQuietly(std::move(showQuietly)) {}

    // Runs the step. Its first failure is thrown on; a repeat is not.
    void run(const std::function<void()> &step);

private:
    ShowQuietly m_showQuietly;
    std::optional<QString> m_failing;  // the message of the failure that repeats
};
