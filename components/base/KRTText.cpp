/*
 * Checks, trims and splits UTF-8 text by looking at single bytes, without decoding characters.
 * That works for trimming and line breaks because the bytes of a multi-byte character are all 0x80
 * or above.
 */
#include "KRTText.h"

// AAt must lie inside the text: the lead byte is read before the length is checked.
std::size_t KRTUtf8Length(std::string_view AText, std::size_t AAt) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(AText[i]); };
  const unsigned char lead = byte(AAt);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // E0 9F BF would spell U+07FF, which fits in two bytes, so it is refused as overlong.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else return 0;
  if (AAt + length > AText.size()) return 0;
  if (byte(AAt + 1) < low || byte(AAt + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if ((byte(AAt + i) & 0xC0) != 0x80) return 0;
  return length;
}

namespace {

// Without the cast, a signed char would make bytes from 0x80 negative and Trim would eat
// characters.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlankOrControl(s[b])) ++b;
  while (e > b && IsBlankOrControl(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

std::vector<std::string> SplitLines(std::string_view s) {
  std::vector<std::string> lines;
  ForEachLine(s, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}
