/*
 * Writes a palette PNG in a single pass over the painted strips. The format puts the palette
 * before the pixels, yet the palette is complete only after the last row, so the compressed rows
 * wait in a temporary file and the header goes out first. When the colours do not fit the palette,
 * the writer answers false before it has written anything to AOut.
 */
#include "LMIndexedPng.h"

#include <zlib.h>

#include <QTemporaryFile>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "LMPngWriter.h"
#include "LMRasterExport.h"

// Open addressing with linear probing: a negative FIndex marks a free slot. The search ends only
// at a match or a free slot, so kSlots must stay above kMaxColors. The limit is checked after the
// search, so known colours are still found when the palette is full.
int TLMColorIndex::Add(QRgb AColor) {
  size_t slot = (AColor * 2654435761u) % kSlots;
  while (FIndex[slot] >= 0 && FKey[slot] != AColor) slot = (slot + 1) % kSlots;
  if (FIndex[slot] >= 0) return FIndex[slot];
  if (int(FColors.size()) == kMaxColors) return -1;
  FKey[slot] = AColor;
  FIndex[slot] = std::int16_t(FColors.size());
  FColors.push_back(AColor);
  return FIndex[slot];
}

// Compares eight pixels at a time, then one by one. From 1 with width 20 and a run ending before
// 11, the block 1 to 8 matches, the block 9 to 16 differs, and single steps go from 9 to 11.
int EndOfRun(const QRgb* APixels, int AFrom, int AWidth, QRgb AValue) {
  int x = AFrom;
  for (; x + 8 <= AWidth; x += 8) {
    QRgb differ = 0;
    for (int i = 0; i < 8; ++i) differ |= APixels[x + i] ^ AValue;
    if (differ) break;
  }
  while (x < AWidth && APixels[x] == AValue) ++x;
  return x;
}

namespace {

constexpr qint64 kChunkBytes = 1 << 20;

void WriteChunk(QIODevice& out, const char* type, const char* data, quint32 size) {
  char head[8];
  qToBigEndian<quint32>(size, head);
  std::memcpy(head + 4, type, 4);
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(data), size);
  char tail[4];
  qToBigEndian<quint32>(quint32(crc), tail);
  LMWriteAll(out, head, 8);
  LMWriteAll(out, data, size);
  LMWriteAll(out, tail, 4);
}

// The rows' zlib stream, compressed as it comes and kept in a temporary file.
class TDeflatedRows {
 public:
  TDeflatedRows() : FOut(kChunkBytes, '\0') {
    // Z_RLE looks only for repeats of the previous byte, which is quick and suits rows made of
    // long runs.
    if (deflateInit2(&FZ, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) throw std::bad_alloc();
    if (!FFile.open()) throw std::runtime_error(FFile.errorString().toStdString());
  }
  ~TDeflatedRows() { deflateEnd(&FZ); }

  // A full output buffer may mean more is waiting, so deflate runs again; the last row goes on
  // until the stream has ended. last must be true for the final row alone, as no data can follow
  // Z_FINISH.
  void Add(const unsigned char* data, size_t size, bool last) {
    FZ.next_in = const_cast<Bytef*>(data);
    FZ.avail_in = uInt(size);
    int result;
    do {
      FZ.next_out = reinterpret_cast<Bytef*>(FOut.data());
      FZ.avail_out = uInt(FOut.size());
      result = deflate(&FZ, last ? Z_FINISH : Z_NO_FLUSH);
      LMWriteAll(FFile, FOut.data(), qint64(FOut.size()) - FZ.avail_out);
    } while (FZ.avail_out == 0 || (last && result != Z_STREAM_END));
  }

  // Copies the stream into IDAT chunks.
  void WriteChunks(QIODevice& out) {
    FFile.seek(0);
    while (!FFile.atEnd()) {
      const qint64 n = FFile.read(FOut.data(), kChunkBytes);
      if (n < 0) throw std::runtime_error(FFile.errorString().toStdString());
      WriteChunk(out, "IDAT", FOut.data(), quint32(n));
    }
  }

 private:
  z_stream FZ{};
  QByteArray FOut;
  QTemporaryFile FFile;
};

void WriteHeader(QIODevice& out, int width, int height, const TLMColorIndex& colors, bool alpha) {
  LMWriteAll(out, "\x89PNG\r\n\x1a\n", 8);
  char ihdr[13];
  qToBigEndian<quint32>(quint32(width), ihdr);
  qToBigEndian<quint32>(quint32(height), ihdr + 4);
  const char rest[] = {8, 3, 0, 0, 0};  // 8 bits, palette, deflate, no filter choice, no interlace
  std::memcpy(ihdr + 8, rest, 5);
  WriteChunk(out, "IHDR", ihdr, 13);
  QByteArray plte;
  QByteArray trns;
  for (const QRgb pixel : colors.Colors()) {
    const QRgb c = LMStraightColor(pixel, alpha);
    plte.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    trns.append(char(qAlpha(c)));
  }
  WriteChunk(out, "PLTE", plte.constData(), quint32(plte.size()));
  // tRNS must stand after PLTE and before the first IDAT.
  if (alpha) WriteChunk(out, "tRNS", trns.constData(), quint32(trns.size()));
}

}  // namespace

bool WriteIndexedPng(TLMStripPainter& AStrips, QIODevice& AOut, bool AAlpha) {
  TLMColorIndex colors;
  TDeflatedRows rows;
  // A row: the filter byte (none), then one index a pixel.
  std::vector<unsigned char> row(size_t(AStrips.Width()) + 1, 0);
  for (int top = 0; top < AStrips.Height(); top += AStrips.StripRows()) {
    const int count = std::min(AStrips.StripRows(), AStrips.Height() - top);
    const QImage& strip = AStrips.Paint(top, count);
    for (int y = 0; y < count; ++y) {
      const auto* pixels = reinterpret_cast<const QRgb*>(strip.constScanLine(y));
      for (int x = 0; x < AStrips.Width();) {
        const int end = EndOfRun(pixels, x + 1, AStrips.Width(), pixels[x]);
        const int index = colors.Add(pixels[x]);
        if (index < 0) return false;
        std::memset(row.data() + 1 + x, index, size_t(end - x));
        x = end;
      }
      // With 10 rows in strips of 4, the last strip has top 8 and count 2, and y = 1 gives 10,
      // which finishes the stream.
      rows.Add(row.data(), row.size(), top + y + 1 == AStrips.Height());
    }
  }
  WriteHeader(AOut, AStrips.Width(), AStrips.Height(), colors, AAlpha);
  rows.WriteChunks(AOut);
  WriteChunk(AOut, "IEND", "", 0);
  return true;
}
