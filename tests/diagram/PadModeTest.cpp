// PAD mode, the structured chart rules, against the rules of PAD diagrams
// drawn by hand, which stay exactly as they were while it is off.
#include <gtest/gtest.h>

#include <string>

#include "KRTBoxFlowDiagram.h"
#include "KRTCaptionMarkup.h"

namespace {

using TNode = TKRTScreenTransition;

// A PAD diagram of one root with two children; the root's caption as given.
std::string PadDiagram(const std::string& ARootCaption, const char* APadMode) {
  // The caption goes into the JSON text unescaped, so callers write a line break as \\r\\n in C++
  // source; the loader then sees the JSON escape, and a bare quote would end the string early.
  std::string text = R"({ "diagramType" : "pad", "rootShapes" : [{ "caption" : ")" + ARootCaption +
                     R"(", "shapes" : [{ "caption" : "a", "shapes" : [] }, { "caption" : "b", "shapes" : [] }] }])";
  // APadMode is a raw JSON value: nullptr leaves the member out, while "{}" turns the mode on
  // without any settings.
  if (APadMode) text += std::string(R"(, "padMode" : )") + APadMode;
  return text + " }";
}

TEST(PadMode, TheMemberIsWrittenAfterTheRootsOnlyWhenOn) {
  TKRTBoxFlowDiagram d;
  const std::string off = PadDiagram("x", nullptr);
  d.LoadFromJSONText(off);
  EXPECT_FALSE(d.IsPadMode());
  EXPECT_EQ(d.JSONText().find("padMode"), std::string::npos);
  const std::string on = PadDiagram("x", R"({ "language" : "c", "indent" : "    " })");
  d.LoadFromJSONText(on);
  EXPECT_TRUE(d.IsPadMode());
  const std::string written = d.JSONText();
  // The leading brackets close the last child, the root and the rootShapes array, which pins the
  // member's place directly after the roots.
  EXPECT_NE(written.find(R"(] }] }], "padMode" : { "language" : "c", "indent" : "    " } })"), std::string::npos)
      << written;
  // An empty text switches the mode off again, so the member vanishes from the output.
  d.SetPadModeText("");
  EXPECT_EQ(d.JSONText().find("padMode"), std::string::npos);
}

TEST(PadMode, CaseCountsOnlyAtALineStart) {
  struct TCase {
    const char* Caption;
    int PadModeCases;   // branches in PAD mode
    int HandDrawnCases;  // and in a PAD diagram drawn by hand
  };
  // In "use_case, case a, case b" the hand-drawn rule also counts the "case" inside the first word
  // and gets 3, where PAD mode gets 2. "casefold" shows that standing at a line start is not
  // enough: the word must end there too.
  const TCase cases[] = {
      {"lowercase(x)", 0, 1},
      {"use_case\\r\\ncase a\\r\\ncase b", 2, 3},
      {"cond\\r\\ncase a\\r\\ncase b", 2, 2},
      {"casefold(x)\\r\\ncase a\\r\\ncase b", 2, 3},
  };
  for (const TCase& c : cases) {
    for (const bool padMode : {true, false}) {
      TKRTBoxFlowDiagram d;
      d.LoadFromJSONText(PadDiagram(c.Caption, padMode ? "{}" : nullptr));
      const TNode* root = d.Roots().front().get();
      const int expected = padMode ? c.PadModeCases : c.HandDrawnCases;
      EXPECT_EQ(d.CaseCount(root), expected) << c.Caption << " pad mode " << padMode;
      // Two children make a selection box only where there are case lines.
      EXPECT_EQ(root->Shape()->BoxType() == sbtCase, expected > 0) << c.Caption << " pad mode " << padMode;
    }
  }
}

TEST(PadMode, ChildrenWithoutCaseLinesHangInSequence) {
  TKRTBoxFlowDiagram d;
  d.LoadFromJSONText(PadDiagram("int main(void)", "{}"));
  const TNode* root = d.Roots().front().get();
  EXPECT_EQ(root->Shape()->BoxType(), sbtBox);
  const TKRTShape* a = root->GetChild(0)->Shape();
  const TKRTShape* b = root->GetChild(1)->Shape();
  EXPECT_EQ(a->Left(), b->Left());
  // Top + Height - 1 is the last pixel row of a, so b may start right beneath it but may not
  // overlap it.
  EXPECT_GT(b->Top(), a->Top() + a->Height() - 1);
}

TEST(PadMode, SelectionBoxesAreAsWideAsTheirCondition) {
  const std::string condition = "if (value_of_a_long_name < another_long_name_of_a_limit)";
  TKRTBoxFlowDiagram hand;
  hand.LoadFromJSONText(PadDiagram(condition + "\\r\\ncase 真\\r\\ncase 偽", nullptr));
  TKRTBoxFlowDiagram structured;
  structured.LoadFromJSONText(PadDiagram(condition + "\\r\\ncase 真\\r\\ncase 偽", "{}"));
  const TKRTShape* handBox = hand.Roots().front()->Shape();
  const TKRTShape* box = structured.Roots().front()->Shape();
  EXPECT_EQ(handBox->Width(), hand.BoxShapeWidth());
  EXPECT_GE(box->Width(), box->WidthForText(condition));
  // Without this check the one above could pass on a condition that fits the default width,
  // proving no widening.
  EXPECT_GT(box->Width(), hand.BoxShapeWidth());
  EXPECT_EQ(box->BoxType(), sbtCase);
}

TEST(PadMode, CaseLineTextsAreTheBranchesOfPadMode) {
  // These functions take the caption itself, not JSON, so the line breaks here are real ones.
  EXPECT_EQ(CaseLineTexts("if\r\ncase (a)\r\ncase else"), (std::vector<std::string>{"(a)", "else"}));
  EXPECT_EQ(CaseLineTexts("lowercase(x)\r\nuse_case"), std::vector<std::string>{});
  // The result is an offset into the text: "x", CR and LF take 0 to 2, so the case line starts at
  // 3.
  EXPECT_EQ(FirstCaseLine("x\r\ncase 1"), 3u);
}

}  // namespace
