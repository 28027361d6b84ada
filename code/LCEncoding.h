#pragma once
// The text encodings of source files: UTF-8 with or without a byte-order
// mark, Shift_JIS (as Windows writes it, CP932) and EUC-JP, told apart by
// their bytes, and the line endings a file uses.

#include <stdexcept>
#include <string>
#include <string_view>

class ELCEncodingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The names stored in an imported chart: "UTF-8", "CP932", "EUC-JP".
struct TLCTextFormat {
  std::string Encoding = "UTF-8";
  bool ByteOrderMark = false;
  std::string LineBreak = "\n";  // "\n" or "\r\n", the first one the file uses
  bool FinalLineBreak = true;
};

struct TLCDecodedText {
  std::string Text;  // UTF-8, no byte-order mark, lines ended by "\n"
  TLCTextFormat Format;
};

// Decodes the bytes of a source file; throws ELCEncodingError when they are
// none of the three encodings.
TLCDecodedText LCDecodeSource(std::string_view ABytes);
// The bytes of a text in the format (the inverse of LCDecodeSource); throws
// ELCEncodingError for a character the encoding cannot hold.
std::string LCEncodeSource(std::string_view AText, const TLCTextFormat& AFormat);
// Whether the encoding name is one of those above.
bool LCIsKnownEncoding(std::string_view AName);
