// libpng reports errors with longjmp: every call into it stands right after
// its own setjmp, with no object that needs destroying in between, and the
// failure becomes an exception only once the jump has landed.
#include "LMPngWriter.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <stdexcept>

namespace {

// The colour a fully transparent pixel carries.
constexpr QRgb kTransparentKey = qRgba(127, 127, 255, 0);

}  // namespace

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

size_t TLMColorIndex::Find(QRgb AColor) const {
  size_t slot = (AColor * 2654435761u) % kSlots;
  while (FIndex[slot] >= 0 && FKey[slot] != AColor) slot = (slot + 1) % kSlots;
  return slot;
}

int TLMColorIndex::Add(QRgb AColor) {
  const size_t slot = Find(AColor);
  if (FIndex[slot] >= 0) return FIndex[slot];
  if (int(FColors.size()) == kMaxColors) return -1;
  FKey[slot] = AColor;
  FIndex[slot] = std::int16_t(FColors.size());
  FColors.push_back(AColor);
  return FIndex[slot];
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
  // Indexed pictures: the index of each pixel value of the strips.
  const TLMColorIndex* Palette = nullptr;

  ~TState() {
    if (Png) png_destroy_write_struct(&Png, Info ? &Info : nullptr);
  }
};

namespace {

// The colour a pixel of the strip stands for: straight (not premultiplied)
// alpha; transparent pixels carry the key colour.
QRgb StraightColor(QRgb p, bool alpha) {
  if (!alpha) return p;
  return qAlpha(p) == 0 ? kTransparentKey : qUnpremultiply(p);
}

// Rows in the encoder's byte order: R, G, B and, with alpha, A.
void ConvertRow(const QRgb* pixels, int width, bool alpha, png_byte* out) {
  for (int x = 0; x < width; ++x) {
    const QRgb p = StraightColor(pixels[x], alpha);
    *out++ = png_byte(qRed(p));
    *out++ = png_byte(qGreen(p));
    *out++ = png_byte(qBlue(p));
    if (alpha) *out++ = png_byte(qAlpha(p));
  }
}

// Rows of palette indexes; each run of one value is looked up once.
void IndexRow(const QRgb* pixels, int width, const TLMColorIndex& index, png_byte* out) {
  for (int x = 0; x < width;) {
    const int end = EndOfRun(pixels, x + 1, width, pixels[x]);
    std::memset(out + x, index.IndexOf(pixels[x]), size_t(end - x));
    x = end;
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

TLMPngWriter::TLMPngWriter(QIODevice& AOut, int AWidth, int AHeight, bool AAlpha,
                           const TLMColorIndex* APalette)
    : FState(std::make_unique<TState>()) {
  TState& s = *FState;
  s.Out = &AOut;
  s.Alpha = AAlpha;
  s.Width = AWidth;
  s.RowsLeft = AHeight;
  s.Row.resize(size_t(AWidth) * 4);
  s.Palette = APalette;
  png_color colors[TLMColorIndex::kMaxColors];
  png_byte alphas[TLMColorIndex::kMaxColors];
  const int paletteSize = APalette ? int(APalette->Colors().size()) : 0;
  for (int i = 0; i < paletteSize; ++i) {
    const QRgb p = StraightColor(APalette->Colors()[size_t(i)], AAlpha);
    colors[i] = png_color{png_byte(qRed(p)), png_byte(qGreen(p)), png_byte(qBlue(p))};
    alphas[i] = png_byte(qAlpha(p));
  }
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
  png_set_filter(s.Png, PNG_FILTER_TYPE_BASE, paletteSize ? PNG_FILTER_NONE : PNG_FILTER_SUB);
  png_set_user_limits(s.Png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  // The indexes come from the palette itself: no need to check every pixel.
  png_set_check_for_invalid_index(s.Png, 0);
  const int colorType = paletteSize ? PNG_COLOR_TYPE_PALETTE
                        : AAlpha    ? PNG_COLOR_TYPE_RGB_ALPHA
                                    : PNG_COLOR_TYPE_RGB;
  png_set_IHDR(s.Png, s.Info, png_uint_32(AWidth), png_uint_32(AHeight), 8, colorType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  if (paletteSize) {
    png_set_PLTE(s.Png, s.Info, colors, paletteSize);
    if (AAlpha) png_set_tRNS(s.Png, s.Info, alphas, paletteSize, nullptr);
  }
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
    if (s.Palette) IndexRow(pixels, s.Width, *s.Palette, s.Row.data());
    else ConvertRow(pixels, s.Width, s.Alpha, s.Row.data());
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
