#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KRTBoxFlowDiagram.h"
#include "KRTFontJson.h"

namespace {

using TNode = TKRTScreenTransition;

TKRTFont NoteFont() {
  TKRTFont f;
  f.Name = "ＭＳ ゴシック";
  f.Size = 9;
  f.CharSet = SHIFTJIS_CHARSET;
  f.Color = clWindowText;
  return f;
}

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

TEST_F(Diagram, LoadSelectsTheLastBoxAndReportsEveryBox) {
  std::vector<std::string> events;
  d.AddRoot();
  d.OnChange = [&](TKRTObject*) { events.push_back("change"); };
  d.OnSelectShape = [&](TKRTObject* s) {
    events.push_back("select " + static_cast<TKRTShape*>(s)->Caption());
  };
  d.OnHideInplaceEditor = [&](TKRTObject*) { events.push_back("hide"); };
  d.LoadFromJSONText(
      R"({ "rootShapes" : [{ "caption" : "r", "shapes" : [{ "caption" : "a", "shapes" : [] }, { "caption" : "b", "shapes" : [] }] }] })");
  // Captions are set after the box is added and selected, so selection events see them empty.
  EXPECT_EQ(events, (std::vector<std::string>{"hide", "change", "select ", "change", "select ",
                                              "change", "select ", "change"}));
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
    d.SetDiagramType(bfdtPAD);
    d.LoadFromJSONText("{ " + member + R"("rootShapes" : [] })");
    EXPECT_EQ(d.DiagramType(), expected) << member;
    EXPECT_TRUE(d.Roots().empty());
  }
  d.LoadFromJSONText(R"({ "diagramType" : "pad", "rootShapes" : [] })");
  EXPECT_EQ(d.JSONText(), R"({ "diagramType" : "pad", "rootShapes" : [] })");
}

TEST_F(Diagram, TextThatIsNotAJsonObjectChangesNothing) {
  d.AddRoot()->SetCaption("keep");
  int changes = 0;
  d.OnChange = [&](TKRTObject*) { ++changes; };
  for (const char* text : {"", "not json", "[1, 2]", "\"text\"", "{ \"rootShapes\" : [ }"}) {
    EXPECT_THROW(d.LoadFromJSONText(text), EKRTJsonError) << text;
  }
  EXPECT_EQ(changes, 0);
  ASSERT_EQ(d.Roots().size(), 1u);
  EXPECT_EQ(d.Roots()[0]->Caption(), "keep");
}

TEST_F(Diagram, MissingRequiredMembersFailWithAMessageAndKeepWhatWasLoaded) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({ "diagramType" : "pad" })", "rootShapes"},
      {R"({ "rootShapes" : [{ "shapes" : [] }] })", "caption"},
      {R"({ "rootShapes" : [{ "caption" : "a" }] })", "shapes"},
      {R"({ "rootShapes" : [{ "caption" : "a", "shapes" : [{ "caption" : "b", "shapes" : [] }, { "caption" : "c" }] }] })",
       "shapes"},
      {R"({ "rootShapes" : [{ "caption" : "a", "font" : { "name" : "x" }, "shapes" : [] }] })",
       "size"},
  };
  for (const auto& [text, member] : cases) {
    try {
      d.LoadFromJSONText(text);
      ADD_FAILURE() << "no error for " << text;
    } catch (const EKRTJsonError& e) {
      EXPECT_NE(std::string(e.what()).find(member), std::string::npos) << e.what();
    }
  }
  // The last case failed at its second child: the root and "b" stay, "c" was added empty.
  ASSERT_EQ(d.Roots().size(), 1u);
}

TEST_F(Diagram, FontIsOptionalAndItsStyleIsExactlyTheTrueFlags) {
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
  EXPECT_NE(text.find(R"("caption" : "a\/b\r\nc\t\"d\"\\")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("shapes" : [])"), std::string::npos);
  d.LoadFromJSONText(text);
  EXPECT_EQ(d.Roots()[0]->Caption(), "a/b\r\nc\t\"d\"\\");
}

TEST_F(Diagram, LoadPlacesBoxesAsBuildingThemBoxByBox) {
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
  constexpr int kDepth = 3000;
  std::string text = R"({ "rootShapes" : [)";
  for (int i = 0; i < kDepth; ++i) text += R"({ "caption" : "n", "shapes" : [)";
  for (int i = 0; i < kDepth; ++i) text += "] }";
  text += "] }";
  d.LoadFromJSONText(text);
  EXPECT_EQ(d.ShapeCount(), kDepth);
  const TNode* n = d.Roots()[0].get();
  int depth = 1;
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
  EXPECT_EQ(WriteJson(FontToJSON(f)),
            R"({ "name" : "ＭＳ ゴシック", "size" : 9, "charSet" : 128, "color" : -2147483640, "bold" : False, "italic" : False, "strikeOut" : False, "underline" : True })");
  TKRTFont back;
  JSONToFont(ReadJson(WriteJson(FontToJSON(f))), back);
  EXPECT_EQ(back, f);
}
