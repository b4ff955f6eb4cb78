#pragma once

#include <QRegularExpression>
#include <QString>

#include <functional>
#include <optional>

// How the find bar compares its text with the page.
struct SearchOptions {
    bool matchCase = false;
    bool wholeWord = false;   // the match neither starts nor ends inside a word
    bool regularExpression = false;
};

// Where one occurrence stands, in offsets of the searched text.
struct TextMatch {
    int start = 0;
    int length = 0;
    friend bool operator==(const TextMatch &, const TextMatch &) = default;
};

// What replacing every occurrence does to a text: the stretch from the first
// occurrence to the end of the last one becomes the new text.
struct Replacement {
    int start = 0;
    int length = 0;
    QString text;
    int count = 0;
};

// A search through a text in UTF-16 offsets, as the editor counts them, so
// line breaks, NUL characters and characters outside the Basic Multilingual
// Plane are plain characters to it. Empty occurrences (a regular expression
// such as "x*" where there is no x) are never found.
class TextSearch {
public:
    TextSearch(const QString &pattern, SearchOptions options);

    // False for an empty text or a regular expression that does not compile.
    bool isValid() const;
    // Why a regular expression does not compile, with the position in it.
    QString errorMessage() const;

    // The first occurrence that starts at or after `from`.
    std::optional<TextMatch> next(const QString &text, int from) const;
    // The last occurrence that starts before `before`.
    std::optional<TextMatch> previous(const QString &text, int before) const;
    int count(const QString &text) const;

    // What an occurrence is replaced with: with a regular expression, \0 to \9
    // in the replacement stand for the captured groups and \\ for a backslash.
    QString replacementFor(const QString &text, const TextMatch &match, const QString &replacement) const;
    Replacement replaceAll(const QString &text, const QString &replacement) const;

private:
    // The first occurrence from `from` on, whole or not.
    std::optional<TextMatch> rawNext(const QString &text, int from) const;
    bool isWhole(const QString &text, const TextMatch &match) const;
    bool accepts(const QString &text, const TextMatch &match) const;
    void forEach(const QString &text,
                 const std::function<void(const TextMatch &, const QRegularExpressionMatch *)> &use) const;
    static QString expanded(const QString &replacement, const QRegularExpressionMatch &found);

    QString m_pattern;
    SearchOptions m_options;
    QRegularExpression m_expression;
};
