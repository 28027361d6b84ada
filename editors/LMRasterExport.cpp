/*
 * Turns a diagram into a PNG, JPEG or BMP by painting it in horizontal strips and handing each to
 * an encoder. The three writers share one pattern: a strip painter fixes the picture's size and
 * the rows a strip holds, and a loop then paints and writes strip after strip. PNG and JPEG go
 * from the top down, BMP from the bottom up. A strip must be written out before the next is
 * painted, since both use the same image.
 */
#include "LMRasterExport.h"

#include <QPainter>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <vector>

#include "KRTBoxFlowDiagram.h"
#include "LMIndexedPng.h"
#include "LMJpegWriter.h"
#include "LMPngWriter.h"

void LMWriteAll(QIODevice& AOut, const char* AData, qint64 ASize) {
  if (AOut.write(AData, ASize) != ASize) throw std::runtime_error(AOut.errorString().toStdString());
}

TLMStripPainter::TLMStripPainter(TKRTBoxFlowDiagram& ADiagram, const TLMExportOptions& AOptions,
                                 bool AAlpha)
    : FDiagram(ADiagram),
      FFill(AAlpha ? QColor(Qt::transparent) : AOptions.Background),
      FScale(AOptions.Scale),
      FWidth(int(ExportPictureSize(ADiagram, AOptions.Scale).width())),
      FHeight(int(ExportPictureSize(ADiagram, AOptions.Scale).height())) {
  const qint64 rowBytes = qint64(FWidth) * 4;
  // At four bytes a pixel, a width of 1000 and a StripBytes of 1000000 give 250 rows. A budget
  // smaller than one row still gets one row, and a low picture gets no more than its height.
  const qint64 rows = std::clamp<qint64>(AOptions.StripBytes / rowBytes, 1, FHeight);
  FStrip = QImage(FWidth, int(rows),
                  AAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  // QImage reports a failed allocation only by being null.
  if (FStrip.isNull()) throw std::bad_alloc();
}

const QImage& TLMStripPainter::Paint(int ATop, int ARows) {
  // The image still holds the previous strip, so it is cleared first.
  FStrip.fill(FFill);
  QPainter painter(&FStrip);
  // The shift comes before the scale so that ATop counts picture pixels, not diagram units.
  painter.translate(0, -ATop);
  painter.scale(FScale, FScale);
  // The diagram's rows under the strip, rounded out to whole ones.
  const int top = int(std::floor(ATop / FScale));
  // At scale 1.5, rows 100 to 149 need diagram rows 66 up to 100, so 34 are painted.
  const int bottom = int(std::ceil((ATop + ARows) / FScale));
  FDiagram.PaintArea(painter, QRect(0, top, FDiagram.Extent().width(), bottom - top));
  return FStrip;
}

void WriteJpeg(TKRTBoxFlowDiagram& ADiagram, QIODevice& AOut, const TLMExportOptions& AOptions) {
  TLMStripPainter strips(ADiagram, AOptions, false);
  TLMJpegWriter jpeg(AOut, strips.Width(), strips.Height());
  for (int top = 0; top < strips.Height(); top += strips.StripRows()) {
    const int rows = std::min(strips.StripRows(), strips.Height() - top);
    jpeg.WriteRows(strips.Paint(top, rows), rows);
  }
  jpeg.Finish();
}

void WritePng(TKRTBoxFlowDiagram& ADiagram, QIODevice& AOut, const TLMExportOptions& AOptions) {
  TLMStripPainter strips(ADiagram, AOptions, AOptions.Transparent);
  // A false answer leaves the device untouched, so the true-colour writer can start afresh,
  // painting the strips again.
  if (WriteIndexedPng(strips, AOut, AOptions.Transparent)) return;
  TLMPngWriter png(AOut, strips.Width(), strips.Height(), AOptions.Transparent);
  for (int top = 0; top < strips.Height(); top += strips.StripRows()) {
    const int rows = std::min(strips.StripRows(), strips.Height() - top);
    png.WriteRows(strips.Paint(top, rows), rows);
  }
  png.Finish();
}

namespace {

// The two headers of an uncompressed bottom-up bitmap of 24 bits a pixel.
QByteArray BmpHeaders(int width, int height, quint32 rowBytes) {
  const quint32 headerSize = 14 + 40;
  // Within the 32 bits of the file's size field: the export checked it.
  const quint64 fileSize = headerSize + quint64(rowBytes) * quint64(height);
  // Fields not set below stay zero, among them the compression field, where zero means
  // uncompressed.
  QByteArray h(int(headerSize), '\0');
  char* p = h.data();
  p[0] = 'B';
  p[1] = 'M';
  qToLittleEndian<quint32>(quint32(fileSize), p + 2);
  qToLittleEndian<quint32>(headerSize, p + 10);
  qToLittleEndian<quint32>(40, p + 14);
  qToLittleEndian<qint32>(width, p + 18);
  // A positive height marks the rows as stored bottom-up.
  qToLittleEndian<qint32>(height, p + 22);
  qToLittleEndian<quint16>(1, p + 26);
  qToLittleEndian<quint16>(24, p + 28);
  qToLittleEndian<quint32>(quint32(fileSize - headerSize), p + 34);
  qToLittleEndian<qint32>(3780, p + 38);  // 96 dots an inch
  qToLittleEndian<qint32>(3780, p + 42);
  return h;
}

}  // namespace

void WriteBmp(TKRTBoxFlowDiagram& ADiagram, QIODevice& AOut, const TLMExportOptions& AOptions) {
  TLMStripPainter strips(ADiagram, AOptions, false);
  const int width = strips.Width();
  // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, stored as 16.
  const quint32 rowBytes = (quint32(width) * 3 + 3) & ~3u;
  const QByteArray headers = BmpHeaders(width, strips.Height(), rowBytes);
  LMWriteAll(AOut, headers.constData(), headers.size());
  std::vector<char> row(rowBytes, '\0');
  // A bitmap stores its bottom row first: paint the strips from the bottom up.
  for (int bottom = strips.Height(); bottom > 0;) {
    // With 1000 rows and strips of 300, the tops are 700, 400, 100 and 0; the last strip has only
    // 100 rows.
    const int top = std::max(0, bottom - strips.StripRows());
    const QImage& strip = strips.Paint(top, bottom - top);
    // Rows within a strip run downwards, so they are written in reverse too.
    for (int y = bottom - top - 1; y >= 0; --y) {
      const auto* pixels = reinterpret_cast<const QRgb*>(strip.constScanLine(y));
      char* out = row.data();
      for (int x = 0; x < width; ++x) {
        *out++ = char(qBlue(pixels[x]));
        *out++ = char(qGreen(pixels[x]));
        *out++ = char(qRed(pixels[x]));
      }
      LMWriteAll(AOut, row.data(), qint64(rowBytes));
    }
    bottom = top;
  }
}
