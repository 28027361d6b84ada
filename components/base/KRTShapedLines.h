#pragma once
// Lines of text shaped once and kept for the paints that follow. A view of
// boxes draws the same captions on every repaint; shaping them each time
// cost as much as all the rest of the repaint. The store is bounded: the
// least recently drawn lines go first, so scrolling through a huge diagram
// keeps only about a screenful or two of them.

#include <QFont>
#include <string_view>

#include "KRTCanvas.h"
#include "KRTFont.h"

// Lines longer than this are drawn directly: they are rare and cut anyway.
constexpr std::size_t KRT_SHAPED_LINE_BYTES = 1024;

// The line shaped in the font (whose description is AFont and toolkit font
// AQFont). The reference holds until the next call.
const TKRTShapedText& ShapedLine(const TKRTFont& AFont, const QFont& AQFont, std::string_view ALine);

// How many shaped lines are kept now (at most KRT_SHAPED_LINE_COUNT).
int ShapedLineCount();
constexpr int KRT_SHAPED_LINE_COUNT = 8192;
