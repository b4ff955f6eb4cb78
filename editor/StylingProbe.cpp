#include <editor/StylingProbe.h>

#include "ScintillaView.h"

#include <editor/Editor.h>

namespace StylingProbe {

QByteArray byteStyles(Editor &editor)
{
    auto *view = qobject_cast<QsciScintillaBase *>(editor.focusProxy());
    view->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0ul, -1l);
    const long length = view->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    QByteArray styles;
    for (long pos = 0; pos < length; ++pos)
        styles.append(static_cast<char>(view->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(pos))));
    return styles;
}

} // namespace StylingProbe
