// Hostile and extreme diagrams, generated here: captions of millions of lines,
// lines wider than the toolkit's text positions, font sizes no toolkit draws,
// fans of thousands of children. The program lives, keeps every box inside
// the coordinate limit, paints without a flood of toolkit warnings and saves
// the file unchanged.
#include <gtest/gtest.h>

#include <QImage>
#include <QtGlobal>
#include <string>
#include <vector>

#include "KRTBoxFlowDiagram.h"
#include "KRTFontJson.h"
#include "KRTGeometry.h"

namespace {

int gWarnings = 0;
void CountWarning(QtMsgType type, const QMessageLogContext&, const QString&) {
  if (type != QtDebugMsg && type != QtInfoMsg) ++gWarnings;
}

// Counts what the toolkit reports while it lives.
struct WarningCounter {
  QtMessageHandler previous;
  WarningCounter() : previous(qInstallMessageHandler(CountWarning)) { gWarnings = 0; }
  ~WarningCounter() { qInstallMessageHandler(previous); }
};

struct ExtremeCase {
  const char* name;
  std::string caption;
  int fontSize;  // points; negative: pixels
  int siblings;  // children of one root, each with the caption
  int tallest;   // the least height the captioned boxes must show
  int widest;    // the least width they must show
};

void PrintTo(const ExtremeCase& c, std::ostream* os) { *os << c.name; }

std::string Lines(int count) { return "a" + std::string(size_t(count), '\n') + "b"; }

// The diagram object text as the writer writes it.
TKRTFont FontOf(const ExtremeCase& c) {
  TKRTFont font;
  font.Name = "DejaVu Sans";
  font.Size = c.fontSize;
  return font;
}

std::string DiagramText(const ExtremeCase& c) {
  const TKRTFont font = FontOf(c);
  auto box = [&](const std::string& caption, TKRTJsonValue children) {
    TKRTJsonValue o = TKRTJsonValue::NewObject();
    o.Add("caption", caption).Add("font", FontToJSON(font)).Add("shapes", std::move(children));
    return o;
  };
  TKRTJsonValue children = TKRTJsonValue::NewArray();
  for (int i = 0; i < c.siblings; ++i) children.Append(box(c.caption, TKRTJsonValue::NewArray()));
  TKRTJsonValue roots = TKRTJsonValue::NewArray();
  roots.Append(box("root", std::move(children)));
  TKRTJsonValue o = TKRTJsonValue::NewObject();
  o.Add("diagramType", "transitionDiagram").Add("rootShapes", std::move(roots));
  return WriteJson(o);
}

class Extreme : public ::testing::TestWithParam<ExtremeCase> {};

TEST_P(Extreme, StaysInRangePaintsAndSavesUnchanged) {
  const ExtremeCase& c = GetParam();
  const std::string text = DiagramText(c);
  WarningCounter warnings;
  TKRTBoxFlowDiagram d;
  d.SetPaddingLeft(20);
  d.SetPaddingTop(20);
  d.SetAutoSize(true);
  // A box is measured when its caption is set, in the font it was made with.
  d.SetFont(FontOf(c));
  d.LoadFromJSONText(text);

  const TKRTScreenTransition* root = d.Roots().front().get();
  for (int i = 0; i < root->ChildCount(); ++i) {
    const QRect b = root->GetChild(i)->Shape()->BoundsRect();
    EXPECT_LE(std::abs(b.left()), KRT_MAX_COORD);
    EXPECT_LE(std::abs(b.top()), KRT_MAX_COORD);
    EXPECT_GE(b.height(), c.tallest) << "box " << i;
    EXPECT_GE(b.width(), c.widest) << "box " << i;
    EXPECT_LE(b.height(), KRT_MAX_COORD);
    EXPECT_LE(b.width(), KRT_MAX_COORD);
  }
  // The first box's corner and a stretch of the picture far down.
  QImage img(400, 300, QImage::Format_ARGB32);
  img.fill(Qt::white);
  d.PaintToBitmap(&img);
  const QRect first = root->GetChild(0)->Shape()->BoundsRect();
  d.render(&img, QPoint(), QRegion(QRect(first.left(), std::min(first.top() + 5000, d.height() - 300), 400, 300)));
  EXPECT_EQ(gWarnings, 0);
  EXPECT_EQ(d.JSONText(), text);
}

INSTANTIATE_TEST_SUITE_P(
    Diagrams, Extreme,
    ::testing::Values(
        // Two siblings whose captions pass the 32-bit limit between them.
        ExtremeCase{"TallSiblingsPastThirtyTwoBits", Lines(110000), -10000, 2, KRT_MAX_COORD, 100},
        // A height that wrapped round to a small box.
        ExtremeCase{"HeightThatWouldWrapEndsAtTheLimit", Lines(400000), -8000, 1, KRT_MAX_COORD, 100},
        // Wider than the toolkit's fixed-point text positions reach.
        ExtremeCase{"LineWiderThanTheToolkitMeasures", std::string(60000, 'x'), -1000, 1, 100,
                    30000000},
        ExtremeCase{"HugePointSize", "Wg", 1 << 27, 2, 1000, 1000},
        ExtremeCase{"LargestPointSize", "Wg", INT_MAX, 1, 1000, 1000},
        ExtremeCase{"LargestPixelSize", "Wg", INT_MIN, 2, 1000, 1000}),
    [](const auto& info) { return std::string(info.param.name); });

// A fan's connectors share their parent's trunk: beside a child a query
// finds that one trunk and the one child, and the trunk is painted.
TEST(PaintIndex, FanSharesOneTrunkThatIsPainted) {
  TKRTBoxFlowDiagram d;
  d.SetPaddingLeft(20);
  d.SetPaddingTop(20);
  d.SetAutoSize(true);
  TKRTScreenTransition* root = d.NodeOfShape(d.AddRoot());
  const int children = 3000;
  for (int i = 0; i < children; ++i) d.AddChild(root);
  TKRTBoxFlowPaintIndex index;
  index.Refresh(d.Roots(), false, QFontMetrics(d.Font().ToQFont()), static_cast<TKRTShape*>(d.FirstControl()));

  const QPoint centre = root->Shape()->GetCenterPoint();
  const int y = root->GetChild(1000)->Shape()->Top() + 10;
  const QRect strip(centre.x() - 10, y, 20, 20);
  std::vector<TKRTBoxFlowPaintIndex::TItem> items;
  std::vector<TKRTBoxFlowPaintIndex::TTrunk> trunks;
  index.Query(strip, items, trunks);
  // The strip lies in the span of child 1000's run across, no other's.
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].Node, root->GetChild(1000));
  ASSERT_EQ(trunks.size(), 1u);
  EXPECT_EQ(trunks[0].X, centre.x());

  QImage img(strip.size(), QImage::Format_ARGB32);
  img.fill(Qt::white);
  d.render(&img, QPoint(), QRegion(strip));
  EXPECT_EQ(img.pixel(10, 10), qRgb(0, 0, 0));
  EXPECT_NE(img.pixel(9, 10), qRgb(0, 0, 0));
}

// Growing a fan child by child, each new child is listed and the index is
// brought up to date without a walk over the others: the trunk reaches the
// last child and a query at it finds that child alone.
TEST(PaintIndex, FanGrownChildByChildKeepsItsTrunkToTheLastChild) {
  TKRTBoxFlowDiagram d;
  d.SetPaddingLeft(20);
  d.SetPaddingTop(20);
  d.SetAutoSize(true);
  TKRTScreenTransition* root = d.NodeOfShape(d.AddRoot());
  const QFontMetrics metrics(d.Font().ToQFont());
  TKRTBoxFlowPaintIndex index;
  index.Refresh(d.Roots(), false, metrics, static_cast<TKRTShape*>(d.FirstControl()));
  const int children = 3000;
  std::vector<TKRTBoxFlowPaintIndex::TItem> items;
  std::vector<TKRTBoxFlowPaintIndex::TTrunk> trunks;
  for (int i = 0; i < children; ++i) {
    TKRTScreenTransition* child = d.AddChild(root);
    index.NodeChanged(child);
    index.Refresh(d.Roots(), false, metrics, static_cast<TKRTShape*>(d.FirstControl()));
    const QRect box = child->Shape()->BoundsRect();
    const int trunkX = root->Shape()->GetCenterPoint().x();
    index.Query(QRect(QPoint(trunkX - 5, box.top()), box.bottomRight()), items, trunks);
    // The first child stands beside the root; the others alone in their rows.
    ASSERT_EQ(items.size(), i == 0 ? 2u : 1u) << "child " << i;
    EXPECT_EQ(items.back().Node, child);
    ASSERT_EQ(trunks.size(), 1u) << "child " << i;
    EXPECT_EQ(trunks[0].Bottom, child->Shape()->GetCenterPoint().y());
  }
}

}  // namespace
