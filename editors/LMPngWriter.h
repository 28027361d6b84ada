#pragma once
// A PNG encoder that takes its rows a strip at a time, so a picture of any
// height is written with the memory of one strip.

#include <QImage>
#include <QIODevice>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The index of each of at most 256 pixel values, in the order they were
// added: an open-addressed table that stays in the first level of cache.
class TLMColorIndex {
 public:
  static constexpr int kMaxColors = 256;

  // Answers the value's index, adding it when new; -1 once the table is full.
  int Add(QRgb AColor);
  // The index of a value that was added.
  int IndexOf(QRgb AColor) const { return FIndex[Find(AColor)]; }
  const std::vector<QRgb>& Colors() const { return FColors; }

 private:
  static constexpr size_t kSlots = 1024;
  size_t Find(QRgb AColor) const;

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

class TLMPngWriter {
 public:
  // Writes the header: 8-bit RGB, or RGBA when AAlpha; or, given the at
  // most 256 pixel values the strips will hold, an indexed picture with one
  // byte a pixel, which is far quicker to compress.
  TLMPngWriter(QIODevice& AOut, int AWidth, int AHeight, bool AAlpha,
               const TLMColorIndex* APalette = nullptr);
  ~TLMPngWriter();
  TLMPngWriter(const TLMPngWriter&) = delete;
  TLMPngWriter& operator=(const TLMPngWriter&) = delete;

  // Appends the first ARows rows of AStrip: Format_RGB32, or
  // Format_ARGB32_Premultiplied when the picture has alpha.
  void WriteRows(const QImage& AStrip, int ARows);
  // Ends the picture; fails unless every row was written.
  void Finish();

  // The encoder's state, which its callbacks reach.
  struct TState;

 private:
  [[noreturn]] void Fail();
  std::unique_ptr<TState> FState;
};
