#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// Copies of changed or untitled pages for the desktop's browser. Each is
// written beside its page, so the page's relative links hold, under a hidden
// name of its own; all are removed when the copies go (at the program's end).
class BrowserCopies {
public:
    BrowserCopies() = default;
    BrowserCopies(const BrowserCopies &) = delete;
    BrowserCopies &operator=(const BrowserCopies &) = delete;
    ~BrowserCopies();

    // Writes bytes as the copy of the page at pagePath (which need not
    // exist): one copy per page, written again each time. Returns the copy's
    // path. Throws Failure("Cannot create file <path>").
    QString write(const QString &pagePath, const QByteArray &bytes);

private:
    QHash<QString, QString> m_copies;  // page path -> its copy
};
