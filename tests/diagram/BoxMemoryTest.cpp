// What a box of a large diagram costs: a million of them must fit in memory
// beside the note's text, so every box and node shares what all of them have
// alike (handlers, fonts) and holds only its own.
#include <gtest/gtest.h>
#include <malloc.h>

#include <string>

#include "KRTBoxFlowDiagram.h"
#include "KRTSharedEvent.h"

namespace {

// Roots of 100 leaves each, with two-line Japanese captions in the note's font.
std::string WideForest(int ABoxes) {
  static const char* const words[] = {"ログイン", "メニュー", "入力チェック", "エラー表示"};
  const std::string font =
      R"("font" : { "name" : "ＭＳ ゴシック", "size" : 9, "charSet" : 128, "color" : -2147483640, )"
      R"("bold" : False, "italic" : False, "strikeOut" : False, "underline" : False })";
  const auto box = [&](int n, const std::string& children) {
    return R"({ "caption" : ")" + std::string(words[n % 4]) + R"(\r\n)" + words[(n / 4) % 4] + R"(", )" + font +
           R"(, "shapes" : [)" + children + "] }";
  };
  std::string roots;
  for (int made = 0; made < ABoxes;) {
    std::string leaves;
    for (int i = 0; i < 99 && made + 1 + i < ABoxes; ++i) leaves += (i ? ", " : "") + box(made + 1 + i, "");
    roots += (made ? ", " : "") + box(made, leaves);
    made += 100;
  }
  return R"({ "diagramType" : "transitionDiagram", "rootShapes" : [)" + roots + "] }";
}

TEST(BoxMemory, LoadedBoxHoldsAtMost512BytesOfHeap) {
  const std::string text = WideForest(20000);
  TKRTBoxFlowDiagram d;
  d.SetAutoSize(true);
  d.LoadFromJSONText(WideForest(100));  // fonts and measurements made once
  d.Clear();
  const size_t before = mallinfo2().uordblks;
  d.LoadFromJSONText(text);
  const size_t after = mallinfo2().uordblks;
  ASSERT_EQ(d.ShapeCount(), 20000);
  EXPECT_LE(double(after - before) / d.ShapeCount(), 512.0);
}

TEST(BoxMemory, NodeOfShapeAnswersOnlyThisDiagramsBoxes) {
  TKRTBoxFlowDiagram d, other;
  TKRTShape* mine = d.AddRoot();
  TKRTShape* theirs = other.AddRoot();
  TKRTShape loose;
  EXPECT_EQ(d.NodeOfShape(mine), d.Roots().front().get());
  EXPECT_EQ(d.NodeOfShape(theirs), nullptr);
  EXPECT_EQ(d.NodeOfShape(&loose), nullptr);
  EXPECT_EQ(d.NodeOfShape(nullptr), nullptr);
  EXPECT_EQ(other.NodeOfShape(theirs), other.Roots().front().get());
}

// Copies share the handler; one that replaces itself while it runs finishes.
TEST(BoxMemory, SharedEventsCallOneHandlerThatOutlivesItsReplacement) {
  int calls = 0;
  TKRTSharedEvent<TNotifyEvent> a;
  EXPECT_FALSE(a);
  a = [&](TKRTObject*) { ++calls; };
  TKRTSharedEvent<TNotifyEvent> b = a;
  b(nullptr);
  a(nullptr);
  EXPECT_EQ(calls, 2);
  std::string log;
  TKRTSharedEvent<TNotifyEvent> self;
  self = [&, text = std::string("captured text that must survive")](TKRTObject*) {
    self = nullptr;
    log = text;
  };
  self(nullptr);
  EXPECT_EQ(log, "captured text that must survive");
  EXPECT_FALSE(self);
  b = nullptr;
  EXPECT_FALSE(b);
  EXPECT_TRUE(a);
}

}  // namespace
