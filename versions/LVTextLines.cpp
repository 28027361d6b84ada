/*
 * Turns arbitrary bytes into single lines of text and back. There are two notations: LVEscapeLine
 * and LVUnescapeLine for plain captions and names, LVJsonLine and LVFromJsonLine for JSON, whose
 * own escapes stay untouched. LVShownCaption is for display and has no way back. Faults in a text
 * are thrown with the number of the line.
 */
#include "LVTextLines.h"

#include <cstdio>

#include "KRTJson.h"
#include "KRTText.h"

namespace {

// The unsigned parameter keeps bytes from 0x80 up at two digits: 0xFF gives \xFF.
void AppendHexByte(std::string& AOut, unsigned char AByte) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02X", AByte);
  AOut += hex;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// Always throws. Callers go on without a check of their own, as in LVUnescapeLine, which would
// otherwise read past the end.
void LVTextFault(std::size_t ALine, const std::string& AWhat) {
  throw EKRTJsonError("テキストの " + std::to_string(ALine) + " 行目: " + AWhat);
}

std::string LVUnescapeLine(std::string_view AText, std::size_t ALine) {
  std::string out;
  for (std::size_t i = 0; i < AText.size(); ++i) {
    if (AText[i] != '\\') {
      out += AText[i];
      continue;
    }
    if (++i == AText.size()) LVTextFault(ALine, "行末の \\ のあとに文字がありません");
    switch (AText[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      case '&': break;
      case 'x': {
        // Here i is at the 'x' and both digits must lie within the text: "\x41" gives 4 and 1, so
        // 65, the letter A.
        const int high = i + 2 < AText.size() ? HexDigit(AText[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(AText[i + 2]) : -1;
        if (low < 0) LVTextFault(ALine, "\\x のあとには 16 進数 2 桁が要ります");
        out += char(high * 16 + low);
        i += 2;
        break;
      }
      default: LVTextFault(ALine, std::string("知らないエスケープ \\") + AText[i] + " です");
    }
  }
  return out;
}

std::string LVJsonLine(const std::string& AJson) {
  std::string out;
  for (std::size_t i = 0; i < AJson.size();) {
    const unsigned char c = static_cast<unsigned char>(AJson[i]);
    // An escape is copied as a pair, so that its second character is not taken for the start of
    // another.
    if (c == '\\' && i + 1 < AJson.size()) {
      out.append(AJson, i, 2);
      i += 2;
    } else if (c >= 0x80 && KRTUtf8Length(AJson, i)) {
      const std::size_t n = KRTUtf8Length(AJson, i);
      out.append(AJson, i, n);
      i += n;
    } else if (c >= 0x80 || c < 0x20 || c == 0x7F) {
      // JSON has no \x escape, so the reader can tell these from the JSON's own.
      AppendHexByte(out, c);
      ++i;
    } else {
      out += char(c);
      ++i;
    }
  }
  return out;
}

std::string LVFromJsonLine(std::string_view ALine, std::size_t ANumber) {
  std::string out;
  for (std::size_t i = 0; i < ALine.size(); ++i) {
    if (ALine[i] == '\\' && i + 1 < ALine.size() && ALine[i + 1] == 'x') {
      out += LVUnescapeLine(ALine.substr(i, 4), ANumber);
      i += 3;
    } else {
      // Copies other escapes as a pair: in \\x41 the second backslash is used up here, and x41
      // stays plain text.
      if (ALine[i] == '\\' && i + 1 < ALine.size()) out += ALine[i++];
      out += ALine[i];
    }
  }
  return out;
}

std::string LVEscapeLine(std::string_view ABytes) {
  std::string out;
  out.reserve(ABytes.size());
  for (std::size_t i = 0; i < ABytes.size();) {
    const unsigned char c = static_cast<unsigned char>(ABytes[i]);
    if (c >= 0x80) {
      // A length of 0 means that no valid UTF-8 sequence starts here; then just this byte is
      // written in hex.
      if (const std::size_t n = KRTUtf8Length(ABytes, i)) {
        out.append(ABytes.substr(i, n));
        i += n;
      } else AppendHexByte(out, ABytes[i++]);
      continue;
    }
    // Advanced before the switch, so i equals the size when c is the last byte.
    ++i;
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default:
        if (c < 0x20 || c == 0x7F) AppendHexByte(out, c);
        // A space at the end would be lost to editors that trim lines.
        else if (c == ' ' && i == ABytes.size()) out += "\\x20";
        else out += char(c);
    }
  }
  return out;
}

// Each piece is escaped on its own, so a space before a break shows as \x20. A break shows as \n,
// just like a lone line feed, so the two cannot be told apart.
std::string LVShownCaption(std::string_view ACaption) {
  std::string out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = ACaption.find(kLVCaptionBreak, start);
    out += LVEscapeLine(ACaption.substr(start, end - start));
    if (end == std::string_view::npos) return out;
    out += "\\n";
    start = end + kLVCaptionBreak.size();
  }
}
