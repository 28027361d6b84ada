/*
 * Gathers SVG text in a chunk and passes it to the device. Number, Escaped and Color format their
 * values and hand them to Raw, which calls Flush when the chunk has no room. A failed write sets
 * FError, after which Raw drops its input. The last part reaches the device when Finish is called;
 * destruction does not write it.
 */
#include "LMSvgWriter.h"

#include <QColor>
#include <charconv>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

// Characters XML 1.0 allows in a document.
bool AllowedInXml(char32_t AChar) {
  if (AChar < 0x20) return AChar == '\t' || AChar == '\n' || AChar == '\r';
  // Half a surrogate pair; Escaped joins complete pairs before it asks.
  if (AChar >= 0xD800 && AChar <= 0xDFFF) return false;
  return AChar != 0xFFFE && AChar != 0xFFFF;
}

// The UTF-8 bytes of a character into AOut; returns how many.
int Utf8(char32_t AChar, char* AOut) {
  if (AChar < 0x80) {
    AOut[0] = char(AChar);
    return 1;
  }
  if (AChar < 0x800) {
    AOut[0] = char(0xC0 | (AChar >> 6));
    AOut[1] = char(0x80 | (AChar & 0x3F));
    return 2;
  }
  // For example U+3042 becomes E3 81 82.
  if (AChar < 0x10000) {
    AOut[0] = char(0xE0 | (AChar >> 12));
    AOut[1] = char(0x80 | ((AChar >> 6) & 0x3F));
    AOut[2] = char(0x80 | (AChar & 0x3F));
    return 3;
  }
  AOut[0] = char(0xF0 | (AChar >> 18));
  AOut[1] = char(0x80 | ((AChar >> 12) & 0x3F));
  AOut[2] = char(0x80 | ((AChar >> 6) & 0x3F));
  AOut[3] = char(0x80 | (AChar & 0x3F));
  return 4;
}

}  // namespace

TLMSvgWriter::TLMSvgWriter(QIODevice& AOut) : FOut(AOut) { FChunk.reserve(kChunkBytes); }

void TLMSvgWriter::Raw(const char* AText) { Raw(AText, qsizetype(std::strlen(AText))); }

void TLMSvgWriter::Raw(const char* AData, qsizetype ASize) {
  if (Failed()) return;
  // Flushing first keeps the chunk within its reserved size. A piece of 150000 bytes then goes out
  // as two full chunks, and its last 18928 bytes wait for more.
  if (FChunk.size() + ASize > kChunkBytes) Flush();
  // A piece larger than the chunk (a picture's data) goes on in chunks.
  while (ASize > kChunkBytes) {
    FChunk.append(AData, kChunkBytes);
    Flush();
    AData += kChunkBytes;
    ASize -= kChunkBytes;
  }
  FChunk.append(AData, ASize);
}

void TLMSvgWriter::Number(double AValue) {
  char text[64];
  const double whole = std::round(AValue);
  // The upper bound keeps the value within long long for the cast.
  if (std::abs(AValue - whole) < 1e-6 && std::abs(whole) < 1e15) {
    const auto end = std::to_chars(text, text + sizeof text, static_cast<long long>(whole)).ptr;
    return Raw(text, end - text);
  }
  int size = std::snprintf(text, sizeof text, "%.3f", AValue);
  // A number too long for the buffer is written as 0.
  if (size <= 0 || size >= int(sizeof text)) return Raw("0");
  while (text[size - 1] == '0') --size;
  // 12.5 is printed as 12.500 and trimmed to 12.5; 0.0004 gives 0.000, where the zeros stop at the
  // point, which goes here.
  if (text[size - 1] == '.') --size;
  Raw(text, size);
}

void TLMSvgWriter::Escaped(QStringView AText) {
  for (qsizetype i = 0; i < AText.size(); ++i) {
    char32_t c = AText[i].unicode();
    // Checks that a next unit exists before reading it; the increment below then skips the low
    // half.
    if (QChar::isHighSurrogate(c) && i + 1 < AText.size() && AText[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(char16_t(c), AText[++i].unicode());
    }
    if (!AllowedInXml(c)) continue;
    switch (c) {
      case '<': Raw("&lt;", 4); continue;
      case '>': Raw("&gt;", 4); continue;
      case '&': Raw("&amp;", 5); continue;
      case '"': Raw("&quot;", 6); continue;
      // Kept as they are: a parser would turn a raw one into a blank.
      case '\t': Raw("&#9;", 4); continue;
      case '\n': Raw("&#10;", 5); continue;
      case '\r': Raw("&#13;", 5); continue;
      default: break;
    }
    char bytes[4];
    Raw(bytes, Utf8(c, bytes));
  }
}

void TLMSvgWriter::Color(QRgb ARgb) {
  // Seven characters and the closing zero. Alpha is not part of the text.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", qRed(ARgb), qGreen(ARgb), qBlue(ARgb));
  Raw(text, 7);
}

void TLMSvgWriter::Flush() {
  if (!FChunk.isEmpty() && !Failed() && FOut.write(FChunk) != FChunk.size()) {
    FError = FOut.errorString();
    // Failed() tests for an empty text, so a device without a message still needs one.
    if (FError.isEmpty()) FError = QStringLiteral("書き込めません");
  }
  FChunk.resize(0);  // keeps its room
}

void TLMSvgWriter::Finish() {
  Flush();
  if (Failed()) throw std::runtime_error(FError.toStdString());
}
