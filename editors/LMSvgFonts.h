#pragma once
// SVG pictures name the note's fonts, which are often Windows faces
// ("ＭＳ ゴシック") that other systems lack; a viewer that falls back to a
// Latin font shows Japanese captions as empty boxes. Each named font is
// followed by the installed Japanese fonts and the generic sans-serif.

#include <QString>

// The font-family list for a font: its name, the installed Japanese fonts,
// sans-serif; names with blanks quoted.
QString SvgFontFamilies(const QString& AFamily);
