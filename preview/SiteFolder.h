#pragma once

#include <QString>

// A page's site as the preview serves it, the way a web server serves a
// folder: paths name files from the site's root ("/css/site.css"), and a
// file is served only when its real path (links followed) lies inside the
// root, it is a regular file, and no name on its way below the root starts
// with "." (.git, .env, .ssh).
class SiteFolder {
public:
    SiteFolder() = default;
    // servesFiles false: a site of no files, whose root only names the
    // page's links.
    SiteFolder(const QString &root, bool servesFiles);

    const QString &root() const { return m_root; }

    // The path inside the site of a file in the root's tree ("/pages/a.htm");
    // empty for one outside it.
    QString sitePathOf(const QString &file) const;
    // Where a path inside the site (percent-encoded, as a URL has it) leads,
    // its "." and ".." steps taken but its links not followed; empty when it
    // leads out of the root.
    QString locate(const QString &encodedSitePath) const;
    // The file served for such a path: its real path, or empty when it may
    // not be served.
    QString fileFor(const QString &encodedSitePath) const;

private:
    QString m_root;  // absolute, without a trailing "/" (but "/" itself)
    bool m_servesFiles = false;
};
