#pragma once

#include "Legibility.h"

#include <editor/Editor.h>
#include <editor/StylingProbe.h>

#include <QColor>
#include <QString>

#include <set>

// The colours that the styles shown in an editor take on its background,
// and the first of them that is not drawn on that background or, text
// colour aside, not legible on it (empty when every one is).
struct StyleColours {
    std::set<QRgb> colours;
    QString fault;
};

inline StyleColours coloursOnBackground(Editor &editor, const std::set<int> &styles, const QColor &text,
                                        const QColor &background)
{
    StyleColours shown;
    for (const int style : styles) {
        const QColor fore = StylingProbe::foreground(editor, style);
        shown.colours.insert(fore.rgb());
        if (shown.fault.isEmpty() && StylingProbe::background(editor, style) != background)
            shown.fault = QStringLiteral("style %1 on %2").arg(style).arg(StylingProbe::background(editor, style).name());
        const double contrast = Legibility::contrast(fore, background);
        if (shown.fault.isEmpty() && fore != text && contrast < 4.5)
            shown.fault = QStringLiteral("style %1 in %2: contrast %3").arg(style).arg(fore.name()).arg(contrast);
    }
    return shown;
}
