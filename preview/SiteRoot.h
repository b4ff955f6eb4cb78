#pragma once

#include <QString>

// The folder a page's site is served from in the preview.
namespace SiteRoot {

// The working directory (the explorer's folder) when the page lies inside
// it, otherwise the page's own folder; an untitled page stands in the
// working directory. A folder that holds the home folder (the home folder
// itself, "/home", "/") is no site: what a page may read there is everything
// the user keeps, so such a page gets no files at all and the result is
// empty. Paths are compared with their links resolved; the result is a
// canonical path.
QString forPage(const QString &pagePath, const QString &workingDirectory, const QString &homeFolder);

} // namespace SiteRoot
