/*
 * Turns source bytes into UTF-8 text with "\n" line ends and back again. Decoding tries UTF-8
 * first, then EUC-JP and CP932 through iconv in the order FitsEucJp suggests, and notes in
 * TLCTextFormat what it took away: the encoding, the byte-order mark, the line break. Encoding
 * reads that record to put them back, but leaves the final line break to its caller.
 */
#include "LCEncoding.h"

#include <iconv.h>

#include <cerrno>
#include <optional>

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsUtf8(std::string_view ABytes) {
  std::size_t i = 0;
  while (i < ABytes.size()) {
    const unsigned char c = ABytes[i];
    // The lead byte tells how many bytes follow: 0xE3 masked with 0xF0 is 0xE0, so 2. A stray
    // continuation byte such as 0x81 matches no pattern and gives -1.
    int more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    // 0xC0 and 0xC1 could only begin overlong forms of ASCII. The last test refuses a sequence cut
    // off by the end: with 2 bytes left, a lead byte that asks for 2 more fails.
    if (more < 0 || (more == 1 && c < 0xC2) || i + more >= ABytes.size()) return false;
    for (int k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(ABytes[i + k]) & 0xC0) != 0x80) return false;
    i += more + 1;
  }
  return true;
}

// The bytes converted, or nothing when iconv meets a byte sequence or a
// character the other side cannot take.
std::optional<std::string> Convert(std::string_view ABytes, const char* AFrom, const char* ATo) {
  iconv_t cd = iconv_open(ATo, AFrom);
  if (cd == iconv_t(-1)) throw ELCEncodingError(std::string("文字コード ") + AFrom + " を扱えません。");
  std::string out(ABytes.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(ABytes.data());
  std::size_t inLeft = ABytes.size();
  std::size_t done = 0;
  std::optional<std::string> result;
  for (;;) {
    // Recomputed on each turn, as growing may move the buffer. iconv advances in and inLeft
    // itself, so after E2BIG it carries on where it stopped, behind the done bytes already
    // written.
    char* outPtr = out.data() + done;
    std::size_t outLeft = out.size() - done;
    const std::size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    done = out.size() - outLeft;
    if (r != std::size_t(-1)) {
      out.resize(done);
      result = std::move(out);
      break;
    }
    if (errno != E2BIG) break;
    out.resize(out.size() * 2);
  }
  iconv_close(cd);
  return result;
}

// EUC-JP text has its non-ASCII bytes in pairs of 0xA1..0xFE (or behind the
// 0x8E and 0x8F shifts); Shift_JIS lead bytes below 0xA1 rule it out.
bool FitsEucJp(std::string_view ABytes) {
  for (std::size_t i = 0; i < ABytes.size(); ++i) {
    const unsigned char c = ABytes[i];
    if (c < 0x80) continue;
    if (c == 0x8E || c == 0x8F || (c >= 0xA1 && c <= 0xFE)) {
      if (++i >= ABytes.size() || static_cast<unsigned char>(ABytes[i]) < 0xA1) return false;
      if (c == 0x8F && (++i >= ABytes.size() || static_cast<unsigned char>(ABytes[i]) < 0xA1)) return false;
      continue;
    }
    return false;
  }
  return true;
}

std::string LinesOfLf(std::string_view AText, TLCTextFormat& AFormat) {
  const std::size_t lf = AText.find('\n');
  // The first line break decides for the whole file, so one with mixed endings is written back
  // with a single kind.
  AFormat.LineBreak = lf != std::string_view::npos && lf > 0 && AText[lf - 1] == '\r' ? "\r\n" : "\n";
  std::string text;
  text.reserve(AText.size());
  for (std::size_t i = 0; i < AText.size(); ++i) {
    if (AText[i] == '\r' && i + 1 < AText.size() && AText[i + 1] == '\n') continue;
    text += AText[i];
  }
  AFormat.FinalLineBreak = text.empty() || text.back() == '\n';
  return text;
}

}  // namespace

bool LCIsKnownEncoding(std::string_view AName) {
  return AName == "UTF-8" || AName == "CP932" || AName == "EUC-JP";
}

TLCDecodedText LCDecodeSource(std::string_view ABytes) {
  TLCDecodedText decoded;
  if (ABytes.substr(0, kBom.size()) == kBom) {
    ABytes.remove_prefix(kBom.size());
    decoded.Format.ByteOrderMark = true;
    if (!IsUtf8(ABytes)) throw ELCEncodingError("バイト順マークがあるのに UTF-8 として読めないバイトがあります。");
  }
  std::string utf8;
  if (IsUtf8(ABytes)) {
    utf8 = std::string(ABytes);
  } else {
    // EUC-JP first: its byte pairs are often valid Shift_JIS too, not the other way round.
    const char* const order[] = {FitsEucJp(ABytes) ? "EUC-JP" : "CP932", FitsEucJp(ABytes) ? "CP932" : "EUC-JP"};
    for (const char* encoding : order) {
      if (std::optional<std::string> text = Convert(ABytes, encoding, "UTF-8")) {
        utf8 = std::move(*text);
        decoded.Format.Encoding = encoding;
        break;
      }
    }
    // An encoding still at its default means neither conversion succeeded, as it is set only
    // beside a converted text.
    if (decoded.Format.Encoding == "UTF-8")
      throw ELCEncodingError("文字コードが UTF-8、Shift_JIS、EUC-JP のどれでもありません。");
  }
  decoded.Text = LinesOfLf(utf8, decoded.Format);
  return decoded;
}

std::string LCEncodeSource(std::string_view AText, const TLCTextFormat& AFormat) {
  std::string text;
  if (AFormat.ByteOrderMark && AFormat.Encoding == "UTF-8") text += kBom;
  for (char c : AText) {
    // AText must hold bare "\n": a "\r\n" in it would come out as "\r\r\n" when the format's line
    // break is "\r\n".
    if (c == '\n') text += AFormat.LineBreak;
    else text += c;
  }
  if (AFormat.Encoding == "UTF-8") return text;
  if (!LCIsKnownEncoding(AFormat.Encoding))
    throw ELCEncodingError("文字コード " + AFormat.Encoding + " では書き出せません。");
  std::optional<std::string> bytes = Convert(text, "UTF-8", AFormat.Encoding.c_str());
  if (!bytes) throw ELCEncodingError("文字コード " + AFormat.Encoding + " で表せない文字があります。");
  return std::move(*bytes);
}
