#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringView>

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
//
// A regular expression that backtracks without end ("(a|aa)+$" on a long run
// of a's) would hold up whoever runs it: one attempt at a match that takes
// more than a bounded amount of work ends the search as too costly.
class TextSearch {
public:
    TextSearch(const QString &pattern, SearchOptions options);

    // False for an empty text or a regular expression that does not compile.
    bool isValid() const { return m_valid; }
    // A regular expression may take milliseconds for one attempt at a match;
    // plain text takes a moment for a window of a page.
    bool isRegularExpression() const { return m_options.regularExpression; }
    // Why a regular expression does not compile, with the position in it.
    QString errorMessage() const;

    // What looking for the first occurrence in a stretch of a page gave.
    struct Found {
        enum Kind { Match, None, NeedsMore, TooCostly };
        Kind kind = None;
        // Match: the occurrence, in offsets of the stretch. NeedsMore: no
        // occurrence starts before match.start, and whether one starts there
        // or later depends on the page after the stretch.
        TextMatch match;
        // Match, for a regular expression: its groups.
        QRegularExpressionMatch groups;
    };
    // The first occurrence that starts at or after `from` in `text`, a stretch
    // of a page in valid UTF-16 that holds what comes before `from` as far as
    // the pattern looks back. With `pageGoesOn`, more of the page follows the
    // stretch, and an occurrence that could reach beyond it is NeedsMore.
    // With `atFromOnly`, only an occurrence that starts at `from` is found.
    Found first(QStringView text, qsizetype from, bool pageGoesOn, bool atFromOnly = false) const;
    // What a found occurrence is replaced with: with a regular expression,
    // \0 to \9 in the replacement stand for the captured groups and \\ for a
    // backslash.
    QString replacementFor(const Found &found, const QString &replacement) const;

    // The same for a whole text. A search that proves too costly finds nothing.
    // The first occurrence that starts at or after `from`.
    std::optional<TextMatch> next(const QString &text, int from) const;
    // The last occurrence that starts before `before`.
    std::optional<TextMatch> previous(const QString &text, int before) const;
    int count(const QString &text) const;
    QString replacementFor(const QString &text, const TextMatch &match, const QString &replacement) const;
    Replacement replaceAll(const QString &text, const QString &replacement) const;

private:
    Found firstRaw(QStringView text, qsizetype from, bool pageGoesOn, bool atFromOnly) const;
    static bool isWhole(QStringView text, const TextMatch &match);
    static QString expanded(const QString &replacement, const QRegularExpressionMatch &found);

    QString m_pattern;
    SearchOptions m_options;
    bool m_valid = false;
    QRegularExpression m_expression;
};
