#pragma once
// The font description every box keeps and the note files store. The face
// name is kept exactly as stored; only drawing maps Windows Japanese faces to
// an installed Japanese font.

#include <QFont>
#include <cstdint>
#include <string>

#include "KRTColor.h"

constexpr std::uint8_t DEFAULT_CHARSET = 1;
constexpr std::uint8_t SHIFTJIS_CHARSET = 128;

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

  // The font to draw and measure with. Equal descriptions share one QFont.
  QFont ToQFont() const;
};

// Maps "ＭＳ ゴシック", "MS Gothic", "MS UI Gothic" and their kin to the
// Japanese fonts installed here. Idempotent; ToQFont calls it.
void InstallJapaneseFontSubstitutions();
