#pragma once
// Diagrams hold few colours (black lines, anti-aliased text, box and
// background colours): written as an indexed PNG, one byte a pixel, they
// compress four times faster than in true colour, and in one painting pass.

#include <QIODevice>
#include <QImage>
#include <array>
#include <cstdint>
#include <vector>

class TLMStripPainter;

// The index of each of at most 256 pixel values, in the order they were
// added: an open-addressed table that stays in the first level of cache.
class TLMColorIndex {
 public:
  static constexpr int kMaxColors = 256;

  // Answers the value's index, adding it when new; -1 once the table is full.
  int Add(QRgb AColor);
  const std::vector<QRgb>& Colors() const { return FColors; }

 private:
  static constexpr size_t kSlots = 1024;

  std::array<QRgb, kSlots> FKey{};
  std::array<std::int16_t, kSlots> FIndex = Empty();
  std::vector<QRgb> FColors;

  static std::array<std::int16_t, kSlots> Empty() {
    std::array<std::int16_t, kSlots> a;
    a.fill(-1);
    return a;
  }
};

// The first position from AFrom on where the row's pixel differs from
// AValue, or AWidth. Rows are mostly long runs of one colour: they are
// compared eight pixels at a time.
int EndOfRun(const QRgb* APixels, int AFrom, int AWidth, QRgb AValue);

// Paints every strip once and writes an indexed PNG (transparency in its
// tRNS chunk when AAlpha). The palette is known only at the end, so the
// compressed rows wait in a temporary file; answers false, having written
// nothing, when the picture holds more than 256 colours.
bool WriteIndexedPng(TLMStripPainter& AStrips, QIODevice& AOut, bool AAlpha);
