// What the diagram draws besides the boxes: connectors, branch texts, jump
// lines and the marks inside boxes, checked on the pixels of a painted image.
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "EditFixture.h"

namespace {

// The image is prepared with a colour the diagram never uses, so anything
// painted over it shows.
const QRgb kPaper = qRgb(200, 230, 255);
const QRgb kWhite = qRgb(255, 255, 255);

bool IsBlack(QRgb c) { return qRed(c) < 0x50 && qGreen(c) < 0x50 && qBlue(c) < 0x50; }
// Text is smoothed: its pixels run from its colour to the background.
bool IsDark(QRgb c) { return qRed(c) < 0xA0 && qGreen(c) < 0xA0 && qBlue(c) < 0xA0; }
const QRgb kMarkGrey = qRgb(0x69, 0x69, 0x69);
bool IsInk(QRgb c) { return qRed(c) < 0xC0 || qGreen(c) < 0xC0 || qBlue(c) < 0xC0; }
bool IsFocusColour(QRgb c) { return qRed(c) == 0x41 && qGreen(c) == 0x69 && qBlue(c) == 0xE1; }

// The darkest red, green and blue found among the ink of an area: a text
// drawn in one colour on white is never darker than that colour.
QRgb Darkest(const QImage& img, const QRect& area) {
  int r = 255, g = 255, b = 255;
  const QRect a = area & img.rect();
  for (int y = a.top(); y <= a.bottom(); ++y)
    for (int x = a.left(); x <= a.right(); ++x) {
      const QRgb c = img.pixel(x, y);
      r = std::min(r, qRed(c));
      g = std::min(g, qGreen(c));
      b = std::min(b, qBlue(c));
    }
  return qRgb(r, g, b);
}

template <typename Pred>
int CountIn(const QImage& img, const QRect& area, Pred pred) {
  int n = 0;
  const QRect r = area & img.rect();
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += pred(img.pixel(x, y)) ? 1 : 0;
  return n;
}

// The smallest rectangle holding every matching pixel of the area (null when none).
template <typename Pred>
QRect BoundsIn(const QImage& img, const QRect& area, Pred pred) {
  QRect b;
  const QRect r = area & img.rect();
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (pred(img.pixel(x, y))) b |= QRect(x, y, 1, 1);
  return b;
}

// Every pixel of a horizontal or vertical run matches.
template <typename Pred>
bool AllOf(const QImage& img, QPoint from, QPoint to, Pred pred) {
  const QRect run = QRect(from, to).normalized();
  return CountIn(img, run, pred) == run.width() * run.height();
}

class Painting : public EditFixture {
 protected:
  QImage Picture() {
    QImage img(D.size(), QImage::Format_ARGB32);
    img.fill(kPaper);
    D.PaintToBitmap(&img);
    return img;
  }
  // The extent of a text as the diagram measures it on its canvas.
  QSize Extent(const std::string& text) const {
    return MultiLineTextExtent(QFontMetrics(D.Font().ToQFont()), text);
  }
  // The inside of a box, without its outline.
  static QRect Inside(const Node* n) {
    return n->Shape()->BoundsRect().adjusted(2, 2, -3, -3);
  }
  int LineHeight() const { return QFontMetrics(D.Font().ToQFont()).height(); }
};

TEST_F(Painting, TransitionConnectorsRunDownThenAcrossFromTheParentsCentre) {
  Build("A(B,C)");
  ASSERT_EQ(N("A")->Shape()->BoundsRect(), QRect(20, 20, 100, 100));
  ASSERT_EQ(N("C")->Shape()->BoundsRect(), QRect(160, 160, 100, 100));
  const QImage img = Picture();

  // First child: straight across at y = 70, seen between the boxes.
  EXPECT_TRUE(AllOf(img, {121, 70}, {159, 70}, IsBlack));
  EXPECT_EQ(img.pixel(140, 69), kPaper);
  EXPECT_EQ(img.pixel(140, 71), kPaper);
  // Second child: down along x = 70 to y = 210, then across to x = 210.
  EXPECT_TRUE(AllOf(img, {70, 121}, {70, 210}, IsBlack));
  EXPECT_TRUE(AllOf(img, {70, 210}, {159, 210}, IsBlack));
  EXPECT_EQ(img.pixel(69, 150), kPaper);
  EXPECT_EQ(img.pixel(71, 150), kPaper);
  EXPECT_EQ(img.pixel(100, 209), kPaper);
  EXPECT_EQ(img.pixel(100, 211), kPaper);
  EXPECT_EQ(img.pixel(140, 140), kPaper);
  // The boxes, painted after the lines, hide the parts inside them.
  EXPECT_EQ(img.pixel(70, 105), kWhite);
  EXPECT_EQ(img.pixel(190, 210), kWhite);
}

TEST_F(Painting, SelectionBoxShowsItsConditionAndABranchTextAtEachCasePoint) {
  D.SetDiagramType(bfdtPAD);
  Build("A(B,C)");
  Node* a = N("A");
  a->SetCaption("条件\r\ncase 値1\r\ncase 値2");
  ASSERT_EQ(a->Shape()->BoxType(), sbtCase);
  const QImage img = Picture();

  const char* branches[] = {"値1", "値2"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(branches[i]);
    const QPoint p = a->Shape()->GetCasePoint(i);
    const QSize e = Extent(branches[i]);
    // Right of and above the case point; the case point's own row is the connector's.
    const QRect r(p.x() + 4, p.y() - e.height(), e.width(), e.height());
    const QRect around = QRect(p.x() + 1, r.top() - 12, r.width() + 16, r.height() + 12);
    EXPECT_GT(CountIn(img, r, IsDark), 5);
    EXPECT_TRUE(r.contains(BoundsIn(img, around, IsDark)));
    // The child is joined from its case point, level with its centre.
    const TKRTShape* child = (i == 0 ? N("B") : N("C"))->Shape();
    ASSERT_EQ(child->GetCenterPoint().y(), p.y());
    EXPECT_TRUE(AllOf(img, {p.x() + 1, p.y()}, {child->Left() - 1, p.y()}, IsBlack));
  }

  // The box shows the condition alone: one line of text, left in the box
  // (the part left of the notches).
  QRect left = Inside(a);
  left.setRight(a->Shape()->Left() + 45);
  const QRect text = BoundsIn(img, left, IsDark);
  ASSERT_FALSE(text.isNull());
  EXPECT_LE(text.height(), LineHeight());
  EXPECT_LT(text.left(), a->Shape()->Left() + 20);
}

TEST_F(Painting, SelectionBoxWithFewerCasesThanChildrenLabelsOnlyTheFirstBranches) {
  D.SetDiagramType(bfdtPAD);
  Build("A(B,C,E)");
  Node* a = N("A");
  Node* c = N("C");
  // A tall first child moves the middle child's centre away from the middle case point.
  N("B")->SetCaption("B\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7");
  a->SetCaption("x\r\ncase 最初");
  ASSERT_EQ(a->Shape()->BoxCasePointCount(), 3);
  const QImage img = Picture();

  const QPoint p0 = a->Shape()->GetCasePoint(0);
  const QSize e = Extent("最初");
  EXPECT_GT(CountIn(img, QRect(p0.x() + 4, p0.y() - e.height(), e.width(), e.height()), IsDark),
            5);
  for (int i = 1; i < 3; ++i) {
    const QPoint p = a->Shape()->GetCasePoint(i);
    EXPECT_EQ(CountIn(img, QRect(p.x() + 2, p.y() - 20, 30, 19), IsDark), 0) << i;
  }
  // From the middle case point the line runs along its x to the child's height.
  const QPoint p1 = a->Shape()->GetCasePoint(1);
  const QPoint t = c->Shape()->GetCenterPoint();
  ASSERT_GT(std::abs(t.y() - p1.y()), 4);
  EXPECT_TRUE(AllOf(img, {p1.x(), p1.y()}, {p1.x(), t.y()}, IsBlack));
  EXPECT_TRUE(AllOf(img, {p1.x(), t.y()}, {c->Shape()->Left() - 1, t.y()}, IsBlack));
}

TEST_F(Painting, LoopJoinsTheFirstChildFromItsCentreAndTheOthersFromItsBottomLeftCorner) {
  D.SetDiagramType(bfdtPAD);
  Node* l = D.NodeOfShape(D.AddRoot());
  l->SetCaption("| 繰返条件");
  for (const char* name : {"B", "C", "E"}) D.AddChild(l)->SetCaption(name);
  ASSERT_EQ(l->Shape()->BoundsRect(), QRect(20, 20, 100, 100));
  ASSERT_EQ(N("C")->Shape()->GetCenterPoint(), QPoint(210, 210));
  ASSERT_EQ(N("E")->Shape()->GetCenterPoint(), QPoint(210, 350));
  D.resize(300, 420);
  const QImage img = Picture();

  EXPECT_TRUE(AllOf(img, {121, 70}, {159, 70}, IsBlack));
  // The left edge continues downwards from (20, 120) and turns to each child.
  EXPECT_TRUE(AllOf(img, {20, 120}, {20, 350}, IsBlack));
  EXPECT_TRUE(AllOf(img, {20, 210}, {159, 210}, IsBlack));
  EXPECT_TRUE(AllOf(img, {20, 350}, {159, 350}, IsBlack));
  EXPECT_EQ(img.pixel(70, 150), kPaper);  // nothing from the centre downwards
  EXPECT_EQ(img.pixel(21, 250), kPaper);
  // The bar stands 10 pixels right of the box's left edge, over its whole height.
  EXPECT_TRUE(AllOf(img, {30, 21}, {30, 118}, IsBlack));
  EXPECT_EQ(img.pixel(29, 30), kWhite);
  EXPECT_EQ(img.pixel(31, 30), kWhite);
  // The caption is shown without the "|".
  EXPECT_GT(CountIn(img, Inside(l).adjusted(12, 0, 0, 0), IsDark), 10);
  EXPECT_EQ(l->Caption(), "| 繰返条件");
}

TEST_F(Painting, LabelIsDrawnInGreyAtTheTopLeftAndTheRestAsTheCaption) {
  Build("A");
  Node* a = N("A");
  a->SetCaption("<start>\r\nhello");
  const QImage img = Picture();
  const QSize e = Extent("start");
  const QRect mark(20 + 8, 20 + 8, e.width(), e.height());
  EXPECT_GT(CountIn(img, mark, IsInk), 5);
  EXPECT_EQ(Darkest(img, mark), kMarkGrey);
  // The text starts at its place: nothing above or left of it in the box.
  const QRect ink = BoundsIn(img, QRect(22, 22, 96, mark.height() + 6), IsInk);
  EXPECT_TRUE(mark.contains(ink));
  EXPECT_LE(ink.left(), mark.left() + 2);
  // Below it the box shows "hello" alone, one black line.
  QRect below = Inside(a);
  below.setTop(mark.bottom() + 1);
  const QRect text = BoundsIn(img, below, IsInk);
  ASSERT_FALSE(text.isNull());
  EXPECT_LE(text.height(), LineHeight());
  EXPECT_LE(text.width(), Extent("hello").width() + 1);
  EXPECT_TRUE(IsBlack(Darkest(img, text)));
}

// The grey mark "<target> ->" in a box's bottom-right corner, 8 pixels from both edges.
QRect JumpMarkRect(const TKRTShape* s, QSize e) {
  return QRect(s->Left() + s->Width() - (e.width() + 8), s->Top() + s->Height() - (e.height() + 8),
               e.width(), e.height());
}

struct JumpCase {
  const char* name;
  const char* captionA;
  const char* captionC;
  const char* jumper;  // the box whose last line is the jump
  const char* mark;
  QPoint onLine;
  QPoint offLine;
};

class JumpLine : public Painting, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JumpLine, JoinsTheBoxToTheLabelledOneAndMarksTheCorner) {
  const JumpCase& c = GetParam();
  Build("A(B,C)");
  Node* a = N("A");
  Node* cNode = N("C");
  a->SetCaption(c.captionA);
  cNode->SetCaption(c.captionC);
  const Node* jumper = std::string(c.jumper) == "A" ? a : cNode;
  ASSERT_EQ(a->Shape()->GetCenterPoint(), QPoint(70, 70));
  ASSERT_EQ(cNode->Shape()->GetCenterPoint(), QPoint(210, 210));
  const QImage img = Picture();

  EXPECT_TRUE(IsBlack(img.pixel(c.onLine)));
  EXPECT_EQ(img.pixel(c.offLine), kPaper);
  const QRect mark = JumpMarkRect(jumper->Shape(), Extent(c.mark));
  EXPECT_GT(CountIn(img, mark, IsInk), 5);
  EXPECT_EQ(Darkest(img, mark), kMarkGrey);
  // The mark fills its place up to 8 pixels from the right and bottom edges.
  const QRect box = Inside(jumper);
  QRect corner = box;
  corner.setTop(mark.top());
  corner.setLeft(box.center().x());
  const QRect ink = BoundsIn(img, corner, IsInk);
  EXPECT_TRUE(mark.contains(ink));
  EXPECT_LE(ink.left(), mark.left() + 2);
  // The jump line is not shown as text: above the mark the box shows one black line.
  QRect above = box;
  above.setBottom(mark.top() - 1);
  const QRect shown = BoundsIn(img, above, IsInk);
  ASSERT_FALSE(shown.isNull());
  EXPECT_LE(shown.height(), LineHeight());
  EXPECT_TRUE(IsBlack(Darkest(img, shown)));
}

INSTANTIATE_TEST_SUITE_P(
    Painting, JumpLine,
    ::testing::Values(
        // To a box further right: across from the centre, then down to the target's centre.
        JumpCase{"AcrossThenDown", "A\r\n--> <t>", "<t>\r\nC", "A", "t ->", {210, 140}, {140, 140}},
        // Otherwise one straight line between the centres.
        JumpCase{"Straight", "<s>\r\nA", "C\r\n -->  <s> ", "C", "s ->", {140, 140}, {210, 140}}),
    [](const ::testing::TestParamInfo<JumpCase>& info) { return std::string(info.param.name); });

TEST_F(Painting, JumpLineGoesToTheFirstBoxWithTheLabelInCreationOrder) {
  Build("R(A,B,C)");
  Node* a = N("A");
  Node* b = N("B");
  N("C")->SetCaption("C\r\n--> <t>");
  a->SetCaption("<t>\r\nA");
  b->SetCaption("<t>\r\nB");
  D.resize(300, 420);
  // Straight up from C's centre (210, 350): through the gaps below A and below B.
  QImage img = Picture();
  EXPECT_TRUE(IsBlack(img.pixel(210, 140)));
  EXPECT_TRUE(IsBlack(img.pixel(210, 280)));

  a->SetCaption("A");
  img = Picture();
  EXPECT_EQ(img.pixel(210, 140), kPaper);
  EXPECT_TRUE(IsBlack(img.pixel(210, 280)));

  b->SetCaption("B");  // no box has the label any more
  img = Picture();
  EXPECT_EQ(img.pixel(210, 280), kPaper);
}

TEST_F(Painting, MalformedJumpIsShownAsTypedAndDrawsNoLine) {
  for (const char* last : {"--> s", "--> <>", "--> <s", "-> <s>"}) {
    SCOPED_TRACE(last);
    D.Clear();
    Build("A(B,C)");
    N("A")->SetCaption("<s>\r\nA");
    Node* c = N("C");
    c->SetCaption(std::string("C\r\n") + last);
    const QImage img = Picture();
    EXPECT_EQ(img.pixel(140, 140), kPaper);
    // The corner where the mark would stand stays empty; both lines are drawn.
    const QRect box = Inside(c);
    EXPECT_EQ(CountIn(img, QRect(box.center().x(), box.bottom() - 25, box.width() / 2, 25), IsInk), 0);
    const QRect shown = BoundsIn(img, box, IsInk);
    EXPECT_GT(shown.height(), LineHeight());
  }
}

TEST_F(Painting, CaptionOfBlanksDrawsNothing) {
  Build("A(B)");
  N("A")->SetCaption("");
  const QImage empty = Picture();
  Node* a = N("");
  a->SetCaption("  \r\n \r\n  ");
  ASSERT_EQ(a->Shape()->BoundsRect(), QRect(20, 20, 100, 100));
  EXPECT_EQ(Picture(), empty);
  EXPECT_EQ(CountIn(empty, Inside(a), IsDark), 0);
}

struct BarCase {
  const char* caption;
  bool bar;
};

class LoopBar : public Painting, public ::testing::WithParamInterface<BarCase> {};

TEST_P(LoopBar, StandsTenPixelsInsideTheLeftEdge) {
  Build("A");
  N("A")->SetCaption(GetParam().caption);
  const QImage img = Picture();
  // Below the label's place and left of the centred text.
  const int black = CountIn(img, QRect(30, 80, 1, 39), IsBlack);
  EXPECT_EQ(black, GetParam().bar ? 39 : 0);
}

INSTANTIATE_TEST_SUITE_P(Painting, LoopBar,
                         ::testing::Values(BarCase{"| x", true}, BarCase{" \r\n|x", true},
                                           BarCase{"<L>| x", true},  // right after a label
                                           BarCase{"<L> | x", false}, BarCase{"x |", false},
                                           BarCase{"x\r\n| y", false}));

TEST_F(Painting, ImageHasNoFocusFramesAndTheFocusSettingComesBack) {
  Build("A(B)");
  D.SetShapeFocused(true);
  ASSERT_EQ(D.SelectedNode(), N("B"));

  // On screen the selected box has its frame.
  QImage screen(D.size(), QImage::Format_ARGB32);
  screen.fill(kPaper);
  D.render(&screen);
  EXPECT_GT(CountIn(screen, N("B")->Shape()->BoundsRect(), IsFocusColour), 100);

  const QImage img = Picture();
  EXPECT_EQ(CountIn(img, img.rect(), IsFocusColour), 0);
  EXPECT_TRUE(D.ShapeFocused());
  EXPECT_EQ(img.pixel(160, 70), qRgb(0, 0, 0));  // the box itself is painted

  // Anything but a usable image is ignored.
  D.PaintToBitmap(nullptr);
  QImage none;
  D.PaintToBitmap(&none);
  EXPECT_TRUE(none.isNull());
  EXPECT_TRUE(D.ShapeFocused());
}

TEST_F(Painting, HandwritingLinesDrawLikeNormalOnes) {
  D.SetDiagramType(bfdtPAD);
  Build("A(B,C)");
  N("A")->SetCaption("c\r\ncase 1\r\ncase 2");
  const QImage normal = Picture();
  D.SetShapeLineType(sltHandwriting);
  EXPECT_EQ(Picture(), normal);
}

// Boxes, marks and branch texts in a font of their own, far from the
// application's: each must show the ink of the font it was measured with,
// whatever was painted before it and whatever part of the diagram is exposed.
class OwnFont : public Painting {
 protected:
  OwnFont() { D.SetFont(Serif()); }
  static TKRTFont Serif() {
    TKRTFont f;
    f.Name = "DejaVu Serif";
    f.Size = 20;
    f.Bold = true;
    return f;
  }
  static QImage Render(QWidget& w, const QRect& exposed) {
    QImage img(w.size(), QImage::Format_ARGB32);
    img.fill(kPaper);
    w.render(&img, exposed.topLeft(), QRegion(exposed));
    return img;
  }
  // The ink inside a box, relative to the box's top left.
  static QRect InkOf(const QImage& img, const Node* n) {
    return BoundsIn(img, Inside(n), IsDark).translated(-n->Shape()->BoundsRect().topLeft());
  }
};

TEST_F(OwnFont, BoxAmongOthersShowsTheInkOfTheBoxAlone) {
  TKRTBoxFlowDiagram alone;
  alone.SetFont(Serif());
  alone.SetPaddingLeft(20);
  alone.SetPaddingTop(20);
  Node* only = alone.NodeOfShape(alone.AddRoot());
  only->SetCaption("Wg");
  alone.resize(200, 200);
  QImage img(alone.size(), QImage::Format_ARGB32);
  img.fill(kPaper);
  alone.PaintToBitmap(&img);
  const QRect expected = InkOf(img, only);
  ASSERT_GT(expected.height(), LineHeight() / 2);

  Build("A(B,C)");
  const std::vector<Node*> boxes{N("A"), N("B"), N("C")};
  for (Node* n : boxes) n->SetCaption("Wg");
  const QImage picture = Picture();
  for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(InkOf(picture, boxes[i]), expected) << "box " << i;
}

TEST_F(OwnFont, PartialRepaintGivesThePixelsOfTheFullOne) {
  D.SetDiagramType(bfdtPAD);
  Build("A(B,C) E");
  const std::vector<Node*> boxes{N("A"), N("B"), N("C"), N("E")};
  boxes[0]->SetCaption("Wg\r\ncase one\r\ncase two");
  boxes[1]->SetCaption("<home>\r\nWg");
  boxes[2]->SetCaption("Wg\r\n--> <home>");
  D.resize(D.width() + 40, D.height() + 40);
  const QImage full = Render(D, D.rect());
  for (const Node* n : boxes) {
    const QRect box = n->Shape()->BoundsRect();
    for (const QRect& exposed : {box, box.adjusted(box.width() / 2, 0, 0, 0), box.adjusted(-30, -30, 0, 0)}) {
      SCOPED_TRACE(::testing::Message() << n->Caption() << " exposed " << exposed.x() << "," << exposed.y());
      const QImage part = Render(D, exposed);
      const QRect r = exposed & D.rect();
      EXPECT_EQ(part.copy(r), full.copy(r));
    }
  }
}

TEST_F(OwnFont, JumpMarkIsDrawnInTheFontItWasMeasuredWith) {
  Build("A(B,C)");
  N("B")->SetCaption("<home>\r\nWg");
  Node* c = N("C");
  c->SetCaption("Wg\r\n--> <home>");
  const QImage img = Picture();
  const QRect mark = JumpMarkRect(c->Shape(), Extent("home ->"));
  QRect corner = Inside(c);
  corner.setTop(mark.top());
  const QRect ink = BoundsIn(img, corner, IsInk);
  // It ends 8 pixels from the right edge and fills its measured width.
  EXPECT_TRUE(mark.contains(ink));
  EXPECT_GE(ink.width(), mark.width() - 4);
}

class StoredCaption : public Painting, public ::testing::WithParamInterface<const char*> {};

TEST_P(StoredCaption, IsNeverChangedByPainting) {
  D.SetDiagramType(bfdtPAD);
  Build("A(B,C)");
  Node* a = N("A");
  const std::string caption = GetParam();
  a->SetCaption(caption);
  N("C")->SetCaption("<start>");
  Picture();
  QImage screen(D.size(), QImage::Format_ARGB32);
  D.render(&screen);
  EXPECT_EQ(a->Caption(), caption);
}

INSTANTIATE_TEST_SUITE_P(Painting, StoredCaption,
                         ::testing::Values("<start>\r\nhello", "| 繰返条件",
                                           "<L>| x\r\ncase 1\r\n--> <start>",
                                           "条件\r\ncase 値1\r\ncase 値2", "  padded  \r\n",
                                           "x\r\n--> <start>\r\n"));

struct MarkupCase {
  const char* caption;
  const char* label;
  const char* jump;
};

class Markup : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(Markup, LabelAndJumpTarget) {
  EXPECT_EQ(ExtractLabel(GetParam().caption), GetParam().label);
  EXPECT_EQ(ExtractJumpTarget(GetParam().caption), GetParam().jump);
}

INSTANTIATE_TEST_SUITE_P(
    Painting, Markup,
    ::testing::Values(
        MarkupCase{"", "", ""}, MarkupCase{" \r\n\t", "", ""},
        MarkupCase{"<start>\r\nhello", "start", ""},
        MarkupCase{" \t<a b>x", "a b", ""},
        MarkupCase{"<a>b>", "a", ""},           // up to the first ">"
        MarkupCase{"<>", "", ""}, MarkupCase{"<abc", "", ""},
        MarkupCase{"x<abc>", "", ""},           // only at the very beginning
        MarkupCase{"A\r\n--> <start>", "", "start"},
        MarkupCase{"<s>\r\n-->   <s t>  \r\n", "s", "s t"},
        MarkupCase{"A\n--><x>", "", "x"},     // a lone LF ends a line, no blank needed
        MarkupCase{"A\r--> <x>", "", "x"},    // so does a lone CR
        MarkupCase{"--> <a><b>", "", "a><b"},  // between the first and the last character
        MarkupCase{"--> start", "", ""}, MarkupCase{"--> <>", "", ""},
        MarkupCase{"--> <a", "", ""}, MarkupCase{"--> <a>x", "", ""},
        MarkupCase{"-> <a>", "", ""}, MarkupCase{"x --> <a>", "", ""},
        MarkupCase{"--> <a>\r\nmore", "", ""}));  // only the last line jumps

}  // namespace

// Where boxes lie on each other, the screen leaves out what later boxes
// cover whole; the pixels must still be those of the picture, which draws
// everything, whatever part of a crowded forest is exposed.
class Crowded : public Painting, public ::testing::WithParamInterface<TKRTBoxFlowDiagramType> {};

TEST_P(Crowded, ScreenShowsThePixelsOfThePicture) {
  D.SetShapeFocused(false);
  D.SetAutoSize(true);
  // Wide, deep trees loaded whole: there later siblings come to lie over
  // the subtrees before them.
  std::mt19937 random(7);
  const char* captions[] = {"x", "a\\r\\nb\\r\\nc", "sel\\r\\ncase 1\\r\\ncase 2", "<L1>labelled",
                            "to\\r\\n--> <L1>", "| loop", "long caption here"};
  std::function<std::string(int)> tree = [&](int depth) {
    std::string t = std::string("{\"caption\":\"") + captions[random() % std::size(captions)] + "\",\"shapes\":[";
    const int children = depth < 2 ? 3 + int(random() % 3) : depth < 6 ? int(random() % 3) : 0;
    for (int i = 0; i < children; ++i) t += (i ? "," : "") + tree(depth + 1);
    return t + "]}";
  };
  std::string text = std::string("{\"diagramType\":\"") + (GetParam() == bfdtPAD ? "pad" : "transitionDiagram") +
                     "\",\"rootShapes\":[";
  for (int i = 0; i < 3; ++i) text += (i ? "," : "") + tree(0);
  D.LoadFromJSONText(text + "]}");
  std::vector<Node*> nodes;
  for (auto* c = D.FirstControl(); c; c = c->NextControl()) nodes.push_back(D.NodeOfShape(static_cast<TKRTShape*>(c)));
  int covered = 0;
  for (size_t i = 0; i < nodes.size(); ++i)
    for (size_t j = i + 1; j < nodes.size(); ++j)
      covered += nodes[j]->Shape()->BoundsRect().contains(nodes[i]->Shape()->BoundsRect().center());
  ASSERT_GT(covered, 20) << "the forest is not crowded";
  const QRect whole(QPoint(0, 0), D.Extent());
  for (int k = 0; k < 12; ++k) {
    const QRect exposed = QRect(int(random() % whole.width()), int(random() % whole.height()),
                                300 + int(random() % 900), 200 + int(random() % 600)) & whole;
    SCOPED_TRACE(::testing::Message() << "exposed " << exposed.x() << "," << exposed.y());
    QImage picture(exposed.size(), QImage::Format_ARGB32);
    // The widget fills its own background first.
    picture.fill(D.palette().color(D.backgroundRole()));
    {
      QPainter painter(&picture);
      painter.translate(-exposed.topLeft());
      D.PaintArea(painter, exposed);
    }
    QImage screen(exposed.size(), QImage::Format_ARGB32);
    D.render(&screen, QPoint(0, 0), QRegion(exposed));
    ASSERT_EQ(screen, picture);
  }
}

INSTANTIATE_TEST_SUITE_P(Painting, Crowded, ::testing::Values(bfdtTransitionDiagram, bfdtPAD),
                         [](const auto& info) { return info.param == bfdtPAD ? "PAD" : "Transition"; });
