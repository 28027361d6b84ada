#pragma once
// A PNG encoder that takes its rows a strip at a time, so a picture of any
// height is written with the memory of one strip.

#include <QImage>
#include <QIODevice>
#include <memory>
#include <string>
#include <vector>

// The colour a pixel of a strip stands for: with alpha, straight (not
// premultiplied) alpha, and fully transparent pixels carry the key colour.
QRgb LMStraightColor(QRgb APixel, bool AAlpha);

class TLMPngWriter {
 public:
  // Writes the header: 8-bit RGB, or RGBA when AAlpha.
  TLMPngWriter(QIODevice& AOut, int AWidth, int AHeight, bool AAlpha);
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
