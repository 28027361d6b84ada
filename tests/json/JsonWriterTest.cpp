/*
 * Checks the text WriteJson makes from values built in code, and that AppendJsonEscaped escapes
 * without quoting. Each row of the table holds a function that builds a value and the exact line
 * expected for it; larger values come from the helper functions before the table. Two more tests
 * cover floats: infinities and NaN are refused, and finite values must survive being written and
 * read again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "KRTJson.h"

namespace {

struct TWriteCase {
  const char* Name;
  // A function, so the value is built while the test runs and not during static initialization.
  std::function<TKRTJsonValue()> Make;
  std::string Expected;
};

TKRTJsonValue ObjectWithTwoMembers() {
  TKRTJsonValue array = TKRTJsonValue::NewArray();
  array.Append(1).Append(2);
  TKRTJsonValue o = TKRTJsonValue::NewObject();
  o.Add("a", 1).Add("b", std::move(array));
  return o;
}

// Built from the inside out, since each finished array is moved into its parent: deeper is [2],
// which makes last [1, [2]], and the whole [[], [{}], [1, [2]]].
TKRTJsonValue NestedArrays() {
  TKRTJsonValue inner = TKRTJsonValue::NewArray();
  inner.Append(TKRTJsonValue::NewObject());
  TKRTJsonValue deeper = TKRTJsonValue::NewArray();
  deeper.Append(2);
  TKRTJsonValue last = TKRTJsonValue::NewArray();
  last.Append(1).Append(std::move(deeper));
  TKRTJsonValue a = TKRTJsonValue::NewArray();
  a.Append(TKRTJsonValue::NewArray()).Append(std::move(inner)).Append(std::move(last));
  return a;
}

TKRTJsonValue MembersInInsertionOrder() {
  TKRTJsonValue o = TKRTJsonValue::NewObject();
  // The names are out of alphabetical order, so a writer that sorted them would fail.
  o.Add("z", true).Add("a", nullptr).Add("m", "x");
  return o;
}

TKRTJsonValue EscapedMemberName() {
  TKRTJsonValue o = TKRTJsonValue::NewObject();
  o.Add("a/\"b", 0);
  return o;
}

// Strings with a zero byte give their length: six bytes of content become eight with the quotes.
// 5.0 keeps its ".0", without which it would read back as an Integer.
const TWriteCase kWriteCases[] = {
    {"null", [] { return TKRTJsonValue(); }, "null"},
    {"true", [] { return TKRTJsonValue(true); }, "True"},
    {"false", [] { return TKRTJsonValue(false); }, "False"},
    {"zero", [] { return TKRTJsonValue(0); }, "0"},
    {"negative", [] { return TKRTJsonValue(-42); }, "-42"},
    {"int64 min", [] { return TKRTJsonValue(std::numeric_limits<std::int64_t>::min()); },
     "-9223372036854775808"},
    {"int64 max", [] { return TKRTJsonValue(std::numeric_limits<std::int64_t>::max()); },
     "9223372036854775807"},
    {"float fraction", [] { return TKRTJsonValue(0.5); }, "0.5"},
    {"float without fraction stays float", [] { return TKRTJsonValue(5.0); }, "5.0"},
    {"float negative zero", [] { return TKRTJsonValue(-0.0); }, "-0.0"},
    {"float huge", [] { return TKRTJsonValue(1e300); }, "1e+300"},
    {"float shortest", [] { return TKRTJsonValue(0.1); }, "0.1"},
    {"the eight escapes", [] { return TKRTJsonValue("\b\t\n\f\r\"/\\"); },
     R"("\b\t\n\f\r\"\/\\")"},
    {"other control bytes raw", [] { return TKRTJsonValue(std::string("\x01\x0B\x1F\x7F\0z", 6)); },
     std::string("\"\x01\x0B\x1F\x7F\0z\"", 8)},
    {"UTF-8 raw", [] { return TKRTJsonValue("ＭＳ ゴシック"); }, "\"ＭＳ ゴシック\""},
    {"CR LF caption", [] { return TKRTJsonValue("初期化\r\n読込み"); }, R"("初期化\r\n読込み")"},
    {"empty string", [] { return TKRTJsonValue(""); }, R"("")"},
    {"empty object", [] { return TKRTJsonValue::NewObject(); }, "{}"},
    {"empty array", [] { return TKRTJsonValue::NewArray(); }, "[]"},
    {"object", ObjectWithTwoMembers, R"({ "a" : 1, "b" : [1, 2] })"},
    {"members in insertion order", MembersInInsertionOrder, R"({ "z" : True, "a" : null, "m" : "x" })"},
    {"member name escaped", EscapedMemberName, R"({ "a\/\"b" : 0 })"},
    {"nested arrays", NestedArrays, "[[], [{}], [1, [2]]]"},
};

TEST(JsonWriter, WritesTheOneLineForm) {
  for (const TWriteCase& c : kWriteCases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(WriteJson(c.Make()), c.Expected);
  }
}

TEST(JsonWriter, RefusesNumbersJsonCannotHold) {
  for (double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN()}) {
    TKRTJsonValue a = TKRTJsonValue::NewArray();
    // The number sits inside an array, so the refusal has to come from the elements too, not just
    // from the outermost value.
    a.Append(v);
    EXPECT_THROW(WriteJson(a), EKRTJsonError) << v;
  }
}

TEST(JsonWriter, FloatsReadBackExactly) {
  // Includes the smallest and the largest positive double, and 1/3, which no finite decimal gives
  // exactly.
  for (double v : {0.1, 1.0 / 3.0, -2.5e-300, 4.9e-324, 1.7976931348623157e308, 123456789.0}) {
    const TKRTJsonValue back = ReadJson(WriteJson(v));
    // AsFloat reads integers as well, so 123456789.0 written without its fraction would pass the
    // next check unnoticed.
    ASSERT_EQ(back.Type(), TKRTJsonType::Float) << v;
    EXPECT_EQ(back.AsFloat(), v);
  }
}

TEST(JsonWriter, AppendJsonEscapedAddsNoQuotes) {
  // The text already there has to stay in front of what is added.
  std::string out = "x";
  AppendJsonEscaped(out, "C:\\a/b\"c\x0B");
  EXPECT_EQ(out, "xC:\\\\a\\/b\\\"c\x0B");
}

}  // namespace
