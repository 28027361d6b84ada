#pragma once
// A PNG encoder that takes its rows a strip at a time, so a picture of any
// height is written with the memory of one strip.

#include <QImage>
#include <QIODevice>
#include <memory>
#include <unordered_map>
#include <string>
#include <vector>

class TLMPngWriter {
 public:
  // Writes the header: 8-bit RGB, or RGBA when AAlpha; or, given the at
  // most 256 pixel values the strips will hold, an indexed picture with one
  // byte a pixel, which is far quicker to compress.
  TLMPngWriter(QIODevice& AOut, int AWidth, int AHeight, bool AAlpha,
               const std::vector<QRgb>* APalette = nullptr);
  ~TLMPngWriter();
  TLMPngWriter(const TLMPngWriter&) = delete;
  TLMPngWriter& operator=(const TLMPngWriter&) = delete;

  // Appends the first ARows rows of AStrip: Format_RGB32, or
  // Format_ARGB32_Premultiplied when the picture has alpha.
  void WriteRows(const QImage& AStrip, int ARows);
  // Ends the picture; fails unless every row was written.
  void Finish();

  static constexpr int kMaxPaletteSize = 256;

  // The encoder's state, which its callbacks reach.
  struct TState;

 private:
  [[noreturn]] void Fail();
  std::unique_ptr<TState> FState;
};
