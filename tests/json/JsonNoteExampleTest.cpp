/*
 * Holds one complete note as fixed text and checks that reading, writing and building it in code
 * all agree with those bytes. BuildNote puts the same note together from Sheet, Node and Font,
 * adding members in the order of the text, since members are written in the order they were added.
 * A change to the written form, even in spacing or in the capital True and False, makes these
 * tests fail.
 */
#include <gtest/gtest.h>

#include <string>

#include "KRTJson.h"

namespace {

// A note with two sheets, as the note writer must produce it, byte for byte.
const std::string kNote =
    R"({ "selectIndex" : 1, "drawStartIndex" : 0, "sheets" : [{ "caption" : "Sheet1", "diagram" : { "diagramType" : "transitionDiagram", "rootShapes" : [{ "caption" : "ログイン", "font" : { "name" : "ＭＳ ゴシック", "size" : 9, "charSet" : 128, "color" : -2147483640, "bold" : True, "italic" : False, "strikeOut" : False, "underline" : False }, "shapes" : [{ "caption" : "メニュー", "font" : { "name" : "ＭＳ ゴシック", "size" : 9, "charSet" : 128, "color" : -2147483640, "bold" : False, "italic" : False, "strikeOut" : False, "underline" : False }, "shapes" : [] }] }] } }, { "caption" : "Sheet2", "diagram" : { "diagramType" : "pad", "rootShapes" : [{ "caption" : "初期化\r\n読込み", "font" : { "name" : "ＭＳ ゴシック", "size" : 9, "charSet" : 128, "color" : -2147483640, "bold" : False, "italic" : False, "strikeOut" : False, "underline" : False }, "shapes" : [] }] } }] })";

// The order of these calls is part of the expected bytes. The colour lies 8 above the smallest
// 32-bit int, so it still fits one.
TKRTJsonValue Font(bool bold) {
  TKRTJsonValue font = TKRTJsonValue::NewObject();
  font.Add("name", "ＭＳ ゴシック")
      .Add("size", 9)
      .Add("charSet", 128)
      .Add("color", -2147483640)
      .Add("bold", bold)
      .Add("italic", false)
      .Add("strikeOut", false)
      .Add("underline", false);
  return font;
}

// The children are taken by value and moved in. A node without children is passed an empty array,
// because the text holds "shapes" : [] and does not leave the member out.
TKRTJsonValue Node(const char* caption, bool bold, TKRTJsonValue shapes) {
  TKRTJsonValue node = TKRTJsonValue::NewObject();
  node.Add("caption", caption).Add("font", Font(bold)).Add("shapes", std::move(shapes));
  return node;
}

TKRTJsonValue Sheet(const char* caption, const char* diagramType, TKRTJsonValue root) {
  TKRTJsonValue roots = TKRTJsonValue::NewArray();
  roots.Append(std::move(root));
  TKRTJsonValue diagram = TKRTJsonValue::NewObject();
  diagram.Add("diagramType", diagramType).Add("rootShapes", std::move(roots));
  TKRTJsonValue sheet = TKRTJsonValue::NewObject();
  sheet.Add("caption", caption).Add("diagram", std::move(diagram));
  return sheet;
}

// Works from the inside out, as each value is moved into its parent: the menu node must be in its
// array before the login node takes that array. The line break in the second sheet's caption is a
// real CR and LF here, while the raw text of kNote holds the escapes.
TKRTJsonValue BuildNote() {
  TKRTJsonValue menu = TKRTJsonValue::NewArray();
  menu.Append(Node("メニュー", false, TKRTJsonValue::NewArray()));
  TKRTJsonValue sheets = TKRTJsonValue::NewArray();
  sheets.Append(Sheet("Sheet1", "transitionDiagram", Node("ログイン", true, std::move(menu))))
      .Append(Sheet("Sheet2", "pad", Node("初期化\r\n読込み", false, TKRTJsonValue::NewArray())));
  TKRTJsonValue note = TKRTJsonValue::NewObject();
  note.Add("selectIndex", 1).Add("drawStartIndex", 0).Add("sheets", std::move(sheets));
  return note;
}

TEST(JsonNoteExample, IsOneLineOf901Bytes) {
  // The size counts bytes, not characters: each Japanese character takes three in UTF-8, so this
  // file has to stay saved in that encoding.
  EXPECT_EQ(kNote.size(), 901u);
  EXPECT_EQ(kNote.find('\n'), std::string::npos);
}

TEST(JsonNoteExample, ReadAndWrittenAgainGivesTheSameBytes) {
  EXPECT_EQ(WriteJson(ReadJson(kNote)), kNote);
}

TEST(JsonNoteExample, BuiltMemberByMemberGivesTheSameBytes) {
  const TKRTJsonValue note = BuildNote();
  EXPECT_EQ(WriteJson(note), kNote);
  // Compares the trees as well, so a difference that the writer does not show would still be
  // found.
  EXPECT_EQ(ReadJson(kNote), note);
}

TEST(JsonNoteExample, ReadsBackTheContents) {
  const TKRTJsonValue note = ReadJson(kNote);
  EXPECT_EQ(note.Get("selectIndex").AsInt32(), 1);
  const auto& sheets = note.Get("sheets").AsArray();
  // Stops the test before the indexing below could run past the end. Where no size is checked
  // first, at() throws instead.
  ASSERT_EQ(sheets.size(), 2u);
  const TKRTJsonValue& login = sheets[0].Get("diagram").Get("rootShapes").AsArray().at(0);
  EXPECT_EQ(login.Get("caption").AsString(), "ログイン");
  EXPECT_TRUE(login.Get("font").Get("bold").AsBoolean());
  EXPECT_EQ(login.Get("font").Get("color").AsInt32(), -2147483640);
  EXPECT_EQ(login.Get("shapes").AsArray().at(0).Get("caption").AsString(), "メニュー");
  const TKRTJsonValue& pad = sheets[1].Get("diagram");
  EXPECT_EQ(pad.Get("diagramType").AsString(), "pad");
  EXPECT_EQ(pad.Get("rootShapes").AsArray().at(0).Get("caption").AsString(), "初期化\r\n読込み");
}

TEST(JsonNoteExample, SmallLetterBooleansReadTheSame) {
  std::string lower = kNote;
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"True", "true"}, {"False", "false"}})
    for (auto at = lower.find(from); at != std::string::npos; at = lower.find(from, at))
      lower.replace(at, from.size(), to);
  // Makes sure something was replaced; otherwise the last check would only repeat the plain read
  // and write. Small letters are read, but capitals are written back.
  ASSERT_NE(lower, kNote);
  EXPECT_EQ(WriteJson(ReadJson(lower)), kNote);
}

}  // namespace
