// libpng reports errors with longjmp: every call into it stands right after
// its own setjmp, with no object that needs destroying in between, and the
// failure becomes an exception only once the jump has landed.
#include "LMPngWriter.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <stdexcept>

QRgb LMStraightColor(QRgb APixel, bool AAlpha) {
  if (!AAlpha) return APixel;
  // The colour a fully transparent pixel carries.
  constexpr QRgb kTransparentKey = qRgba(127, 127, 255, 0);
  return qAlpha(APixel) == 0 ? kTransparentKey : qUnpremultiply(APixel);
}

struct TLMPngWriter::TState {
  QIODevice* Out = nullptr;
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  bool Alpha = false;
  int Width = 0;
  int RowsLeft = 0;
  std::vector<png_byte> Row;
  std::string Error;

  ~TState() {
    if (Png) png_destroy_write_struct(&Png, Info ? &Info : nullptr);
  }
};

namespace {

// Rows in the encoder's byte order: R, G, B and, with alpha, A.
void ConvertRow(const QRgb* pixels, int width, bool alpha, png_byte* out) {
  for (int x = 0; x < width; ++x) {
    const QRgb p = LMStraightColor(pixels[x], alpha);
    *out++ = png_byte(qRed(p));
    *out++ = png_byte(qGreen(p));
    *out++ = png_byte(qBlue(p));
    if (alpha) *out++ = png_byte(qAlpha(p));
  }
}

void WriteData(png_structp png, png_bytep data, png_size_t length) {
  auto* state = static_cast<TLMPngWriter::TState*>(png_get_io_ptr(png));
  if (state->Out->write(reinterpret_cast<const char*>(data), qint64(length)) != qint64(length)) {
    state->Error = state->Out->errorString().toStdString();
    png_error(png, "write failed");
  }
}

void FlushData(png_structp) {}

void OnError(png_structp png, png_const_charp message) {
  auto* state = static_cast<TLMPngWriter::TState*>(png_get_error_ptr(png));
  if (state->Error.empty()) state->Error = message;
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

}  // namespace

TLMPngWriter::TLMPngWriter(QIODevice& AOut, int AWidth, int AHeight, bool AAlpha)
    : FState(std::make_unique<TState>()) {
  TState& s = *FState;
  s.Out = &AOut;
  s.Alpha = AAlpha;
  s.Width = AWidth;
  s.RowsLeft = AHeight;
  s.Row.resize(size_t(AWidth) * 4);
  s.Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, OnError, OnWarning);
  if (!s.Png) throw std::runtime_error("PNG の書き出しを始められません");
  s.Info = png_create_info_struct(s.Png);
  if (!s.Info) Fail();
  if (setjmp(png_jmpbuf(s.Png))) Fail();
  png_set_write_fn(s.Png, &s, WriteData, FlushData);
  // The pictures are mostly flat colour: the fastest deflate that still
  // finds runs, and a filter that turns flat rows into zeros.
  png_set_compression_level(s.Png, 1);
  png_set_compression_strategy(s.Png, Z_RLE);
  png_set_filter(s.Png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_user_limits(s.Png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_set_IHDR(s.Png, s.Info, png_uint_32(AWidth), png_uint_32(AHeight), 8,
               AAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(s.Png, s.Info);
}

TLMPngWriter::~TLMPngWriter() = default;

void TLMPngWriter::Fail() {
  std::string reason = FState->Error.empty() ? std::string("PNG の書き出しに失敗しました")
                                             : FState->Error;
  throw std::runtime_error(reason);
}

void TLMPngWriter::WriteRows(const QImage& AStrip, int ARows) {
  TState& s = *FState;
  if (ARows > s.RowsLeft) throw std::runtime_error("PNG の行が多すぎます");
  for (int y = 0; y < ARows; ++y) {
    const auto* pixels = reinterpret_cast<const QRgb*>(AStrip.constScanLine(y));
    ConvertRow(pixels, s.Width, s.Alpha, s.Row.data());
    if (setjmp(png_jmpbuf(s.Png))) Fail();
    png_write_row(s.Png, s.Row.data());
  }
  s.RowsLeft -= ARows;
}

void TLMPngWriter::Finish() {
  TState& s = *FState;
  if (s.RowsLeft != 0) throw std::runtime_error("PNG の行が足りません");
  if (setjmp(png_jmpbuf(s.Png))) Fail();
  png_write_end(s.Png, nullptr);
}
