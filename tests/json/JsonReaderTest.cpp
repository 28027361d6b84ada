/*
 * Feeds texts to ReadJson and checks what comes back. The table sends each text on through
 * WriteJson, so a single string comparison covers the whole parsed tree. The tests after it look
 * at the parsed value itself, for what the comparison could hide: the kind and sign of a number,
 * lookup by name, and equality with a text in the writer's own spelling.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "KRTJson.h"

namespace {

// Each text read and written again; the writer's own form is tested apart.
struct TReadCase {
  const char* Name;
  // A std::string, because the NUL cases give their length: made from a plain literal, the text
  // would end at its first zero byte.
  std::string Text;
  std::string Written;
};

// An expected string is split where a letter such as A follows a hex escape, since \xBDA would be
// read as one escape too large for a char. 1000e-330 is 1e-327, below the smallest double of about
// 4.9e-324, hence 0.0.
const TReadCase kReadCases[] = {
    {"true lower", "true", "True"},
    {"true upper", "TRUE", "True"},
    {"true mixed", "tRuE", "True"},
    {"false lower", "false", "False"},
    {"false mixed", "FaLsE", "False"},
    {"null upper", "NULL", "null"},
    {"null mixed", "nUlL", "null"},
    {"leading whitespace", " \t\r\n 7", "7"},
    {"rest ignored after array", "[1, 2] trailing words", "[1, 2]"},
    {"rest ignored after object", R"({"a":1}{)", R"({ "a" : 1 })"},
    {"rest ignored after literal", "truex", "True"},
    {"rest ignored after number", "01", "0"},
    {"compact", R"({"a":[1,{"b":null}],"c":"d"})", R"({ "a" : [1, { "b" : null }], "c" : "d" })"},
    {"generous whitespace", " { \"a\" \n:\t[ 1 ,\r2 ] } ", R"({ "a" : [1, 2] })"},
    {"empty containers", R"([ [ ] , { } ])", "[[], {}]"},
    {"literals in arrays", "[True,false,NULL]", "[True, False, null]"},
    {"escapes", R"("\"\\\/\b\f\n\r\t")", R"("\"\\\/\b\f\n\r\t")"},
    {"raw control bytes", "\"a\x01\tb\x0B\x1F\"", "\"a\x01\\tb\x0B\x1F\""},
    {"raw NUL", std::string("\"a\0b\"", 5), std::string("\"a\0b\"", 5)},
    {"escaped NUL", R"("\u0000")", std::string("\"\0\"", 3)},
    {"u escape two bytes", R"("\u00e9")", "\"é\""},
    {"u escape three bytes", R"("\u65E5")", "\"日\""},
    {"surrogate pair", R"("\ud83d\uDE00")", "\"\xF0\x9F\x98\x80\""},
    {"lone high surrogate", R"("\uD800x")", "\"\xEF\xBF\xBDx\""},
    {"lone low surrogate", R"("\uDC00")", "\"\xEF\xBF\xBD\""},
    {"high surrogate then other escape", R"("\uD800\u0041")", "\"\xEF\xBF\xBD" "A\""},
    {"UTF-8 raw", "\"ログイン\"", "\"ログイン\""},
    {"negative zero integer", "-0", "0"},
    {"int64 max", "9223372036854775807", "9223372036854775807"},
    {"int64 min", "-9223372036854775808", "-9223372036854775808"},
    {"beyond int64 becomes float", "9223372036854775808", "9223372036854775808.0"},
    {"fraction", "-12.25", "-12.25"},
    {"exponent", "1.5e3", "1500.0"},
    {"exponent capital and sign", "1E-2", "0.01"},
    {"exponent plus", "2e+2", "200.0"},
    {"too small becomes zero", "1e-400", "0.0"},
    {"too small negative", "-0.000001e-400", "-0.0"},
    {"too small with many digits", "1000e-330", "0.0"},
    {"byte-order mark skipped", "\xEF\xBB\xBF{\"a\":\"\xEF\xBB\xBF\"}", "{ \"a\" : \"\xEF\xBB\xBF\" }"},
    {"duplicate members kept", R"({"a":1,"a":2})", R"({ "a" : 1, "a" : 2 })"},
};

TEST(JsonReader, ReadsStandardJsonAndItsExtensions) {
  for (const TReadCase& c : kReadCases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(WriteJson(ReadJson(c.Text)), c.Written);
  }
}

TEST(JsonReader, NumbersKeepTheirKind) {
  EXPECT_EQ(ReadJson("42").Type(), TKRTJsonType::Integer);
  EXPECT_EQ(ReadJson("42.0").Type(), TKRTJsonType::Float);
  EXPECT_EQ(ReadJson("42e0").Type(), TKRTJsonType::Float);
  EXPECT_EQ(ReadJson("-2147483640").AsInt32(), -2147483640);
  EXPECT_EQ(ReadJson("1e-400").AsFloat(), 0.0);
  // 0.0 and -0.0 compare equal, so only the sign bit tells them apart.
  EXPECT_TRUE(std::signbit(ReadJson("-1e-400").AsFloat()));
}

TEST(JsonReader, MembersAreFoundByExactName) {
  const TKRTJsonValue v = ReadJson(R"({"Caption":1,"caption":2,"caption":3})");
  // An assertion, since the next line dereferences the result.
  ASSERT_NE(v.Find("caption"), nullptr);
  // Two members are called "caption", with 2 and 3: the first one is found.
  EXPECT_EQ(v.Find("caption")->AsInteger(), 2);
  EXPECT_EQ(v.Find("Caption")->AsInteger(), 1);
  EXPECT_EQ(v.Find("CAPTION"), nullptr);
}

TEST(JsonReader, LowerCaseBooleansReadAsTheWrittenOnes) {
  EXPECT_EQ(ReadJson(R"({"bold":true,"italic":false})"),
            ReadJson(R"({ "bold" : True, "italic" : False })"));
}

}  // namespace
