/*
 * Checks the command strings that FileNameCommand and MessageCommand build: a keyword, one blank
 * and a JSON object with a single member. A table of awkward values goes through both builders and
 * back through TKRTCommandParam, which must return the original bytes. Further tests fix the exact
 * text, the untouched keyword and the trip through TKRTCommandList to a handler.
 */
#include <gtest/gtest.h>

#include <string>

#include "KRTCommandList.h"

namespace {

struct TBuilderCase {
  const char* Name;
  std::string Value;
  std::string Escaped;  // the value as it stands between the quotes
};

// Only eight bytes gain a backslash, the slash among them; other control bytes and broken UTF-8
// pass unchanged. The NUL case gives its length of 3 because a plain literal would end at the NUL.
const TBuilderCase kBuilderCases[] = {
    {"Windows path", R"(C:\Users\taro\メモ\plan.lumo)", R"(C:\\Users\\taro\\メモ\\plan.lumo)"},
    {"two-line caption", "初期化\r\n読込み", R"(初期化\r\n読込み)"},
    {"quotes and slashes", R"(say "a/b")", R"(say \"a\/b\")"},
    {"the eight escaped bytes", "\b\t\n\f\r\"/\\", R"(\b\t\n\f\r\"\/\\)"},
    {"vertical tab and other control bytes raw", "a\x0B\x01\x1F\x7F", "a\x0B\x01\x1F\x7F"},
    {"NUL raw", std::string("a\0b", 3), std::string("a\0b", 3)},
    {"Japanese", "ログイン画面", "ログイン画面"},
    {"bytes that are no UTF-8", "\xFF\xC3(", "\xFF\xC3("},
    {"braces", R"({"x":1})", R"({\"x\":1})"},
    {"empty", "", ""},
};

TEST(CommandBuilders, EscapeTheValueAndReadBackExactly) {
  for (const TBuilderCase& c : kBuilderCases) {
    SCOPED_TRACE(c.Name);
    const std::string fileName = FileNameCommand("Lumora.Open", c.Value);
    const std::string message = MessageCommand("SelectShape.SetCaption", c.Value);
    EXPECT_EQ(fileName, "Lumora.Open {\"file_name\":\"" + c.Escaped + "\"}");
    EXPECT_EQ(message, "SelectShape.SetCaption {\"message\":\"" + c.Escaped + "\"}");

    // One param reads both strings, so the second Parse must replace the first result.
    TKRTCommandParam param;
    param.Parse(fileName);
    EXPECT_EQ(param.Keyword(), "Lumora.Open");
    EXPECT_EQ(param.Get("file_name").AsString(), c.Value);
    param.Parse(message);
    EXPECT_EQ(param.Keyword(), "SelectShape.SetCaption");
    EXPECT_EQ(param.Get("message").AsString(), c.Value);
  }
}

TEST(CommandBuilders, WriteTheExactFormat) {
  EXPECT_EQ(FileNameCommand("Lumora.Open", R"(C:\a\b.lumo)"), R"(Lumora.Open {"file_name":"C:\\a\\b.lumo"})");
  EXPECT_EQ(MessageCommand("SelectShape.SetCaption", "a\r\nb"),
            R"(SelectShape.SetCaption {"message":"a\r\nb"})");
}

TEST(CommandBuilders, KeywordGoesInVerbatim) {
  // The %s shows that the keyword is not used as a format. Parsing then trims the outer blank and
  // tab, because a JSON part follows.
  EXPECT_EQ(MessageCommand(" 100%s\t", "/"), " 100%s\t {\"message\":\"\\/\"}");
  TKRTCommandParam param;
  param.Parse(MessageCommand(" 100%s\t", "/"));
  EXPECT_EQ(param.Keyword(), "100%s");
}

TEST(CommandBuilders, CarryAFileNameThroughTheList) {
  // Backslashes, quotes and a line break all need escaping, so a slip on either side changes the
  // received path.
  const std::string path = "C:\\Users\\花子\\\"notes\"\r\n.lumo";
  TKRTCommandList list;
  std::string received;
  list.AddCommand("Lumora.Open", false,
                  [&](TKRTObject*, const TKRTCommandParam& p) { received = p.Get("file_name").AsString(); },
                  nullptr);
  list.Execute(FileNameCommand("Lumora.Open", path));
  EXPECT_EQ(received, path);
}

}  // namespace
