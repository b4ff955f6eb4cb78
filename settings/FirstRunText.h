#pragma once

#include <QString>

// Where the text shown at the first start, pennix.txt, is read from: the
// working directory when it holds one (as `make run` relies on), otherwise
// the copy installed beside the program (share/pennix, found from the
// program's own folder so that a moved installation still finds it), and
// otherwise the bare name again, so that reading it reports the missing file.
namespace FirstRunText {

QString path();
// The same lookup for a program that lives in programFolder.
QString pathFor(const QString &programFolder);

} // namespace FirstRunText
