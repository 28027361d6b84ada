#pragma once
// The font description every box keeps and the note files store. The face
// name is kept exactly as stored; only drawing maps Windows Japanese faces to
// an installed Japanese font.

#include <QFont>
#include <QStringList>
#include <cstdint>
#include <string>

#include "KRTColor.h"

constexpr std::uint8_t DEFAULT_CHARSET = 1;
constexpr std::uint8_t SHIFTJIS_CHARSET = 128;

// The largest sizes drawn: the toolkit's font metrics wrap round a little
// beyond 16,000 pixels. A larger stored size is kept as it is and drawn at
// the limit (at 96 dots per inch 6,000 points are 8,000 pixels).
constexpr int KRT_MAX_DRAWN_POINT_SIZE = 6000;
constexpr int KRT_MAX_DRAWN_PIXEL_SIZE = 8000;

// How many built fonts are kept for reuse.
constexpr int KRT_FONT_CACHE_SIZE = 256;

struct TKRTFont {
  std::string Name;            // face name, UTF-8; empty = the application's font
  int Size = 0;                // points; 0 = the application's size, negative = pixels
  std::uint8_t CharSet = DEFAULT_CHARSET;
  TColor Color = clWindowText;
  bool Bold = false;
  bool Italic = false;
  bool StrikeOut = false;
  bool Underline = false;

  bool operator==(const TKRTFont& o) const;
  bool operator!=(const TKRTFont& o) const { return !(*this == o); }

  // The font to draw and measure with, its size brought within the drawn
  // limits. Equal descriptions share one QFont while it is in the cache.
  QFont ToQFont() const;
};

// The number of built fonts the cache holds now (at most KRT_FONT_CACHE_SIZE).
int CachedFontCount();

// The one lasting copy of a description equal to AFont: controls keep a
// pointer to it, since a million boxes share a few fonts. Copies are never
// freed; a note holds few distinct fonts.
const TKRTFont& SharedFont(const TKRTFont& AFont);

// While one lives, every font built stays built, beyond the cache's size: a
// pass over every box (an export) builds and measures each distinct font
// once, instead of evicting in turn the fonts it is about to use again, and
// lets them all go at its end. Passes may nest.
class TKRTFontPass {
 public:
  TKRTFontPass();
  ~TKRTFontPass();
  TKRTFontPass(const TKRTFontPass&) = delete;
  TKRTFontPass& operator=(const TKRTFontPass&) = delete;
};

// Maps "ＭＳ ゴシック", "MS Gothic", "MS UI Gothic" and their kin to the
// Japanese fonts installed here. Idempotent; ToQFont calls it.
void InstallJapaneseFontSubstitutions();

// The installed fonts that draw Japanese text in AFamily's place, best
// first: its substitutes, then the Japanese gothic fonts.
QStringList JapaneseFallbackFamilies(const QString& AFamily);
