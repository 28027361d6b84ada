// Source files in UTF-8 (with and without a byte-order mark), Shift_JIS and
// EUC-JP, with either line ending: told apart, read as the same text, and
// written back byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "LCEncoding.h"

namespace {

// "// 日本語のコメント\nputs("表示");\n" in each encoding.
const std::string kUtf8 = "// \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x82\xB3\xE3\x83\xA1\xE3\x83\xB3\xE3\x83\x88\nputs(\"\xE8\xA1\xA8\xE7\xA4\xBA\");\n";
const std::string kShiftJis = "// \x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x52\x83\x81\x83\x93\x83\x67\nputs(\"\x95\x5C\x8E\xA6\");\n";
const std::string kEucJp = "// \xC6\xFC\xCB\xDC\xB8\xEC\xA4\xCE\xA5\xB3\xA5\xE1\xA5\xF3\xA5\xC8\nputs(\"\xC9\xBD\xBC\xA8\");\n";

std::string Crlf(std::string AText) {
  // The CR goes in at the LF's place and pushes the LF to at + 1, so the step of 2 passes both; a
  // smaller step would find the same LF again without end.
  for (std::size_t at = 0; (at = AText.find('\n', at)) != std::string::npos; at += 2) AText.insert(at, "\r");
  return AText;
}

TEST(CodeEncoding, EachEncodingIsToldApartAndWrittenBack) {
  struct TCase {
    std::string Bytes;
    const char* Encoding;
    bool Bom;
    const char* LineBreak;
  };
  const TCase cases[] = {
      {kUtf8, "UTF-8", false, "\n"},
      {"\xEF\xBB\xBF" + kUtf8, "UTF-8", true, "\n"},
      {kShiftJis, "CP932", false, "\n"},
      {Crlf(kShiftJis), "CP932", false, "\r\n"},
      {kEucJp, "EUC-JP", false, "\n"},
      {Crlf(kEucJp), "EUC-JP", false, "\r\n"},
  };
  for (const TCase& c : cases) {
    const TLCDecodedText decoded = LCDecodeSource(c.Bytes);
    // Each case must decode to the one UTF-8 text with LF, so the byte-order mark and the CRs may
    // survive only in Format, from which the encoding back restores them.
    EXPECT_EQ(decoded.Text, kUtf8) << c.Encoding;
    EXPECT_EQ(decoded.Format.Encoding, c.Encoding);
    EXPECT_EQ(decoded.Format.ByteOrderMark, c.Bom) << c.Encoding;
    EXPECT_EQ(decoded.Format.LineBreak, c.LineBreak) << c.Encoding;
    EXPECT_EQ(LCEncodeSource(decoded.Text, decoded.Format), c.Bytes) << c.Encoding;
  }
}

TEST(CodeEncoding, BytesOfNoKnownEncodingAreRefused) {
  // A byte-order mark alone does not settle the matter: 0xFF and 0xFE occur nowhere in valid
  // UTF-8.
  EXPECT_THROW(LCDecodeSource("\xEF\xBB\xBF\xFF\xFE"), ELCEncodingError);
  EXPECT_THROW(LCDecodeSource(std::string("\x81\x20\xFF\x80", 4)), ELCEncodingError);
  TLCTextFormat shiftJis;
  shiftJis.Encoding = "CP932";
  // CP932 has no code for this character, so the way back must throw too, not write a substitute.
  EXPECT_THROW(LCEncodeSource("\xF0\x9F\x98\x80", shiftJis), ELCEncodingError);  // an emoji
}

TEST(CodeEncoding, ALastLineWithoutLineBreakStaysSo) {
  const TLCDecodedText decoded = LCDecodeSource("a\nb");
  // The missing line break is noted in Format, and the text gains none.
  EXPECT_FALSE(decoded.Format.FinalLineBreak);
  EXPECT_EQ(decoded.Text, "a\nb");
}

}  // namespace
