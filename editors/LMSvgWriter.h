#pragma once
// The text of an SVG picture on its way to the file: gathered in a chunk of
// fixed size and written on when the chunk is full, so that a picture of
// gigabytes never waits in memory. Every write is checked; after the first
// that fails nothing more is written, and Finish reports it.

#include <QByteArray>
#include <QIODevice>
#include <QRgb>
#include <QString>
#include <QStringView>
#include <string>

class TLMSvgWriter {
 public:
  // The most the writer holds before it writes on.
  static constexpr qsizetype kChunkBytes = 64 * 1024;

  explicit TLMSvgWriter(QIODevice& AOut);

  void Raw(const char* AText);
  void Raw(const char* AData, qsizetype ASize);
  void Raw(const QByteArray& AText) { Raw(AText.constData(), AText.size()); }
  // A coordinate or length: whole numbers exactly (a diagram may be
  // millions of pixels tall), others to a thousandth.
  void Number(double AValue);
  // Text as XML character data or attribute value: markup characters
  // escaped, characters XML cannot hold left out.
  void Escaped(QStringView AText);
  // A colour as #rrggbb.
  void Color(QRgb ARgb);

  bool Failed() const { return !FError.isEmpty(); }
  // Writes the rest; throws with the device's reason when a write failed.
  void Finish();

 private:
  void Flush();

  QIODevice& FOut;
  QByteArray FChunk;
  QString FError;
};
