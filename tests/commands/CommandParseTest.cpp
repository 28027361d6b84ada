/*
 * Checks how TKRTCommandParam takes a command string apart. The first opening brace divides it:
 * what stands before is the keyword, and the rest is kept as JSON text and also parsed. The tests
 * go through the split and its trimming, the error for unreadable JSON, the reuse of one object
 * for a second string, and the two ways Get can fail.
 */
#include <gtest/gtest.h>

#include <string>

#include "KRTCommandList.h"

namespace {

struct TParseCase {
  const char* Name;
  std::string Command;
  std::string Keyword;
  std::string JSONText;
  std::string Data;  // the value written again; empty when there is none
};

// Trimming happens only in front of a JSON part and takes bytes up to 0x20, control bytes
// included; the two bytes C2 A0 of a non-ASCII blank stay. JSONText keeps everything from the
// brace to the end, even text after the first value that is not parsed.
const TParseCase kParseCases[] = {
    {"keyword alone", "Lumora.Save", "Lumora.Save", "", ""},
    {"keyword alone is not trimmed", " \tLumora.Save ", " \tLumora.Save ", "", ""},
    {"empty string", "", "", "", ""},
    {"builder form", R"(Lumora.Open {"file_name":"a.lumo"})", "Lumora.Open",
     R"({"file_name":"a.lumo"})", R"({ "file_name" : "a.lumo" })"},
    {"blanks around the keyword trimmed", "  Lumora.Open \t\r\n{}", "Lumora.Open", "{}", "{}"},
    {"control bytes trimmed", "\x01Lumora.Open\x1F\x20{}", "Lumora.Open", "{}", "{}"},
    {"inner blanks kept", " a b {}", "a b", "{}", "{}"},
    {"non-ASCII blank kept", "Key\xC2\xA0{}", "Key\xC2\xA0", "{}", "{}"},
    {"starts with the brace", R"({"a":1})", "", R"({"a":1})", R"({ "a" : 1 })"},
    {"first brace splits", R"(Key [1] {"a":{"b":2}})", "Key [1]", R"({"a":{"b":2}})",
     R"({ "a" : { "b" : 2 } })"},
    {"only the first value is read", R"(Key {"a":1} and {"b":)", "Key", R"({"a":1} and {"b":)",
     R"({ "a" : 1 })"},
    {"raw control bytes in a value", "Key {\"message\":\"a\x0B\x01\"}", "Key",
     "{\"message\":\"a\x0B\x01\"}", "{ \"message\" : \"a\x0B\x01\" }"},
};

TEST(CommandParam, ParseSplitsKeywordAndJsonPart) {
  for (const TParseCase& c : kParseCases) {
    SCOPED_TRACE(c.Name);
    TKRTCommandParam param;
    param.Parse(c.Command);
    EXPECT_EQ(param.Keyword(), c.Keyword);
    EXPECT_EQ(param.JSONText(), c.JSONText);
    // No JSON part means null pointers, not an empty object; "{}" does give an object.
    if (c.Data.empty()) {
      EXPECT_EQ(param.JSONData(), nullptr);
      EXPECT_EQ(param.JSONObject(), nullptr);
    } else {
      ASSERT_NE(param.JSONData(), nullptr);
      EXPECT_EQ(WriteJson(*param.JSONData()), c.Data);
      // The parsed values in this table are all objects, so both accessors must answer the same
      // pointer.
      EXPECT_EQ(param.JSONObject(), param.JSONData());
    }
  }
}

// The position in the message counts bytes from the opening brace, starting at 0, and not from the
// start of the command. In {"a" 1} the 1 stands at offset 5, where a colon was expected; {"a":1
// ends at offset 6.
TEST(CommandParam, UnreadableJsonPartFailsWithTheReadersMessage) {
  struct TCase {
    std::string Command;
    std::string Message;
  } cases[] = {
      {"Key {", "JSON の誤り (1 バイト目): ダブルクォートで囲んだメンバー名が必要です (テキストの終わり)"},
      {"Key {a:1}", "JSON の誤り (1 バイト目): ダブルクォートで囲んだメンバー名が必要です"},
      {R"(Key {"a":1)", "JSON の誤り (6 バイト目): オブジェクトには ',' か '}' が必要です (テキストの終わり)"},
      {R"(Key {"a" 1})", "JSON の誤り (5 バイト目): メンバー名の後に ':' が必要です"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Command);
    TKRTCommandParam param;
    try {
      param.Parse(c.Command);
      // Reached only when Parse returns normally, which would be the failure here.
      ADD_FAILURE() << "parsed without error";
    } catch (const EKRTJsonError& e) {
      EXPECT_EQ(e.what(), c.Message);
    }
    EXPECT_EQ(param.JSONData(), nullptr);
  }
}

TEST(CommandParam, ParsingAgainForgetsTheEarlierString) {
  TKRTCommandParam param;
  param.Parse(R"(A {"x":1})");
  // The second string has no brace, so the text and value of the first must be dropped, not left
  // behind.
  param.Parse("B");
  EXPECT_EQ(param.Keyword(), "B");
  EXPECT_EQ(param.JSONText(), "");
  EXPECT_EQ(param.JSONData(), nullptr);
}

TEST(CommandParam, GetFailsClearlyWithoutObjectOrMember) {
  TKRTCommandParam withObject;
  withObject.Parse(R"(Lumora.Open {"file_name":"x"})");
  EXPECT_EQ(withObject.Get("file_name").AsString(), "x");
  // The two failures have different messages: a missing member is named itself, while a missing
  // object names the command.
  try {
    withObject.Get("message");
    ADD_FAILURE() << "found a missing member";
  } catch (const EKRTJsonError& e) {
    // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(e.what(), R"(JSON のメンバー "message" がありません)");
  }
  TKRTCommandParam withoutObject;
  withoutObject.Parse("Lumora.Open");
  try {
    withoutObject.Get("file_name");
    ADD_FAILURE() << "found a member without an object";
  } catch (const EKRTJsonError& e) {
    EXPECT_STREQ(e.what(), R"(コマンド "Lumora.Open" に JSON オブジェクトの引数がありません)");
  }
}

}  // namespace
