/*
 * Checks how a diagram becomes JSON text and is rebuilt from it: the exact form written, the
 * events and selection after a load, the faults reported with their paths, and the placing of the
 * boxes. Most tests pass a text to LoadFromJSONText, look at the nodes and shapes it made, and
 * often compare JSONText with the text they started from. The fixture gives each of its tests a
 * new diagram with a fixed font and paddings, because saved texts and box positions depend on
 * them. One sample text and one table of faulty texts are shared between tests, so a change to
 * either reaches several of them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KRTBoxFlowDiagram.h"
#include "KRTFontJson.h"

namespace {

using TNode = TKRTScreenTransition;

// The sample text spells out these values, so changing a field here breaks the tests that compare
// whole texts. It is also the font expected on a box whose JSON names none.
TKRTFont NoteFont() {
  TKRTFont f;
  f.Name = "ＭＳ ゴシック";
  f.Size = 9;
  f.CharSet = SHIFTJIS_CHARSET;
  f.Color = clWindowText;
  return f;
}

// The font is set before a test adds its first box, so that new boxes are made with it. Auto size
// is on, so the diagram's own size follows its boxes and can be compared as well.
struct Diagram : ::testing::Test {
  TKRTBoxFlowDiagram d;
  Diagram() {
    d.SetFont(NoteFont());
    d.SetPaddingLeft(20);
    d.SetPaddingTop(20);
    d.SetPaddingRight(20);
    d.SetPaddingBottom(20);
    d.SetAutoSize(true);
  }
  // Lists the direct children alone, in order; deeper levels need a call of their own.
  std::vector<std::string> Captions(const TNode* n) {
    std::vector<std::string> out;
    for (int i = 0; i < n->ChildCount(); ++i) out.push_back(n->GetChild(i)->Caption());
    return out;
  }
};

// The diagram of the first sheet of a note: a bold root box leading to one box.
const std::string kLoginDiagram =
    R"({ "diagramType" : "transitionDiagram", "rootShapes" : [{ "caption" : "ログイン", "font" : { "name" : "ＭＳ ゴシック", "size" : 9, "charSet" : 128, "color" : -2147483640, "bold" : True, "italic" : False, "strikeOut" : False, "underline" : False }, "shapes" : [{ "caption" : "メニュー", "font" : { "name" : "ＭＳ ゴシック", "size" : 9, "charSet" : 128, "color" : -2147483640, "bold" : False, "italic" : False, "strikeOut" : False, "underline" : False }, "shapes" : [] }] }] })";

}  // namespace

TEST_F(Diagram, SavesTheExactTextForm) {
  TKRTShape* root = d.AddRoot();
  root->SetCaption("ログイン");
  TKRTFont bold = NoteFont();
  bold.Bold = true;
  root->SetFont(bold);
  // Added after the root turned bold, yet expected to save with bold False: a new box takes the
  // diagram's font, not its parent's.
  d.AddChild(root)->SetCaption("メニュー");
  EXPECT_EQ(d.JSONText(), kLoginDiagram);
}

TEST_F(Diagram, LoadRebuildsTreeCaptionsAndFonts) {
  d.LoadFromJSONText(kLoginDiagram);
  ASSERT_EQ(d.Roots().size(), 1u);
  const TNode* root = d.Roots()[0].get();
  EXPECT_EQ(root->Caption(), "ログイン");
  EXPECT_TRUE(root->Shape()->Font().Bold);
  EXPECT_EQ(root->Shape()->Font().Name, "ＭＳ ゴシック");
  EXPECT_EQ(Captions(root), std::vector<std::string>{"メニュー"});
  EXPECT_FALSE(root->GetChild(0)->Shape()->Font().Bold);
  EXPECT_EQ(d.DiagramType(), bfdtTransitionDiagram);
  // Saving again gives the same text.
  EXPECT_EQ(d.JSONText(), kLoginDiagram);
}

TEST_F(Diagram, LoadReportsOnceAndSelectsTheLastBox) {
  std::vector<std::string> events;
  // Gives the load something to clear. It is added before the handlers are set, so its own events
  // stay out of the list.
  d.AddRoot();
  d.OnChange = [&](TKRTObject*) { events.push_back("change"); };
  d.OnCreateShape = [&](TKRTObject*) { events.push_back("create"); };
  d.OnSelectShape = [&](TKRTObject* s) {
    events.push_back("select " + static_cast<TKRTShape*>(s)->Caption());
  };
  d.OnHideInplaceEditor = [&](TKRTObject*) { events.push_back("hide"); };
  d.LoadFromJSONText(
      R"({ "rootShapes" : [{ "caption" : "r", "shapes" : [{ "caption" : "a", "shapes" : [] }, { "caption" : "b", "shapes" : [] }] }] })");
  // The clear, every new box, then the last box of the file selected and one change.
  EXPECT_EQ(events, (std::vector<std::string>{"hide", "change", "create", "create", "create",
                                              "select b", "change"}));
  ASSERT_NE(d.SelectedNode(), nullptr);
  EXPECT_EQ(d.SelectedNode()->Caption(), "b");
}

TEST_F(Diagram, DiagramTypeIsPadOnlyForExactlyPad) {
  const std::vector<std::pair<std::string, TKRTBoxFlowDiagramType>> cases = {
      {R"("diagramType" : "pad", )", bfdtPAD},
      {R"("diagramType" : "PAD", )", bfdtTransitionDiagram},
      {R"("diagramType" : "transition", )", bfdtTransitionDiagram},
      {"", bfdtTransitionDiagram},
  };
  for (const auto& [member, expected] : cases) {
    // Starting from pad shows that a type that is missing or unknown is put back to the transition
    // diagram rather than left as it was.
    d.SetDiagramType(bfdtPAD);
    d.LoadFromJSONText("{ " + member + R"("rootShapes" : [] })");
    EXPECT_EQ(d.DiagramType(), expected) << member;
    EXPECT_TRUE(d.Roots().empty());
  }
  // The last case left the diagram as a transition diagram, so pad can come from this text alone.
  d.LoadFromJSONText(R"({ "diagramType" : "pad", "rootShapes" : [] })");
  EXPECT_EQ(d.JSONText(), R"({ "diagramType" : "pad", "rootShapes" : [] })");
}

TEST_F(Diagram, TextThatIsNotAJsonObjectChangesNothing) {
  d.AddRoot()->SetCaption("keep");
  int changes = 0;
  d.OnChange = [&](TKRTObject*) { ++changes; };
  // The array and the string are valid JSON but not objects, while the last text closes a list
  // with a brace. Each must throw before the old boxes are cleared.
  for (const char* text : {"", "not json", "[1, 2]", "\"text\"", "{ \"rootShapes\" : [ }"}) {
    EXPECT_THROW(d.LoadFromJSONText(text), EKRTJsonError) << text;
  }
  EXPECT_EQ(changes, 0);
  ASSERT_EQ(d.Roots().size(), 1u);
  EXPECT_EQ(d.Roots()[0]->Caption(), "keep");
}

// What the load reads, element by element, with the path of each fault.
const struct {
  // Another test picks the entry with index 6 by number, the one whose fifth child has a numeric
  // caption. Add new entries after it, or change that index too.
  std::string Text;
  // Compared as a whole. The path counts from 0, so shapes[4] is the fifth child.
  std::string Message;
} kInvalidDiagrams[] = {
    {R"({ "diagramType" : "pad" })", R"(JSON のメンバー "rootShapes" がありません)"},
    {R"({ "diagramType" : 1, "rootShapes" : [] })",
     R"(JSON の値 "diagramType" は整数ですが、文字列が必要です)"},
    {R"({ "rootShapes" : {} })", R"(JSON の値 "rootShapes" はオブジェクトですが、配列が必要です)"},
    {R"({ "rootShapes" : [7] })", R"(JSON の値 "rootShapes[0]" は整数ですが、オブジェクトが必要です)"},
    {R"({ "rootShapes" : [{ "shapes" : [] }] })", R"(JSON のメンバー "rootShapes[0].caption" がありません)"},
    {R"({ "rootShapes" : [{ "caption" : "a" }] })", R"(JSON のメンバー "rootShapes[0].shapes" がありません)"},
    {R"({ "rootShapes" : [{ "caption" : "a", "shapes" : [{ "caption" : "b", "shapes" : [] }, { "caption" : "c", "shapes" : [] }, { "caption" : "d", "shapes" : [] }, { "caption" : "e", "shapes" : [] }, { "caption" : 5, "shapes" : [] }] }] })",
     R"(JSON の値 "rootShapes[0].shapes[4].caption" は整数ですが、文字列が必要です)"},
    {R"({ "rootShapes" : [{ "caption" : "a", "shapes" : [] }, { "caption" : "x", "shapes" : [{ "caption" : "y", "shapes" : null }] }] })",
     R"(JSON の値 "rootShapes[1].shapes[0].shapes" はnullですが、配列が必要です)"},
    {R"({ "rootShapes" : [{ "caption" : "a", "font" : null, "shapes" : [] }] })",
     R"(JSON の値 "rootShapes[0].font" はnullですが、オブジェクトが必要です)"},
    {R"({ "rootShapes" : [{ "caption" : "a", "font" : { "name" : "x" }, "shapes" : [] }] })",
     R"(JSON のメンバー "rootShapes[0].font.size" がありません)"},
    {R"({ "rootShapes" : [{ "caption" : "a", "font" : { "name" : "x", "size" : "9" }, "shapes" : [] }] })",
     R"(JSON の値 "rootShapes[0].font.size" は文字列ですが、整数が必要です)"},
    {R"({ "rootShapes" : [{ "caption" : "a", "font" : { "name" : "x", "size" : 4294967296 }, "shapes" : [] }] })",
     R"(JSON の整数 4294967296 ("rootShapes[0].font.size") は 32 ビットに収まりません)"},
    {R"({ "rootShapes" : [{ "caption" : "a", "shapes" : [{ "caption" : "b", "font" : { "name" : "x", "size" : 9, "charSet" : 128, "color" : 0, "bold" : "yes", "italic" : false, "strikeOut" : false, "underline" : false }, "shapes" : [] }] }] })",
     R"(JSON の値 "rootShapes[0].shapes[0].font.bold" は文字列ですが、真偽値が必要です)"},
};

TEST_F(Diagram, AFailedLoadNamesThePathAndLeavesTheDiagramAsItWas) {
  d.SetDiagramType(bfdtPAD);
  TKRTShape* root = d.AddRoot();
  root->SetCaption("keep");
  d.AddChild(root)->SetCaption("one");
  d.AddChild(root)->SetCaption("two");
  // The root is selected, not the last box, because a load that went through would select its last
  // box and the check at the end would show it.
  d.SelectShape(root);
  const std::string text = d.JSONText();
  std::vector<QRect> bounds;
  for (auto* c = d.FirstControl(); c; c = c->NextControl()) bounds.push_back(c->BoundsRect());
  int events = 0;
  // The four handlers are copies of one lambda that holds the counter by reference, so any event
  // at all raises the same number. They are set after the boxes are built.
  d.OnChange = d.OnHideInplaceEditor = d.OnSelectShape = d.OnCreateShape = [&](TKRTObject*) {
    ++events;
  };
  for (const auto& c : kInvalidDiagrams) {
    SCOPED_TRACE(c.Text);
    try {
      d.LoadFromJSONText(c.Text);
      ADD_FAILURE() << "loaded without error";
    } catch (const EKRTJsonError& e) {
      EXPECT_EQ(e.what(), c.Message);
    }
  }
  EXPECT_EQ(events, 0);
  EXPECT_EQ(d.JSONText(), text);
  std::vector<QRect> after;
  for (auto* c = d.FirstControl(); c; c = c->NextControl()) after.push_back(c->BoundsRect());
  EXPECT_EQ(after, bounds);
  EXPECT_EQ(d.SelectedNode(), d.NodeOfShape(root));
}

TEST(DiagramValidation, PathsStartFromTheGivenPlace) {
  const TKRTJsonValue bad = ReadJson(kInvalidDiagrams[6].Text);
  try {
    TKRTBoxFlowDiagram::ValidateJSON(bad, "sheets[2].diagram");
    ADD_FAILURE() << "no error";
  } catch (const EKRTJsonError& e) {
    // Made a string so that the characters are compared; two plain char pointers would be compared
    // by address.
    EXPECT_EQ(std::string(e.what()),
              R"(JSON の値 "sheets[2].diagram.rootShapes[0].shapes[4].caption" は整数ですが、文字列が必要です)");
  }
  try {
    TKRTBoxFlowDiagram::ValidateJSON(ReadJson("[]"), "sheets[0].diagram");
    ADD_FAILURE() << "no error";
  } catch (const EKRTJsonError& e) {
    EXPECT_EQ(std::string(e.what()), R"(JSON の値 "sheets[0].diagram" は配列ですが、オブジェクトが必要です)");
  }
  // A node object alone, below its own path.
  try {
    // Here the first root is the starting place, so "n" replaces everything up to and including
    // rootShapes[0] in the path.
    TKRTBoxFlowDiagram::ValidateNodeJSON(bad.Get("rootShapes").AsArray()[0], "n");
    ADD_FAILURE() << "no error";
  } catch (const EKRTJsonError& e) {
    EXPECT_EQ(std::string(e.what()), R"(JSON の値 "n.shapes[4].caption" は整数ですが、文字列が必要です)");
  }
  EXPECT_NO_THROW(TKRTBoxFlowDiagram::ValidateJSON(ReadJson(kLoginDiagram)));
}

TEST_F(Diagram, ATextWithAByteOrderMarkLoads) {
  // The three bytes are the UTF-8 byte order mark. The reader skips them and the saved text does
  // not bring them back.
  d.LoadFromJSONText("\xEF\xBB\xBF" + kLoginDiagram);
  EXPECT_EQ(d.JSONText(), kLoginDiagram);
}

TEST_F(Diagram, LoadNodeFillsABoxAndHangsTheSubtreeUnderIt) {
  TKRTShape* root = d.AddRoot();
  d.AddChild(root)->SetCaption("first");
  TKRTShape* box = d.AddChild(root);
  d.LoadNode(box, ReadJson(R"({ "caption" : "filled", "shapes" : [{ "caption" : "x", "shapes" : [{ "caption" : "y", "shapes" : [] }] }] })"));
  const TNode* filled = d.NodeOfShape(box);
  EXPECT_EQ(filled->Caption(), "filled");
  EXPECT_EQ(Captions(filled), std::vector<std::string>{"x"});
  EXPECT_EQ(Captions(filled->GetChild(0)), std::vector<std::string>{"y"});
  // As with a whole diagram, the last box in file order ends up selected.
  EXPECT_EQ(d.SelectedNode()->Caption(), "y");
  // A faulty node object changes nothing, not even the box it was to fill.
  EXPECT_THROW(d.LoadNode(box, ReadJson(R"({ "caption" : "no", "shapes" : [{ "caption" : "x" }] })")),
               EKRTJsonError);
  // The fault lies one level down, in a child without shapes, while the caption "no" is itself
  // valid. Setting captions before the whole object is checked would fail here.
  EXPECT_EQ(filled->Caption(), "filled");
  // The root, first, filled, x and y; the refused object added none.
  EXPECT_EQ(d.ShapeCount(), 5);
}

TEST_F(Diagram, FontIsOptionalAndItsStyleIsExactlyTheTrueFlags) {
  // The flags are spelled true, FALSE, false and False on purpose: the reader must accept them in
  // any of these cases, although the writer uses True and False. The outer box has no font member.
  d.LoadFromJSONText(
      R"({ "rootShapes" : [{ "caption" : "plain", "shapes" : [{ "caption" : "styled", "font" : { "name" : "MS UI Gothic", "size" : 12, "charSet" : 384, "color" : 255, "bold" : true, "italic" : FALSE, "strikeOut" : false, "underline" : False }, "shapes" : [] }] }] })");
  const TNode* root = d.Roots()[0].get();
  EXPECT_EQ(root->Shape()->Font(), NoteFont());
  const TKRTFont& f = root->GetChild(0)->Shape()->Font();
  EXPECT_EQ(f.Name, "MS UI Gothic");
  EXPECT_EQ(f.Size, 12);
  EXPECT_EQ(f.CharSet, 128);  // the low eight bits
  EXPECT_EQ(f.Color, 255u);
  EXPECT_TRUE(f.Bold);
  EXPECT_FALSE(f.Italic || f.StrikeOut || f.Underline);
}

TEST_F(Diagram, CaptionsRoundTripWithTheirEscapes) {
  TKRTShape* root = d.AddRoot();
  root->SetCaption("a/b\r\nc\t\"d\"\\");
  const std::string text = d.JSONText();
  // A raw string, so its backslashes are those in the saved text: the slash, the quotes and the
  // backslash are escaped, and the line break and tab become letters.
  EXPECT_NE(text.find(R"("caption" : "a\/b\r\nc\t\"d\"\\")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("shapes" : [])"), std::string::npos);
  d.LoadFromJSONText(text);
  EXPECT_EQ(d.Roots()[0]->Caption(), "a/b\r\nc\t\"d\"\\");
}

// The text is written straight from the boxes; it must be what the JSON
// writer makes of the boxes' objects, whatever fonts follow each other.
TEST_F(Diagram, TextIsTheWritersFormOfTheBoxObjects) {
  for (TKRTBoxFlowDiagramType type : {bfdtTransitionDiagram, bfdtPAD}) {
    d.Clear();
    d.SetDiagramType(type);
    unsigned seed = 11;
    // A small generator with a fixed seed, so each run builds the same boxes. The comma makes the
    // new seed first and then returns 15 of its bits: 11 becomes 3548745448 and gives 21381, and
    // 21381 % 2 = 1 puts the first child under the second root.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    std::vector<TKRTShape*> boxes{d.AddRoot(), d.AddRoot()};
    for (int i = 0; i < 60; ++i) {
      TKRTShape* box = d.AddChild(boxes[next() % boxes.size()]);
      box->SetCaption(i % 7 == 0 ? "a/\"b\"\r\n" : "box " + std::to_string(i));
      TKRTFont font = box->Font();
      // Bold or not and size 8 or 9 make four fonts, so boxes that follow each other in the text
      // sometimes share a font and sometimes change it.
      font.Bold = next() % 3 == 0;
      font.Size = 8 + int(next() % 2);
      box->SetFont(font);
      boxes.push_back(box);
    }
    // The expected text takes the long way, through one JSON object for each root and the general
    // writer. Members are added in the order they are saved, since the texts must agree character
    // by character.
    TKRTJsonValue roots = TKRTJsonValue::NewArray();
    for (const auto& root : d.Roots()) roots.Append(root->ToJSON());
    TKRTJsonValue whole = TKRTJsonValue::NewObject();
    whole.Add("diagramType", type == bfdtPAD ? "pad" : "transitionDiagram").Add("rootShapes", std::move(roots));
    EXPECT_EQ(d.JSONText(), WriteJson(whole));
  }
}

TEST_F(Diagram, LoadPlacesBoxesAsBuildingThemBoxByBox) {
  // Needs the same font and paddings as the fixture, or the positions would differ for reasons
  // other than the load. Its pad type is not set on the fixture's diagram, which must take it from
  // the text.
  TKRTBoxFlowDiagram built;
  for (TKRTBoxFlowDiagram* x : {&built}) {
    x->SetFont(NoteFont());
    x->SetPaddingLeft(20);
    x->SetPaddingTop(20);
    x->SetPaddingRight(20);
    x->SetPaddingBottom(20);
    x->SetAutoSize(true);
    x->SetDiagramType(bfdtPAD);
  }
  TKRTShape* r = built.AddRoot();
  r->SetCaption("条件\r\ncase 値1\r\ncase 値2");
  // Boxes are added in the order the text lists them, a1 before b, because the rectangles are
  // compared one by one along the two control lists.
  TKRTShape* a = built.AddChild(r);
  a->SetCaption("a long caption\r\nover two lines");
  built.AddChild(a)->SetCaption("a1");
  built.AddChild(r)->SetCaption("b");
  built.AddChild(r)->SetCaption("c");

  d.LoadFromJSONText(built.JSONText());
  std::vector<QRect> expected, loaded;
  for (auto* c = built.FirstControl(); c; c = c->NextControl()) expected.push_back(c->BoundsRect());
  for (auto* c = d.FirstControl(); c; c = c->NextControl()) loaded.push_back(c->BoundsRect());
  EXPECT_EQ(loaded, expected);
  EXPECT_EQ(d.size(), built.size());
  EXPECT_EQ(d.JSONText(), built.JSONText());
}

TEST_F(Diagram, DeepChainsLoadAndSave) {
  // Each box opens an object and an array, so the text nests 6002 levels deep with the outer pair.
  // Reading, placing and saving must all cope with that.
  constexpr int kDepth = 3000;
  std::string text = R"({ "rootShapes" : [)";
  for (int i = 0; i < kDepth; ++i) text += R"({ "caption" : "n", "shapes" : [)";
  for (int i = 0; i < kDepth; ++i) text += "] }";
  text += "] }";
  d.LoadFromJSONText(text);
  EXPECT_EQ(d.ShapeCount(), kDepth);
  const TNode* n = d.Roots()[0].get();
  int depth = 1;
  // Stops at the first node that does not have exactly one child, so a broken or forked chain
  // gives a smaller depth.
  while (n->ChildCount() == 1) {
    n = n->GetChild(0);
    ++depth;
  }
  EXPECT_EQ(depth, kDepth);
  EXPECT_EQ(ReadJson(d.JSONText()).Get("rootShapes").AsArray().size(), 1u);
}

TEST(FontJson, WritesTheEightMembersInOrder) {
  TKRTFont f = NoteFont();
  f.Underline = true;
  // The colour is written as a signed 32-bit number, so 0x80000008 appears as -2147483640.
  EXPECT_EQ(WriteJson(FontToJSON(f)),
            R"({ "name" : "ＭＳ ゴシック", "size" : 9, "charSet" : 128, "color" : -2147483640, "bold" : False, "italic" : False, "strikeOut" : False, "underline" : True })");
  TKRTFont back;
  JSONToFont(ReadJson(WriteJson(FontToJSON(f))), back);
  EXPECT_EQ(back, f);
}
