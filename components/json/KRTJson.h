#pragma once
// JSON values and their one-line text form, as note files and command
// strings use them. Reading, writing, comparing and destroying never recurse,
// so a value may be nested as deep as memory allows.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

// Every failure of this module: unreadable text, a missing member, a value of
// another type than asked for.
class EKRTJsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TKRTJsonType { Null, Boolean, Integer, Float, String, Array, Object };

struct TKRTJsonMember;

class TKRTJsonValue {
 public:
  using TArray = std::vector<TKRTJsonValue>;
  using TObject = std::vector<TKRTJsonMember>;  // members in insertion order

  TKRTJsonValue() noexcept = default;  // null
  TKRTJsonValue(std::nullptr_t) noexcept {}
  TKRTJsonValue(bool v) noexcept : FData(v) {}
  // Any integer that surely fits 64 signed bits; cast wider unsigned ones first.
  template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                          (std::is_signed_v<T> || sizeof(T) < 8),
                                      int> = 0>
  TKRTJsonValue(T v) noexcept : FData(static_cast<std::int64_t>(v)) {}
  TKRTJsonValue(double v) noexcept : FData(v) {}
  TKRTJsonValue(std::string v) noexcept : FData(std::move(v)) {}
  TKRTJsonValue(const char* v) : FData(std::string(v)) {}
  TKRTJsonValue(TArray v) noexcept : FData(std::move(v)) {}
  TKRTJsonValue(TObject v) noexcept : FData(std::move(v)) {}
  static TKRTJsonValue NewArray() { return TArray(); }
  static TKRTJsonValue NewObject() { return TObject(); }

  // Values are moved, never copied: a moved-from value is null.
  TKRTJsonValue(TKRTJsonValue&& o) noexcept;
  TKRTJsonValue& operator=(TKRTJsonValue&& o) noexcept;
  TKRTJsonValue(const TKRTJsonValue&) = delete;
  TKRTJsonValue& operator=(const TKRTJsonValue&) = delete;
  ~TKRTJsonValue();

  TKRTJsonType Type() const { return static_cast<TKRTJsonType>(FData.index()); }

  // Each throws EKRTJsonError when the value is of another type. AsFloat
  // also takes an integer; AsInt32 refuses integers outside 32 bits.
  bool AsBoolean() const;
  std::int64_t AsInteger() const;
  std::int32_t AsInt32() const;
  double AsFloat() const;
  const std::string& AsString() const;
  const TArray& AsArray() const;
  TArray& AsArray();
  const TObject& AsObject() const;
  TObject& AsObject();

  // Appends to an array; throws when this is no array.
  TKRTJsonValue& Append(TKRTJsonValue v);
  // Appends a member to an object, without looking for one of the same name;
  // throws when this is no object. Returns the object, so calls chain.
  TKRTJsonValue& Add(std::string name, TKRTJsonValue v);
  // The first member with exactly this name, or nullptr (also when this is no object).
  const TKRTJsonValue* Find(std::string_view name) const;
  TKRTJsonValue* Find(std::string_view name);
  // The member that must be there: throws when this is no object or it is missing.
  const TKRTJsonValue& Get(std::string_view name) const;

  // Same types and same contents, members compared in order.
  friend bool operator==(const TKRTJsonValue& a, const TKRTJsonValue& b);
  friend bool operator!=(const TKRTJsonValue& a, const TKRTJsonValue& b) { return !(a == b); }

 private:
  // Alternatives in the order of TKRTJsonType.
  std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, TArray, TObject> FData;
};

struct TKRTJsonMember {
  std::string Name;
  TKRTJsonValue Value;
};

// Reading a document whose errors name the place of the fault as a path of
// member names and array indexes, such as
// sheets[2].diagram.rootShapes[0].shapes[4].caption. APath is the path of the
// value at hand, "" for the document itself. Paths are built only for the
// message, so checking a large document costs no strings.
std::string JsonMemberPath(std::string_view APath, std::string_view AName);
std::string JsonElementPath(std::string_view APath, std::size_t AIndex);
// AValue itself; throws EKRTJsonError naming APath unless it has the type.
const TKRTJsonValue& ExpectJson(const TKRTJsonValue& AValue, TKRTJsonType AType,
                                std::string_view APath);
// The member of AObject (at AObjectPath) that must be there, of the type.
const TKRTJsonValue& RequireJson(const TKRTJsonValue& AObject, std::string_view AName,
                                 TKRTJsonType AType, std::string_view AObjectPath);
// The member when it is there, else nullptr; when there it must have the type.
const TKRTJsonValue* OptionalJson(const TKRTJsonValue& AObject, std::string_view AName,
                                  TKRTJsonType AType, std::string_view AObjectPath);
// An integer member that must be there and fit 32 signed bits.
std::int32_t RequireJsonInt32(const TKRTJsonValue& AObject, std::string_view AName,
                              std::string_view AObjectPath);

// Reads the first JSON value of the text; whatever follows it is ignored.
// Accepts standard JSON, the literals true, false and null in any letter case,
// and raw control bytes inside strings; a leading UTF-8 byte-order mark is
// skipped. Throws EKRTJsonError naming what was expected and the byte offset
// (from 0) where it was not found.
TKRTJsonValue ReadJson(std::string_view text);

// The value on one line: "{ " members ", " " }", "[" values ", " "]",
// Booleans as True and False, strings with exactly eight escapes.
// Throws EKRTJsonError for a float that is infinite or not a number.
std::string WriteJson(const TKRTJsonValue& value);

// Appends the bytes with backspace, tab, line feed, form feed, carriage
// return, double quote, slash and backslash escaped; every other byte as it is.
void AppendJsonEscaped(std::string& out, std::string_view bytes);
// The number of bytes AppendJsonEscaped appends for these.
std::size_t JsonEscapedSize(std::string_view bytes);

// Where a writer's text goes: appended to Text, or, without a text, only
// counted in Size, so the size of a big text is known without making it.
struct TKRTJsonOut {
  std::string* Text = nullptr;
  std::size_t Size = 0;
  void Add(std::string_view AText) {
    if (Text) *Text += AText; else Size += AText.size();
  }
  void AddEscaped(std::string_view ABytes) {
    if (Text) AppendJsonEscaped(*Text, ABytes); else Size += JsonEscapedSize(ABytes);
  }
};
