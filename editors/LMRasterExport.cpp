#include "LMRasterExport.h"

#include <QPainter>
#include <QtEndian>
#include <algorithm>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "KRTBoxFlowDiagram.h"
#include "LMPngWriter.h"

namespace {

void Write(QIODevice& out, const char* data, qint64 size) {
  if (out.write(data, size) != size) throw std::runtime_error(out.errorString().toStdString());
}

}  // namespace

TLMStripPainter::TLMStripPainter(TKRTBoxFlowDiagram& ADiagram, const TLMExportOptions& AOptions,
                                 bool AAlpha)
    : FDiagram(ADiagram),
      FFill(AAlpha ? QColor(Qt::transparent) : AOptions.Background),
      FWidth(ADiagram.width()),
      FHeight(ADiagram.height()) {
  const qint64 rowBytes = qint64(FWidth) * 4;
  const qint64 rows = std::clamp<qint64>(AOptions.StripBytes / rowBytes, 1, FHeight);
  FStrip = QImage(FWidth, int(rows),
                  AAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  if (FStrip.isNull()) throw std::bad_alloc();
}

const QImage& TLMStripPainter::Paint(int ATop, int ARows) {
  FStrip.fill(FFill);
  QPainter painter(&FStrip);
  painter.translate(0, -ATop);
  FDiagram.PaintArea(painter, QRect(0, ATop, FWidth, ARows));
  return FStrip;
}

namespace {

// The distinct pixel values of the whole picture, when there are few enough
// for an indexed PNG; nothing otherwise.
std::optional<TLMColorIndex> PaletteOf(TLMStripPainter& strips) {
  TLMColorIndex colors;
  for (int top = 0; top < strips.Height(); top += strips.StripRows()) {
    const int rows = std::min(strips.StripRows(), strips.Height() - top);
    const QImage& strip = strips.Paint(top, rows);
    for (int y = 0; y < rows; ++y) {
      const auto* pixels = reinterpret_cast<const QRgb*>(strip.constScanLine(y));
      for (int x = 0; x < strips.Width(); x = EndOfRun(pixels, x + 1, strips.Width(), pixels[x])) {
        if (colors.Add(pixels[x]) < 0) return std::nullopt;
      }
    }
  }
  return colors;
}

}  // namespace

void WritePng(TKRTBoxFlowDiagram& ADiagram, QIODevice& AOut, const TLMExportOptions& AOptions) {
  TLMStripPainter strips(ADiagram, AOptions, AOptions.Transparent);
  // Painting costs far less than compressing: a first pass that finds the
  // colours lets most diagrams be compressed at one byte a pixel.
  const std::optional<TLMColorIndex> palette = PaletteOf(strips);
  TLMPngWriter png(AOut, strips.Width(), strips.Height(), AOptions.Transparent,
                   palette ? &*palette : nullptr);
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
  const quint64 fileSize = headerSize + quint64(rowBytes) * quint64(height);
  // The file's size field has 32 bits.
  if (fileSize > 0xFFFFFFFFull) {
    throw std::runtime_error(
        "BMP ファイルにするには図が大きすぎます (4 GB を超えます)。PNG か PDF で書き出してください");
  }
  QByteArray h(int(headerSize), '\0');
  char* p = h.data();
  p[0] = 'B';
  p[1] = 'M';
  qToLittleEndian<quint32>(quint32(fileSize), p + 2);
  qToLittleEndian<quint32>(headerSize, p + 10);
  qToLittleEndian<quint32>(40, p + 14);
  qToLittleEndian<qint32>(width, p + 18);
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
  const int width = ADiagram.width();
  const quint32 rowBytes = (quint32(width) * 3 + 3) & ~3u;
  const QByteArray headers = BmpHeaders(width, ADiagram.height(), rowBytes);
  TLMStripPainter strips(ADiagram, AOptions, false);
  Write(AOut, headers.constData(), headers.size());
  std::vector<char> row(rowBytes, '\0');
  // A bitmap stores its bottom row first: paint the strips from the bottom up.
  for (int bottom = strips.Height(); bottom > 0;) {
    const int top = std::max(0, bottom - strips.StripRows());
    const QImage& strip = strips.Paint(top, bottom - top);
    for (int y = bottom - top - 1; y >= 0; --y) {
      const auto* pixels = reinterpret_cast<const QRgb*>(strip.constScanLine(y));
      char* out = row.data();
      for (int x = 0; x < width; ++x) {
        *out++ = char(qBlue(pixels[x]));
        *out++ = char(qGreen(pixels[x]));
        *out++ = char(qRed(pixels[x]));
      }
      Write(AOut, row.data(), qint64(rowBytes));
    }
    bottom = top;
  }
}
