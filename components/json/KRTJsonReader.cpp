// The reader. Open containers are kept on an explicit stack, so no input,
// however deeply nested, can exhaust the call stack.

#include <charconv>
#include <cmath>
#include <algorithm>

#include "KRTJson.h"

namespace {

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

int HexDigit(int c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

class TReader {
 public:
  // A leading UTF-8 byte-order mark, as some editors write, is no part of
  // the value; error offsets still count from the first byte of the text.
  explicit TReader(std::string_view text) : FText(text) {
    if (FText.substr(0, 3) == "\xEF\xBB\xBF") FPos = 3;
  }

  TKRTJsonValue ReadValue() {
    SkipWhitespace();
    std::vector<TFrame> stack;
    for (;;) {
      TKRTJsonValue value;
      if (!OpenContainer(value, stack)) continue;  // a container was opened: read its first child
      // A value is complete: hand it to its container, closing every
      // container that ends right after it.
      for (;;) {
        if (stack.empty()) return value;
        if (!AddToTop(std::move(value), stack)) break;  // another child follows
        value = std::move(stack.back().Container);
        stack.pop_back();
      }
    }
  }

 private:
  // An open container and, for an object, the name of the member being read.
  struct TFrame {
    TKRTJsonValue Container;
    std::string Name;
  };

  std::string_view FText;
  std::size_t FPos = 0;

  int Peek() const { return FPos < FText.size() ? static_cast<unsigned char>(FText[FPos]) : -1; }

  [[noreturn]] void FailAt(std::size_t pos, const std::string& what) const {
    std::string message = "JSON の誤り (" + std::to_string(pos) + " バイト目): " + what;
    if (pos >= FText.size()) message += " (テキストの終わり)";
    throw EKRTJsonError(message);
  }
  [[noreturn]] void Expected(const std::string& what) const { FailAt(FPos, what + "が必要です"); }

  void SkipWhitespace() {
    while (FPos < FText.size() && (FText[FPos] == ' ' || FText[FPos] == '\t' ||
                                   FText[FPos] == '\n' || FText[FPos] == '\r'))
      ++FPos;
  }

  void Expect(char c, const char* what) {
    if (Peek() != static_cast<unsigned char>(c)) Expected(what);
    ++FPos;
  }

  // Reads a scalar or an empty container into value and answers true; or
  // pushes a non-empty container, stands on its first child and answers false.
  bool OpenContainer(TKRTJsonValue& value, std::vector<TFrame>& stack) {
    const int c = Peek();
    if (c != '[' && c != '{') {
      value = ReadScalar();
      return true;
    }
    ++FPos;
    SkipWhitespace();
    const int close = c == '[' ? ']' : '}';
    if (Peek() == close) {
      ++FPos;
      value = c == '[' ? TKRTJsonValue::NewArray() : TKRTJsonValue::NewObject();
      return true;
    }
    if (c == '[') {
      stack.push_back({TKRTJsonValue::NewArray(), {}});
    } else {
      stack.push_back({TKRTJsonValue::NewObject(), ReadMemberName()});
    }
    return false;
  }

  // Gives the finished child to the innermost container. Answers true when
  // that container ends here, false when the next child has been reached.
  bool AddToTop(TKRTJsonValue child, std::vector<TFrame>& stack) {
    TFrame& top = stack.back();
    const bool isObject = top.Container.Type() == TKRTJsonType::Object;
    if (isObject) {
      top.Container.Add(std::move(top.Name), std::move(child));
    } else {
      top.Container.Append(std::move(child));
    }
    SkipWhitespace();
    if (Peek() == (isObject ? '}' : ']')) {
      ++FPos;
      return true;
    }
    Expect(',', isObject ? "オブジェクトには ',' か '}' " : "配列には ',' か ']' ");
    SkipWhitespace();
    if (isObject) top.Name = ReadMemberName();
    return false;
  }

  // The name, the colon and the blanks up to the value.
  std::string ReadMemberName() {
    if (Peek() != '"') Expected("ダブルクォートで囲んだメンバー名");
    std::string name = ReadString();
    SkipWhitespace();
    Expect(':', "メンバー名の後に ':' ");
    SkipWhitespace();
    return name;
  }

  TKRTJsonValue ReadScalar() {
    const int c = Peek();
    if (c == '"') return ReadString();
    if (c == '-' || IsDigit(c)) return ReadNumber();
    if (MatchLiteral("true")) return true;
    if (MatchLiteral("false")) return false;
    if (MatchLiteral("null")) return nullptr;
    Expected("値");
  }

  // The literal in any letter case.
  bool MatchLiteral(std::string_view word) {
    if (FText.size() - FPos < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
      if ((FText[FPos + i] | 0x20) != word[i]) return false;
    FPos += word.size();
    return true;
  }

  std::string ReadString() {
    const std::size_t start = FPos;
    ++FPos;  // the opening quote
    std::string out;
    for (;;) {
      const std::size_t run = FText.find_first_of("\"\\", FPos);
      if (run == std::string_view::npos)
        FailAt(FText.size(), std::to_string(start) + " バイト目から始まる文字列を閉じる '\"' が必要です");
      out.append(FText, FPos, run - FPos);  // raw bytes, control bytes included
      FPos = run + 1;
      if (FText[run] == '"') return out;
      ReadEscape(out);
    }
  }

  void ReadEscape(std::string& out) {
    const int c = Peek();
    ++FPos;
    switch (c) {
      case '"': out += '"'; return;
      case '\\': out += '\\'; return;
      case '/': out += '/'; return;
      case 'b': out += '\b'; return;
      case 'f': out += '\f'; return;
      case 'n': out += '\n'; return;
      case 'r': out += '\r'; return;
      case 't': out += '\t'; return;
      case 'u': AppendUtf8(out, ReadUnicodeEscape()); return;
      default: --FPos; Expected("'\\' の後には \" \\ / b f n r t u のどれか");
    }
  }

  // After "\u": the code point, joining a surrogate pair. A surrogate
  // without its partner cannot be UTF-8 and becomes U+FFFD.
  std::uint32_t ReadUnicodeEscape() {
    const std::uint32_t unit = ReadHex4();
    if (unit >= 0xDC00 && unit <= 0xDFFF) return kReplacementCharacter;
    if (unit < 0xD800 || unit > 0xDBFF) return unit;
    if (FText.substr(FPos, 2) != "\\u") return kReplacementCharacter;
    const std::size_t mark = FPos;
    FPos += 2;
    const std::uint32_t low = ReadHex4();
    if (low < 0xDC00 || low > 0xDFFF) {
      FPos = mark;  // that escape stands on its own
      return kReplacementCharacter;
    }
    return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
  }

  std::uint32_t ReadHex4() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const int d = HexDigit(Peek());
      if (d < 0) Expected("\\u エスケープには 16 進数字");
      v = v * 16 + d;
      ++FPos;
    }
    return v;
  }

  std::size_t SkipDigits() {
    const std::size_t start = FPos;
    while (IsDigit(Peek())) ++FPos;
    return FPos - start;
  }

  TKRTJsonValue ReadNumber() {
    const std::size_t start = FPos;
    if (Peek() == '-') ++FPos;
    if (Peek() == '0') {
      ++FPos;
    } else if (SkipDigits() == 0) {
      Expected("数字");
    }
    bool integral = true;
    if (Peek() == '.') {
      ++FPos;
      integral = false;
      if (SkipDigits() == 0) Expected("'.' の後に数字");
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++FPos;
      integral = false;
      if (Peek() == '+' || Peek() == '-') ++FPos;
      if (SkipDigits() == 0) Expected("指数に数字");
    }
    const char* first = FText.data() + start;
    const char* last = FText.data() + FPos;
    if (integral) {
      std::int64_t i = 0;
      if (std::from_chars(first, last, i).ec == std::errc()) return i;
    }
    double d = 0;
    if (std::from_chars(first, last, d).ec == std::errc()) return d;
    if (!IsBelowOne(std::string_view(first, last - first)))
      FailAt(start, "数が大きすぎます");
    return *first == '-' ? -0.0 : 0.0;  // too small for a double
  }

  // Whether a well-formed number that a double cannot hold is tiny rather
  // than huge: the power of ten of its leading digit is negative.
  static bool IsBelowOne(std::string_view number) {
    if (number[0] == '-') number.remove_prefix(1);
    const std::size_t e = std::min(number.find_first_of("eE"), number.size());
    const std::string_view mantissa = number.substr(0, e);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t lead = mantissa.find_first_not_of("0.");
    if (lead == std::string_view::npos) return true;  // zero
    long long power = lead < point ? static_cast<long long>(point - lead) - 1
                                   : -static_cast<long long>(lead - point);
    long long exponent = 0;
    std::size_t i = e + 1;
    const bool negative = i < number.size() && number[i] == '-';
    if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
    for (; i < number.size(); ++i)  // saturates: any such exponent is out of range
      exponent = std::min(exponent * 10 + (number[i] - '0'), 1LL << 40);
    return power + (negative ? -exponent : exponent) < 0;
  }
};

}  // namespace

TKRTJsonValue ReadJson(std::string_view text) { return TReader(text).ReadValue(); }
