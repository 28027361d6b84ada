// The reader, in two walks over the text: the first only checks it, the
// second builds the values. Neither recurses.

#include <charconv>
#include <cmath>
#include <algorithm>
#include <vector>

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

// The containers still open while the values are built, innermost last. Each
// is the last child of the one before it, so only every kSpan-th is kept and
// the others are found again by walking down from it: millions of levels cost
// a few megabytes, not a pointer each.
class TOpenPath {
 public:
  bool Empty() const { return FDepth == 0; }
  TKRTJsonValue& Top() const { return *FTail.back(); }

  void Push(TKRTJsonValue& AContainer) {
    if (FDepth % kSpan == 0) {
      FAnchors.push_back(&AContainer);
      FTail.clear();
    }
    FTail.push_back(&AContainer);
    ++FDepth;
  }

  void Pop() {
    --FDepth;
    FTail.pop_back();
    if (!FTail.empty()) return;
    FAnchors.pop_back();
    if (FDepth == 0) return;
    // The block now innermost is full: kSpan levels from its anchor down.
    TKRTJsonValue* level = FAnchors.back();
    FTail.push_back(level);
    for (std::size_t i = 1; i < kSpan; ++i) {
      level = &LastChild(*level);
      FTail.push_back(level);
    }
  }

 private:
  static constexpr std::size_t kSpan = 64;

  static TKRTJsonValue& LastChild(TKRTJsonValue& AContainer) {
    if (AContainer.Type() == TKRTJsonType::Array) return AContainer.AsArray().back();
    return AContainer.AsObject().back().Value;
  }

  std::vector<TKRTJsonValue*> FAnchors;  // the levels 0, kSpan, 2 * kSpan, ...
  std::vector<TKRTJsonValue*> FTail;     // the levels from the last anchor on
  std::size_t FDepth = 0;
};

// Builds the values a walk reports.
class TBuilder {
 public:
  void Scalar(TKRTJsonValue AValue) { Place() = std::move(AValue); }
  void Open(bool AIsObject) {
    TKRTJsonValue& container = Place();
    container = AIsObject ? TKRTJsonValue::NewObject() : TKRTJsonValue::NewArray();
    FOpen.Push(container);
  }
  void Name(std::string AName) { FOpen.Top().Add(std::move(AName), TKRTJsonValue()); }
  void Close() { FOpen.Pop(); }
  TKRTJsonValue TakeResult() { return std::move(FRoot); }

 private:
  // Where the next value goes: the document, a new element, or the member just named.
  TKRTJsonValue& Place() {
    if (FOpen.Empty()) return FRoot;
    TKRTJsonValue& top = FOpen.Top();
    if (top.Type() == TKRTJsonType::Array) return top.AsArray().emplace_back();
    return top.AsObject().back().Value;
  }

  TKRTJsonValue FRoot;
  TOpenPath FOpen;
};

// Takes a walk's reports and keeps nothing: the walk alone checks the text.
struct TChecker {
  void Scalar(TKRTJsonValue) {}
  void Open(bool) {}
  void Name(std::string) {}
  void Close() {}
};

// One walk over the text, telling the sink every value, container and member
// name in document order, or throwing at the first fault. The open containers
// are one bit each (object or array), so no text, however deeply nested,
// exhausts the call stack or holds much memory.
template <class TSink>
class TWalker {
 public:
  // A leading UTF-8 byte-order mark, as some editors write, is no part of
  // the value; error offsets still count from the first byte of the text.
  TWalker(std::string_view text, TSink& sink) : FText(text), FSink(sink) {
    if (FText.substr(0, 3) == "\xEF\xBB\xBF") FPos = 3;
  }

  void Walk() {
    SkipWhitespace();
    for (;;) {
      if (!StartValue()) continue;  // a container was opened: read its first child
      // A value is complete: close every container that ends right after it.
      for (;;) {
        if (FOpenIsObject.empty()) return;
        if (!CloseOrNext()) break;  // another child follows
      }
    }
  }

 private:
  std::string_view FText;
  TSink& FSink;
  std::size_t FPos = 0;
  std::vector<bool> FOpenIsObject;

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

  // Reads a scalar or an empty container and answers true; or opens a
  // non-empty container, stands on its first child and answers false.
  bool StartValue() {
    const int c = Peek();
    if (c != '[' && c != '{') {
      FSink.Scalar(ReadScalar());
      return true;
    }
    ++FPos;
    SkipWhitespace();
    const bool isObject = c == '{';
    if (Peek() == (isObject ? '}' : ']')) {
      ++FPos;
      FSink.Scalar(isObject ? TKRTJsonValue::NewObject() : TKRTJsonValue::NewArray());
      return true;
    }
    FOpenIsObject.push_back(isObject);
    FSink.Open(isObject);
    if (isObject) FSink.Name(ReadMemberName());
    return false;
  }

  // After a child of the innermost container: answers true when that
  // container ends here, false when the next child has been reached.
  bool CloseOrNext() {
    const bool isObject = FOpenIsObject.back();
    SkipWhitespace();
    if (Peek() == (isObject ? '}' : ']')) {
      ++FPos;
      FOpenIsObject.pop_back();
      FSink.Close();
      return true;
    }
    Expect(',', isObject ? "オブジェクトには ',' か '}' " : "配列には ',' か ']' ");
    SkipWhitespace();
    if (isObject) FSink.Name(ReadMemberName());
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

// Checked first, then built: a faulty text is refused before it can take
// memory for values, and a sound one costs its values and little more.
TKRTJsonValue ReadJson(std::string_view text) {
  TChecker checker;
  TWalker<TChecker>(text, checker).Walk();
  TBuilder builder;
  TWalker<TBuilder>(text, builder).Walk();
  return builder.TakeResult();
}
