// libjpeg reports errors through its error_exit hook, which must not return:
// it jumps back to the setjmp that stands right before every call into the
// library, with no object that needs destroying in between, and the failure
// becomes an exception only once the jump has landed.
#include "LMJpegWriter.h"

#include <cstdio>  // jpeglib.h needs FILE and size_t declared first

#include <jpeglib.h>

#include <csetjmp>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr size_t kBufferBytes = 64 * 1024;

// A pixel of Format_RGB32 as it lies in memory.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE kRgb32Space = JCS_EXT_BGRX;
#else
constexpr J_COLOR_SPACE kRgb32Space = JCS_EXT_XRGB;
#endif

}  // namespace

struct TLMJpegWriter::TState {
  jpeg_compress_struct Jpeg{};
  jpeg_error_mgr ErrorManager{};
  jpeg_destination_mgr Destination{};
  std::jmp_buf Jump{};
  QIODevice* Out = nullptr;
  std::vector<JOCTET> Buffer = std::vector<JOCTET>(kBufferBytes);
  std::string Error;
  bool Created = false;

  ~TState() {
    if (Created) jpeg_destroy_compress(&Jpeg);
  }
};

namespace {

TLMJpegWriter::TState& StateOf(j_common_ptr AInfo) {
  return *static_cast<TLMJpegWriter::TState*>(AInfo->client_data);
}

[[noreturn]] void OnError(j_common_ptr AInfo) {
  TLMJpegWriter::TState& s = StateOf(AInfo);
  if (s.Error.empty()) {
    char message[JMSG_LENGTH_MAX];
    (*AInfo->err->format_message)(AInfo, message);
    s.Error = message;
  }
  std::longjmp(s.Jump, 1);
}

void OnMessage(j_common_ptr, int) {}

// Writes the buffer's first ABytes, or leaves through the error hook.
void Flush(j_compress_ptr AInfo, size_t ABytes) {
  TLMJpegWriter::TState& s = StateOf(reinterpret_cast<j_common_ptr>(AInfo));
  const auto* data = reinterpret_cast<const char*>(s.Buffer.data());
  if (s.Out->write(data, qint64(ABytes)) != qint64(ABytes)) {
    s.Error = s.Out->errorString().toStdString();
    OnError(reinterpret_cast<j_common_ptr>(AInfo));
  }
  s.Destination.next_output_byte = s.Buffer.data();
  s.Destination.free_in_buffer = s.Buffer.size();
}

void StartDestination(j_compress_ptr AInfo) {
  TLMJpegWriter::TState& s = StateOf(reinterpret_cast<j_common_ptr>(AInfo));
  s.Destination.next_output_byte = s.Buffer.data();
  s.Destination.free_in_buffer = s.Buffer.size();
}

// The library calls this with the whole buffer full, whatever free_in_buffer says.
boolean EmptyDestination(j_compress_ptr AInfo) {
  Flush(AInfo, StateOf(reinterpret_cast<j_common_ptr>(AInfo)).Buffer.size());
  return TRUE;
}

void EndDestination(j_compress_ptr AInfo) {
  TLMJpegWriter::TState& s = StateOf(reinterpret_cast<j_common_ptr>(AInfo));
  Flush(AInfo, s.Buffer.size() - s.Destination.free_in_buffer);
}

}  // namespace

TLMJpegWriter::TLMJpegWriter(QIODevice& AOut, int AWidth, int AHeight)
    : FState(std::make_unique<TState>()) {
  TState& s = *FState;
  s.Out = &AOut;
  s.Jpeg.err = jpeg_std_error(&s.ErrorManager);
  s.ErrorManager.error_exit = OnError;
  s.ErrorManager.emit_message = OnMessage;
  s.Jpeg.client_data = &s;
  s.Destination.init_destination = StartDestination;
  s.Destination.empty_output_buffer = EmptyDestination;
  s.Destination.term_destination = EndDestination;
  if (setjmp(s.Jump)) Fail();
  jpeg_create_compress(&s.Jpeg);
  s.Created = true;
  s.Jpeg.dest = &s.Destination;
  s.Jpeg.image_width = JDIMENSION(AWidth);
  s.Jpeg.image_height = JDIMENSION(AHeight);
  s.Jpeg.input_components = 4;
  s.Jpeg.in_color_space = kRgb32Space;
  jpeg_set_defaults(&s.Jpeg);
  s.Jpeg.density_unit = 1;  // dots an inch
  s.Jpeg.X_density = 96;
  s.Jpeg.Y_density = 96;
  jpeg_start_compress(&s.Jpeg, TRUE);
}

TLMJpegWriter::~TLMJpegWriter() = default;

void TLMJpegWriter::Fail() {
  std::string reason = FState->Error.empty() ? std::string("JPEG の書き出しに失敗しました")
                                             : FState->Error;
  throw std::runtime_error(reason);
}

void TLMJpegWriter::WriteRows(const QImage& AStrip, int ARows) {
  TState& s = *FState;
  if (JDIMENSION(ARows) > s.Jpeg.image_height - s.Jpeg.next_scanline)
    throw std::runtime_error("JPEG の行が多すぎます");
  for (int y = 0; y < ARows; ++y) {
    JSAMPROW row = const_cast<JSAMPROW>(AStrip.constScanLine(y));
    if (setjmp(s.Jump)) Fail();
    jpeg_write_scanlines(&s.Jpeg, &row, 1);
  }
}

void TLMJpegWriter::Finish() {
  TState& s = *FState;
  if (s.Jpeg.next_scanline != s.Jpeg.image_height) throw std::runtime_error("JPEG の行が足りません");
  if (setjmp(s.Jump)) Fail();
  jpeg_finish_compress(&s.Jpeg);
}
