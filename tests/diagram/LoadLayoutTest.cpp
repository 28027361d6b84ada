// Loading a diagram object gives exactly the picture of adding its boxes one
// by one in file order (AddRoot or AddChild, then the caption, then the font),
// checked on random forests of both kinds under varied settings.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "DiagramFixture.h"
#include "KRTFontJson.h"

namespace {

struct TSettings {
  TKRTBoxFlowDiagramType Type;
  int BoxWidth, BoxHeight, Gap, PaddingLeft, PaddingTop, LineWidth;
  TKRTFont Font;
};

void Apply(const TSettings& s, TKRTBoxFlowDiagram& d) {
  d.SetDiagramType(s.Type);
  d.SetBoxShapeWidth(s.BoxWidth);
  d.SetBoxShapeHeight(s.BoxHeight);
  d.SetGap(s.Gap);
  d.SetPaddingLeft(s.PaddingLeft);
  d.SetPaddingTop(s.PaddingTop);
  d.SetPaddingRight(7);
  d.SetPaddingBottom(9);
  d.SetLineWidth(s.LineWidth);
  d.SetFont(s.Font);
  d.SetAutoSize(true);
}

TKRTFont MakeFont(const char* name, int size, bool bold) {
  TKRTFont f;
  f.Name = name;
  f.Size = size;
  f.CharSet = SHIFTJIS_CHARSET;
  f.Bold = bold;
  return f;
}

// A box of the file: its caption, its font when it has one, its children.
struct TBox {
  std::string Caption;
  std::unique_ptr<TKRTFont> Font;
  std::vector<TBox> Children;
};

// Empty captions, captions that change the size, loop captions with and
// without a label, and case templates.
const char* const kCaptions[] = {
    "", "a", "ログイン", "two\r\nlines", "| loop", "<L>| labelled loop", "条件\r\ncase 1\r\ncase 2",
    "a much longer caption that widens the box", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8", "-->\r\n<L>",
};

struct TRandomForest {
  std::mt19937 Rng;
  int Left;

  explicit TRandomForest(unsigned seed, int boxes) : Rng(seed), Left(boxes) {}

  int Pick(int n) { return int(Rng() % unsigned(n)); }

  TBox Box(int depth, const std::vector<TKRTFont>& fonts) {
    TBox b;
    b.Caption = kCaptions[Pick(int(std::size(kCaptions)))];
    const int f = Pick(int(fonts.size()) + 1);
    if (f < int(fonts.size())) b.Font = std::make_unique<TKRTFont>(fonts[size_t(f)]);
    // Chains, fans and everything between.
    int children = Pick(4) == 0 ? 0 : Pick(depth < 2 ? 5 : 3);
    if (depth > 12) children = 0;
    for (int i = 0; i < children && Left > 0; ++i) {
      --Left;
      b.Children.push_back(Box(depth + 1, fonts));
    }
    return b;
  }
};

TKRTJsonValue ToJSON(const TBox& b) {
  TKRTJsonValue shapes = TKRTJsonValue::NewArray();
  for (const TBox& c : b.Children) shapes.Append(ToJSON(c));
  TKRTJsonValue o = TKRTJsonValue::NewObject();
  o.Add("caption", b.Caption);
  if (b.Font) o.Add("font", FontToJSON(*b.Font));
  o.Add("shapes", std::move(shapes));
  return o;
}

// Caption first (the box is laid out with it), then the font, then the children.
void BuildBoxByBox(TKRTBoxFlowDiagram& d, TKRTShape* shape, const TBox& b) {
  shape->SetCaption(b.Caption);
  if (b.Font) shape->SetFont(*b.Font);
  for (const TBox& c : b.Children) BuildBoxByBox(d, d.AddChild(shape), c);
}

struct TBoxState {
  QRect Bounds;
  std::vector<QPoint> Outline;
  int BoxType, CasePoints;
  bool AutoSize;
  bool operator==(const TBoxState& o) const {
    return Bounds == o.Bounds && Outline == o.Outline && BoxType == o.BoxType &&
           CasePoints == o.CasePoints && AutoSize == o.AutoSize;
  }
  friend void PrintTo(const TBoxState& s, std::ostream* os) {
    PrintTo(s.Bounds, os);
    *os << " type " << s.BoxType << "/" << s.CasePoints << (s.AutoSize ? " auto" : "");
  }
};

// Every box in creation order, the selected box's place in it and the panel size.
struct TPicture {
  std::vector<TBoxState> Boxes;
  int Selected = -1;
  QSize Panel;
};

TPicture Take(const TKRTBoxFlowDiagram& d) {
  TPicture p;
  for (auto* c = d.FirstControl(); c; c = c->NextControl()) {
    const auto* s = static_cast<const TKRTShape*>(c);
    if (d.SelectedNode() && d.SelectedNode()->Shape() == s) p.Selected = int(p.Boxes.size());
    p.Boxes.push_back({s->BoundsRect(), s->OutlinePoints(), s->BoxType(), s->BoxCasePointCount(),
                       s->AutoSize()});
  }
  p.Panel = d.size();
  return p;
}

void ExpectSamePicture(const TPicture& loaded, const TPicture& built) {
  ASSERT_EQ(loaded.Boxes.size(), built.Boxes.size());
  for (size_t i = 0; i < built.Boxes.size(); ++i) {
    ASSERT_EQ(loaded.Boxes[i], built.Boxes[i]) << "box " << i;
  }
  EXPECT_EQ(loaded.Selected, built.Selected);
  EXPECT_EQ(loaded.Panel, built.Panel);
}

void ExpectLoadMatchesBoxByBox(const TSettings& s, const std::vector<TBox>& roots) {
  TKRTBoxFlowDiagram built;
  Apply(s, built);
  for (const TBox& r : roots) BuildBoxByBox(built, built.AddRoot(), r);

  TKRTBoxFlowDiagram loaded;
  Apply(s, loaded);
  loaded.AddRoot()->SetCaption("replaced by the load");
  loaded.LoadFromJSONText(built.JSONText());
  ExpectSamePicture(Take(loaded), Take(built));
  EXPECT_EQ(loaded.JSONText(), built.JSONText());
}

TEST(LoadLayout, RandomForestsOfBothKindsLoadAsBuiltBoxByBox) {
  const std::vector<TKRTFont> diagramFonts = {MakeFont("ＭＳ ゴシック", 9, false),
                                              MakeFont("DejaVu Sans", 16, false)};
  const std::vector<TKRTFont> boxFonts = {MakeFont("ＭＳ ゴシック", 9, false),
                                          MakeFont("ＭＳ ゴシック", 9, true),
                                          MakeFont("DejaVu Serif", 22, false)};
  std::mt19937 rng(2026);
  for (unsigned trial = 0; trial < 160; ++trial) {
    const auto pick = [&](std::initializer_list<int> v) { return *(v.begin() + rng() % v.size()); };
    TSettings s{trial % 2 ? bfdtPAD : bfdtTransitionDiagram,
                pick({100, 60, 150}),
                pick({100, 30, 140}),
                pick({40, 0, 13}),
                pick({0, 20, 5}),
                pick({0, 20, 5}),
                pick({1, 3}),
                diagramFonts[rng() % diagramFonts.size()]};
    TRandomForest forest(trial, 40);
    std::vector<TBox> roots;
    for (int r = 1 + forest.Pick(3); r > 0; --r) roots.push_back(forest.Box(0, boxFonts));
    SCOPED_TRACE("trial " + std::to_string(trial));
    ExpectLoadMatchesBoxByBox(s, roots);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// Long chains and combs: the shapes whose box-by-box load was quadratic.
TEST(LoadLayout, ChainsAndCombsLoadAsBuiltBoxByBox) {
  for (const auto type : {bfdtTransitionDiagram, bfdtPAD}) {
    const TSettings s{type, 100, 100, 40, 20, 20, 1, MakeFont("ＭＳ ゴシック", 9, false)};
    // A chain whose every box also has a leaf after its chain child: every
    // box of the chain becomes a selection box in a PAD diagram.
    TBox comb{"top", nullptr, {}};
    TBox* at = &comb;
    for (int i = 0; i < 300; ++i) {
      at->Children.push_back({i % 3 ? "c" : "", nullptr, {}});
      at->Children.push_back({"tall\r\nleaf\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8", nullptr, {}});
      at = &at->Children[0];
    }
    TBox chain{"top", nullptr, {}};
    at = &chain;
    for (int i = 0; i < 300; ++i) {
      // Every other box in a larger font: its first child stands where the
      // box's width was when that child was placed.
      at->Children.push_back(
          {i % 3 ? "a link with a long caption" : "", i % 2 ? std::make_unique<TKRTFont>(MakeFont("DejaVu Serif", 22, false)) : nullptr, {}});
      at = &at->Children[0];
    }
    std::vector<TBox> roots;
    roots.push_back(std::move(comb));
    roots.push_back(std::move(chain));
    SCOPED_TRACE(type == bfdtPAD ? "PAD" : "transition");
    ExpectLoadMatchesBoxByBox(s, roots);
  }
}

// Shapes that took quadratic time: a chain of 30,000 nested boxes and
// 50,000 top-level boxes load, save, load again and clear.
TEST(LoadLayout, HugeChainsAndManyRootsLoadSaveAndClear) {
  const auto chain = [](int boxes) {
    std::string text = R"({ "diagramType" : "pad", "rootShapes" : [)";
    for (int i = 0; i < boxes; ++i) text += R"({ "caption" : "n", "shapes" : [)";
    for (int i = 0; i < boxes; ++i) text += "] }";
    return text + "] }";
  };
  const auto roots = [](int boxes) {
    std::string text = R"({ "rootShapes" : [)";
    for (int i = 0; i < boxes; ++i) text += std::string(i ? ", " : "") + R"({ "caption" : "r", "shapes" : [] })";
    return text + "] }";
  };
  const struct {
    const char* Name;
    std::string Text;
    int Boxes;
    QRect LastBox;  // the last box of the file
  } cases[] = {
      {"chain", chain(30000), 30000, QRect(20 + 140 * 29999, 20, 100, 100)},
      {"roots", roots(50000), 50000, QRect(20, 20, 100, 100)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TKRTBoxFlowDiagram d;
    d.SetPaddingLeft(20);
    d.SetPaddingTop(20);
    d.LoadFromJSONText(c.Text);
    ASSERT_EQ(d.ShapeCount(), c.Boxes);
    EXPECT_EQ(BoxOf(d.SelectedNode()), c.LastBox);
    const std::string saved = d.JSONText();
    d.LoadFromJSONText(saved);  // clears the loaded boxes first
    EXPECT_EQ(d.ShapeCount(), c.Boxes);
    EXPECT_EQ(d.JSONText(), saved);
    d.Clear();
    EXPECT_EQ(d.ShapeCount(), 0);
    EXPECT_TRUE(d.Roots().empty());
  }
}

}  // namespace
