#pragma once
// Colours as the note files store them: 32 bits, red in the low byte, then
// green, then blue. Values with the top bit set name a system colour.

#include <QColor>
#include <QPalette>
#include <cstdint>

using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clSystemColor = 0x80000000;
constexpr TColor clHighlight = 0x8000000D;
constexpr TColor clHighlightText = 0x8000000E;
constexpr TColor clWindow = 0x80000005;
constexpr TColor clWindowText = 0x80000008;
constexpr TColor clBtnFace = 0x8000000F;
constexpr TColor clBtnText = 0x80000012;

constexpr TColor RGBToColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}

constexpr bool IsSystemColor(TColor c) { return (c & clSystemColor) != 0; }

// The colour as files write it: a signed 32-bit number (system colours are negative).
constexpr std::int32_t ColorToInt32(TColor c) { return static_cast<std::int32_t>(c); }
constexpr TColor Int32ToColor(std::int32_t v) { return static_cast<TColor>(v); }

// The colour to draw with; system colours are looked up in the palette.
QColor ColorToQColor(TColor c, const QPalette& palette);
QColor ColorToQColor(TColor c);
