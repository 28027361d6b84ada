/*
 * Checks TKRTJsonValue on its own: building with Add and Append, reading through the typed
 * accessors, lookup, moves and equality. Misuse is tested by running a small function in ErrorOf
 * and comparing the message of the EKRTJsonError it raises. Where a whole tree matters, ReadJson
 * builds it from text and WriteJson turns the result back into text for the comparison.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "KRTJson.h"

namespace {

// Gives "no error" when f returns normally, which matches no expected message. An exception of
// another type is not caught and fails the test.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EKRTJsonError& e) {
    return e.what();
  }
  return "no error";
}

TEST(JsonValue, RequiredMembersAndTypesFailClearly) {
  TKRTJsonValue node = TKRTJsonValue::NewObject();
  node.Add("caption", 5).Add("shapes", TKRTJsonValue::NewArray());
  const TKRTJsonValue& v = node;
  // Ask holds the call back until ErrorOf runs it, so the throw happens inside its try block.
  struct TCase {
    const char* Name;
    std::function<void()> Ask;
    std::string Message;
  } cases[] = {
      {"missing member", [&] { v.Get("font"); }, R"(JSON のメンバー "font" がありません)"},
      {"wrong type", [&] { v.Get("caption").AsString(); }, "JSON の値は整数ですが、文字列が必要です"},
      {"array as object", [&] { v.Get("shapes").Get("x"); }, "JSON の値は配列ですが、オブジェクトが必要です"},
      {"integer as Boolean", [&] { v.Get("caption").AsBoolean(); }, "JSON の値は整数ですが、真偽値が必要です"},
      {"string as integer", [] { TKRTJsonValue("1").AsInteger(); }, "JSON の値は文字列ですが、整数が必要です"},
      {"null as array", [] { TKRTJsonValue().AsArray(); }, "JSON の値はnullですが、配列が必要です"},
      {"float as integer", [] { TKRTJsonValue(1.0).AsInteger(); },
       "JSON の値は浮動小数点数ですが、整数が必要です"},
      {"Boolean as float", [] { TKRTJsonValue(true).AsFloat(); },
       "JSON の値は真偽値ですが、浮動小数点数が必要です"},
      {"too wide for 32 bits", [] { TKRTJsonValue(2147483648LL).AsInt32(); },
       "JSON の整数 2147483648 は 32 ビットに収まりません"},
      {"append to object", [] { TKRTJsonValue::NewObject().Append(1); },
       "JSON の値はオブジェクトですが、配列が必要です"},
      {"add to array", [] { TKRTJsonValue::NewArray().Add("a", 1); },
       "JSON の値は配列ですが、オブジェクトが必要です"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ErrorOf(c.Ask), c.Message);
  }
}

TEST(JsonValue, AccessorsGiveWhatWasStored) {
  TKRTJsonValue o = TKRTJsonValue::NewObject();
  o.Add("b", true).Add("i", -7).Add("f", 2.5).Add("s", std::string("x\0y", 3));
  EXPECT_TRUE(o.Get("b").AsBoolean());
  EXPECT_EQ(o.Get("i").AsInteger(), -7);
  EXPECT_EQ(o.Get("i").AsInt32(), -7);
  // An Integer may be read as a float, -7 as -7.0; the other way round fails, as the table above
  // shows for 1.0.
  EXPECT_EQ(o.Get("i").AsFloat(), -7.0);
  EXPECT_EQ(o.Get("f").AsFloat(), 2.5);
  EXPECT_EQ(o.Get("s").AsString(), std::string("x\0y", 3));
  ASSERT_EQ(o.AsObject().size(), 4u);
  EXPECT_EQ(o.AsObject()[3].Name, "s");
  // The lowest value that fits in 32 bits; 2147483648, one above the highest, is refused above.
  EXPECT_EQ(TKRTJsonValue(-2147483648LL).AsInt32(), -2147483648LL);
}

TEST(JsonValue, FindGivesNullWhereThereIsNoSuchMember) {
  TKRTJsonValue o = TKRTJsonValue::NewObject();
  o.Add("a", 1);
  EXPECT_EQ(o.Find("b"), nullptr);
  EXPECT_EQ(TKRTJsonValue::NewArray().Find("a"), nullptr);
  // Find answers null even for a value that is no object, where Get raises an error.
  EXPECT_EQ(TKRTJsonValue(3).Find("a"), nullptr);
  *o.Find("a") = "replaced";
  // Find points into the object itself, so the assignment through it changed the stored member.
  EXPECT_EQ(WriteJson(o), R"({ "a" : "replaced" })");
}

TEST(JsonValue, MovingLeavesNull) {
  TKRTJsonValue a = ReadJson("[1, [2]]");
  TKRTJsonValue b = std::move(a);
  EXPECT_EQ(a.Type(), TKRTJsonType::Null);
  EXPECT_EQ(WriteJson(b), "[1, [2]]");
  // A value that was moved from can be assigned again.
  a = std::move(b);
  EXPECT_EQ(b.Type(), TKRTJsonType::Null);
  EXPECT_EQ(WriteJson(a), "[1, [2]]");
}

TEST(JsonValue, TakingOverItsOwnChildKeepsTheChild) {
  TKRTJsonValue v = ReadJson(R"({"inner":[1,{"deep":"x"}],"other":2})");
  // The source lies inside the destination: dropping the old object before taking the child out
  // would destroy the very value being moved.
  v = std::move(*v.Find("inner"));
  EXPECT_EQ(WriteJson(v), R"([1, { "deep" : "x" }])");
  // The same with an element of an array: v is now [1, {...}], and element 1 replaces it.
  v = std::move(v.AsArray()[1]);
  EXPECT_EQ(WriteJson(v), R"({ "deep" : "x" })");
}

TEST(JsonValue, EqualityComparesTypesContentsAndOrder) {
  struct TCase {
    const char* A;
    const char* B;
    bool Equal;
  } cases[] = {
      {R"({"a":[1,{"b":"c"}]})", R"({ "a" : [1, { "b" : "c" }] })", true},
      {"1", "1.0", false},
      {"1.0", "1e0", true},
      {R"({"a":1,"b":2})", R"({"b":2,"a":1})", false},
      {R"({"a":1})", R"({"A":1})", false},
      {"[1,2]", "[1,2,3]", false},
      {"[[[]]]", "[[[]]]", true},
      {"[[[]]]", "[[{}]]", false},
      {R"("x")", R"("y")", false},
      {"null", "false", false},
      {"true", "TRUE", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.A) + " vs " + c.B);
    EXPECT_EQ(ReadJson(c.A) == ReadJson(c.B), c.Equal);
    // Asked separately, so that != cannot disagree with == unnoticed.
    EXPECT_EQ(ReadJson(c.A) != ReadJson(c.B), !c.Equal);
  }
}

}  // namespace
