#pragma once
// A JPEG encoder that takes its rows a strip at a time, so a picture of any
// size is written with the memory of one strip and a few rows of the
// encoder's own.

#include <QIODevice>
#include <QImage>
#include <memory>

class TLMJpegWriter {
 public:
  // Writes the header: 8-bit colour at the encoder's default quality.
  TLMJpegWriter(QIODevice& AOut, int AWidth, int AHeight);
  ~TLMJpegWriter();
  TLMJpegWriter(const TLMJpegWriter&) = delete;
  TLMJpegWriter& operator=(const TLMJpegWriter&) = delete;

  // Appends the first ARows rows of AStrip (Format_RGB32).
  void WriteRows(const QImage& AStrip, int ARows);
  // Ends the picture; fails unless every row was written.
  void Finish();

  // The encoder's state, which its callbacks reach.
  struct TState;

 private:
  [[noreturn]] void Fail();
  std::unique_ptr<TState> FState;
};
