// The box control on its own: size, caption changes, outlines, anchor points
// and what it paints. Text sizes always come from the font's own metrics.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DiagramFixture.h"
#include "KRTCanvas.h"
#include "KRTControl.h"
#include "KRTShape.h"

namespace {

// The metrics are a snapshot of the font the shape has at the time of the call. After SetFont a
// test has to fetch them again, or it would compare against the old font.
QFontMetrics MetricsOf(const TKRTShape& s) { return QFontMetrics(s.Font().ToQFont()); }

int Advance(const QFontMetrics& fm, const std::string& text) {
  return fm.horizontalAdvance(QString::fromUtf8(text.c_str()));
}

// ---------------------------------------------------------------------------
// Construction and automatic size

TEST(Shape, NewShapeIs100By100WithNoOutline) {
  TKRTShape s;
  EXPECT_EQ(s.Width(), 100);
  EXPECT_EQ(s.Height(), 100);
  // The type already reads sbtBox, yet there are no points: in these tests an outline appears only
  // once SetBoxType has been called.
  EXPECT_TRUE(s.OutlinePoints().empty());
  EXPECT_EQ(s.BoxType(), sbtBox);
  EXPECT_EQ(s.BoxCasePointCount(), 0);
  EXPECT_EQ(s.FocusLineWidth(), 2);
  EXPECT_TRUE(s.IsShowCaption());
  EXPECT_FALSE(s.AutoSize());
  EXPECT_EQ(s.LineType(), sltNormal);
  EXPECT_EQ(s.LinePen().Width, 1);
  EXPECT_EQ(s.LinePen().Color, clBlack);
  EXPECT_EQ(s.LinePen().Style, TKRTPenStyle::Solid);
  EXPECT_TRUE(s.Caption().empty());
}

// With no text the size is twice the larger of pen width and focus width, plus 32. Pen 1 gives 2 *
// 2 + 32 = 36, pen 5 gives 2 * 5 + 32 = 42. A minimum then raises each direction on its own, so
// pen 5 with a minimum height of 80 ends at 42 by 80.
TEST(ShapeAutoSize, EmptyCaptionAsksForMarginsOnly) {
  const struct {
    const char* Name;
    int PenWidth;
    int MinWidth, MinHeight;
    QSize Expected;
  } cases[] = {
      {"default pen, no limits", 1, 0, 0, {36, 36}},     // 2 * 2 + 32: the focus width wins
      {"pen 2 is the focus width", 2, 0, 0, {36, 36}},  //
      {"pen 5", 5, 0, 0, {42, 42}},                     // 2 * 5 + 32
      {"diagram minimum wins", 1, 100, 100, {100, 100}},
      {"minimum in one direction", 5, 0, 80, {42, 80}},
  };
  for (const auto& t : cases) {
    TKRTShape s;
    s.SetConstraints({t.MinWidth, t.MinHeight, 0, 0});
    s.LinePen().Width = t.PenWidth;
    // AutoSize is still off here, so a direct call resizes the box without it. The box shrinks
    // from its default 100 by 100 as readily as it grows.
    s.AdjustSizeToCaption();
    EXPECT_EQ(s.BoundsRect().size(), t.Expected) << t.Name;
  }
}

// The widest line sets the width and the number of lines sets the height. The short second line
// "x" adds to the height but must not affect the width.
TEST(ShapeAutoSize, CaptionSizePlusMarginOnEachSide) {
  const std::string caption = "Wide caption line\r\nx";
  for (int pen : {1, 5}) {
    TKRTShape s;
    // The pen is set before the caption because SetCaption does the measuring, and the margin
    // depends on the pen width at that moment.
    s.LinePen().Width = pen;
    s.SetAutoSize(true);
    s.SetCaption(caption);
    const QFontMetrics fm = MetricsOf(s);
    const int margin = 2 * std::max(pen, 2) + 32;
    EXPECT_EQ(s.Width(), Advance(fm, "Wide caption line") + margin) << pen;
    EXPECT_EQ(s.Height(), 2 * fm.height() + margin) << pen;
  }
}

TEST(ShapeAutoSize, BlanksAreMeasuredAsTheyAre) {
  TKRTShape s;
  s.SetAutoSize(true);
  s.SetCaption("    ");
  EXPECT_EQ(s.Width(), Advance(MetricsOf(s), "    ") + 36);
  // Guards the check above: if the font gave blanks no width, the first comparison would pass even
  // for a caption that had been trimmed.
  EXPECT_GT(s.Width(), 36);
}

TEST(ShapeAutoSize, OnlyWhenOnAndShowingTheCaption) {
  TKRTShape off;
  off.SetCaption("a caption much wider than the box is by default");
  EXPECT_EQ(off.BoundsRect().size(), QSize(100, 100));

  TKRTShape hidden;
  hidden.SetAutoSize(true);
  hidden.SetIsShowCaption(false);
  hidden.SetCaption("a caption much wider than the box is by default");
  EXPECT_EQ(hidden.BoundsRect().size(), QSize(100, 100));
  // Even a direct request does nothing while the caption is hidden, whereas a shape that shows its
  // caption is resized by the same call with AutoSize off.
  hidden.AdjustSizeToCaption();
  EXPECT_EQ(hidden.BoundsRect().size(), QSize(100, 100));
}

// SetBoxType has to adjust the size before it builds the points. In the opposite order the third
// point would still be (99, 99), the corner of the default box, instead of the corner of the
// measured one.
TEST(ShapeAutoSize, SetBoxTypeMeasuresFirstAndFollowsTheFont) {
  TKRTShape s;
  s.SetCaption("Wg");  // AutoSize still off: no measuring
  s.SetAutoSize(true);
  s.SetBoxType(sbtBox);
  QFontMetrics fm = MetricsOf(s);
  EXPECT_EQ(s.BoundsRect().size(), QSize(Advance(fm, "Wg") + 36, fm.height() + 36));
  // Point 2 is the bottom right corner. It lies at size minus pen width, here 1.
  EXPECT_EQ(s.OutlinePoints().at(2), QPoint(s.Width() - 1, s.Height() - 1));

  TKRTFont big = s.Font();
  big.Size = 40;
  s.SetFont(big);
  s.SetBoxType(sbtBox);
  fm = MetricsOf(s);
  EXPECT_EQ(s.BoundsRect().size(), QSize(Advance(fm, "Wg") + 36, fm.height() + 36));
}

// ---------------------------------------------------------------------------
// MultiLineTextExtent

TEST(MultiLineTextExtent, LinesAndBreaks) {
  // CR LF, a lone CR and a lone LF each end one line, and text after the last break forms a
  // further line only if there is any. So "\n\rii" has three lines: LF ends an empty one, CR ends
  // another, then "ii" follows. In "\r\r\nii" the first CR stands alone and the CR LF pair counts
  // once, which again gives three.
  const struct {
    const char* Name;
    std::string Text;
    std::vector<std::string> Lines;  // as measured; "" is an empty line
  } cases[] = {
      {"empty text", "", {}},
      {"one line", "ii", {"ii"}},
      {"CR LF", "ii\r\nWWWW", {"ii", "WWWW"}},
      {"CR", "WWWW\rii", {"WWWW", "ii"}},
      {"LF", "ii\nWWWW", {"ii", "WWWW"}},
      {"empty middle line", "A\r\n\r\nB", {"A", "", "B"}},
      {"final CR LF adds no line", "WWWW\r\n", {"WWWW"}},
      {"final LF adds no line", "WWWW\n", {"WWWW"}},
      {"final CR adds no line", "WWWW\r", {"WWWW"}},
      {"two final breaks add one line", "WWWW\n\n", {"WWWW", ""}},
      {"a lone break is one empty line", "\r\n", {""}},
      {"LF then CR are two breaks", "\n\rii", {"", "", "ii"}},
      {"CR then CR LF are two breaks", "\r\r\nii", {"", "", "ii"}},
      {"blanks have a width", "   ", {"   "}},
      {"UTF-8", "\xE6\x9D\xA1\xE4\xBB\xB6\r\ncase", {"\xE6\x9D\xA1\xE4\xBB\xB6", "case"}},
  };
  TKRTFont font;
  font.Size = 12;
  const QFontMetrics fm(font.ToQFont());
  const int lineHeight = fm.height();
  // The table puts WWWW both before and after ii to show that the widest line counts, not the
  // first or last. That proves something only if the two widths differ in this font.
  ASSERT_GT(Advance(fm, "WWWW"), Advance(fm, "ii"));
  for (const auto& t : cases) {
    // An empty list of lines leaves both width and height at 0, so empty text is expected to take
    // no room at all, while a single break takes one full line height.
    int width = 0;
    for (const std::string& line : t.Lines) width = std::max(width, Advance(fm, line));
    const QSize expected(width, lineHeight * int(t.Lines.size()));
    EXPECT_EQ(MultiLineTextExtent(fm, t.Text), expected) << t.Name;
  }
}

// Heights are compared with the function's own result for "Wg", not with the metrics. Three lines
// with an empty middle one must be exactly one such height taller than two lines.
TEST(MultiLineTextExtent, EmptyLineIsAsHighAsWg) {
  TKRTFont font;
  font.Size = 20;
  const QFontMetrics fm(font.ToQFont());
  const QSize wg = MultiLineTextExtent(fm, "Wg");
  EXPECT_EQ(MultiLineTextExtent(fm, "\n"), QSize(0, wg.height()));
  EXPECT_EQ(MultiLineTextExtent(fm, "A\r\n\r\nB").height(), MultiLineTextExtent(fm, "A\nB").height() + wg.height());
}

TEST(MultiLineTextExtent, CanvasMeasuresInItsFont) {
  TKRTFont font;
  font.Size = 30;
  // The image is far smaller than the text, since measuring does not depend on the paint device's
  // size. It is declared before the painter so that it outlives it, as Qt requires.
  QImage image(10, 10, QImage::Format_RGB32);
  QPainter painter(&image);
  TKRTCanvas canvas(painter);
  canvas.SetFont(font);
  const QFontMetrics fm(font.ToQFont());
  EXPECT_EQ(MultiLineTextExtent(canvas, "x\nWWW"), QSize(Advance(fm, "WWW"), 2 * fm.height()));
}

// ---------------------------------------------------------------------------
// Caption changes

struct CaptionEvents {
  std::vector<std::string> Log;
  // The handlers keep references to this object and to the shape, so both must stay alive for as
  // long as the caption can change.
  void Hook(TKRTShape& s) {
    s.OnCaptionChangeing = [this, &s](TKRTObject* sender, std::string& caption) {
      EXPECT_EQ(sender, &s);
      // Logged before Rewrite runs, so the entry shows the caption as proposed, next to the old
      // one that the shape still holds at this point.
      Log.push_back("changeing " + s.Caption() + " -> " + caption);
      if (Rewrite) Rewrite(caption);
    };
    s.OnCaptionChange = [this, &s](TKRTObject* sender) {
      EXPECT_EQ(sender, &s);
      Log.push_back("change " + s.Caption());
    };
  }
  // An empty function leaves the proposed caption alone. The handler looks it up on each call, so
  // a test may replace it after Hook.
  std::function<void(std::string&)> Rewrite;
};

// Setting the same text again still raises the first event, because a handler could alter the
// text, but the second event comes only when the stored caption really differs.
TEST(ShapeCaption, EventsAroundAChange) {
  TKRTShape s;
  CaptionEvents ev;
  ev.Hook(s);
  s.SetCaption("one");
  s.SetCaption("one");  // the same text: asked, but nothing changes
  s.SetCaption("");
  EXPECT_EQ(ev.Log, (std::vector<std::string>{"changeing  -> one", "change one", "changeing one -> one",
                                              "changeing one -> ", "change "}));
}

TEST(ShapeCaption, ChangeingHandlerMayRewriteOrCancel) {
  TKRTShape s;
  s.SetAutoSize(true);
  s.SetCaption("old");
  const QRect before = s.BoundsRect();
  CaptionEvents ev;
  ev.Hook(s);

  // Cancelling has no flag of its own: the handler restores the old text, and the comparison made
  // after it finds nothing to change. Size and change event are then skipped too.
  ev.Rewrite = [&](std::string& c) { c = s.Caption(); };  // puts the old caption back
  s.SetCaption("a much longer caption that would widen the box");
  EXPECT_EQ(s.Caption(), "old");
  EXPECT_EQ(s.BoundsRect(), before);
  // The caption "old" was set before Hook, so the single entry is the question asked for the long
  // caption.
  EXPECT_EQ(ev.Log.size(), 1u);  // no change event

  ev.Rewrite = [](std::string& c) { c += "!"; };
  s.SetCaption("new");
  EXPECT_EQ(s.Caption(), "new!");
  EXPECT_EQ(ev.Log.back(), "change new!");

  // Only exact bytes compare equal.
  ev.Rewrite = nullptr;
  // One trailing blank is enough to count as a change. Rewrite had to be cleared first, or it
  // would append another "!" to this text.
  s.SetCaption("new! ");
  EXPECT_EQ(s.Caption(), "new! ");
}

// Size and corner are recorded inside the handler, since reading them after SetCaption returns
// would not show the order. AutoSize is turned on after SetBoxType, so the outline starts out for
// 100 by 100 and must be rebuilt before the event.
TEST(ShapeCaption, SizeAndOutlineAreReadyWhenTheChangeIsAnnounced) {
  TKRTShape s;
  s.SetBoxType(sbtBox);
  s.SetAutoSize(true);
  QSize seen;
  QPoint corner;
  s.OnCaptionChange = [&](TKRTObject*) {
    seen = s.BoundsRect().size();
    corner = s.OutlinePoints().at(2);
  };
  s.SetCaption("line\r\nline\r\nline");
  const QFontMetrics fm = MetricsOf(s);
  const QSize expected(Advance(fm, "line") + 36, 3 * fm.height() + 36);
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(corner, QPoint(expected.width() - 1, expected.height() - 1));
}

// ---------------------------------------------------------------------------
// Outlines and anchor points

TEST(ShapeOutline, Points) {
  // Coordinates run to w = width - pen and h = height - pen. A box has four points and is not
  // closed; a case outline has 2 * count + 2 and returns to (0, 0). Its tips lie at w * 2 / 3 and
  // its notches at w / 2, both rounded down. For 100 by 100 with three case points, w = h = 99:
  // tips at x = 66 and notches at 49. The tips step by 99 / 2 = 49, but the last is put at 99, not
  // 98, so the outline reaches the bottom.
  const struct {
    const char* Name;
    int Width, Height, Pen, Type, Count;
    std::vector<QPoint> Points;
  } cases[] = {
      {"box", 100, 100, 1, sbtBox, 0, {{0, 0}, {99, 0}, {99, 99}, {0, 99}}},
      {"box inside a wide pen", 120, 80, 5, sbtBox, 0, {{0, 0}, {115, 0}, {115, 75}, {0, 75}}},
      {"box keeps an unused case count", 100, 100, 1, sbtBox, 3, {{0, 0}, {99, 0}, {99, 99}, {0, 99}}},
      {"worked example", 301, 91, 1, sbtCase, 3,
       {{0, 0}, {200, 0}, {150, 23}, {200, 45}, {150, 68}, {200, 90}, {0, 90}, {0, 0}}},
      {"two case points", 100, 141, 1, sbtCase, 2, {{0, 0}, {66, 0}, {49, 70}, {66, 140}, {0, 140}, {0, 0}}},
      {"height not divisible: last point still at h", 100, 100, 1, sbtCase, 3,
       {{0, 0}, {66, 0}, {49, 25}, {66, 49}, {49, 74}, {66, 99}, {0, 99}, {0, 0}}},
      {"four case points", 100, 100, 1, sbtCase, 4,
       {{0, 0}, {66, 0}, {49, 17}, {66, 33}, {49, 50}, {66, 66}, {49, 83}, {66, 99}, {0, 99}, {0, 0}}},
      {"case with a wide pen", 150, 120, 2, sbtCase, 2,
       {{0, 0}, {98, 0}, {74, 59}, {98, 118}, {0, 118}, {0, 0}}},
      {"unknown type", 100, 100, 1, 2, 3, {}},
  };
  for (const auto& t : cases) {
    TKRTShape s;
    s.SetBounds(0, 0, t.Width, t.Height);
    s.LinePen().Width = t.Pen;
    // This call comes last because it builds the points from the bounds and pen width in force at
    // that moment.
    s.SetBoxType(t.Type, t.Count);
    EXPECT_EQ(s.OutlinePoints(), t.Points) << t.Name;
    // An unknown type gives an empty outline, but the type and the count are stored as passed.
    EXPECT_EQ(s.BoxType(), t.Type) << t.Name;
    EXPECT_EQ(s.BoxCasePointCount(), t.Count) << t.Name;
  }
}

TEST(ShapeOutline, OneArgumentKeepsTheCaseCount) {
  TKRTShape s;
  s.SetBounds(0, 0, 100, 281);
  s.SetBoxType(sbtCase, 3);
  s.SetBoxType(sbtBox);
  EXPECT_EQ(s.BoxCasePointCount(), 3);
  s.SetBoxType(sbtCase);
  EXPECT_EQ(s.OutlinePoints().size(), 8u);
  // Point 5 is the third and last tip: x is 99 * 2 / 3 = 66 and y is 281 - 1 = 280. It exists only
  // if the count of 3 survived the switch to a box and back.
  EXPECT_EQ(s.OutlinePoints()[5], QPoint(66, 280));
}

// The outline is stored, not computed on demand, so code that changes the bounds or the pen must
// call SetBoxType again. Here that gives 200 - 4 = 196 and 50 - 4 = 46.
TEST(ShapeOutline, SizeOrPenAloneLeaveTheOldOutline) {
  TKRTShape s;
  s.SetBoxType(sbtBox);
  const std::vector<QPoint> before = s.OutlinePoints();
  s.SetBounds(0, 0, 200, 50);
  s.LinePen().Width = 4;
  EXPECT_EQ(s.OutlinePoints(), before);
  s.SetBoxType(sbtBox);
  EXPECT_EQ(s.OutlinePoints(), (std::vector<QPoint>{{0, 0}, {196, 0}, {196, 46}, {0, 46}}));
}

// The centre is the position plus half the size, rounded down: 70 + 141 / 2 = 140. QRect::center()
// is no substitute, since it works from the last pixel and gives 69 instead of 70 in the first
// row.
TEST(ShapeAnchors, CenterPoint) {
  const struct {
    QRect Bounds;
    QPoint Center;
  } cases[] = {
      {{20, 20, 100, 100}, {70, 70}},
      {{20, 70, 100, 141}, {70, 140}},  // odd height rounds down
      {{0, 0, 1, 1}, {0, 0}},
      {{-10, -10, 101, 3}, {40, -9}},
  };
  for (const auto& t : cases) {
    TKRTShape s;
    s.SetBounds(t.Bounds.x(), t.Bounds.y(), t.Bounds.width(), t.Bounds.height());
    EXPECT_EQ(s.GetCenterPoint(), t.Center);
  }
}

TEST(ShapeAnchors, CasePointsInTheParentsCoordinates) {
  QWidget widget;
  TKRTControlHost host(widget);
  TKRTShape s;
  s.SetParent(&host);
  s.SetBounds(10, 20, 301, 91);
  s.SetBoxType(sbtCase, 3);
  // The index counts tips only, from 0, and skips the notches. The tips are at (200, 0), (200, 45)
  // and (200, 90) in the shape; the position (10, 20) is added to each.
  EXPECT_EQ(s.GetCasePoint(0), QPoint(210, 20));
  EXPECT_EQ(s.GetCasePoint(1), QPoint(210, 65));
  EXPECT_EQ(s.GetCasePoint(2), QPoint(210, 110));
  s.SetParent(nullptr);
}

// ---------------------------------------------------------------------------
// Painting

// A host that answers the focus questions as told.
class FocusHost : public QWidget, public TKRTControlHost, public IKRTShapeHost {
 public:
  // QWidget comes first in the base list, so it is fully constructed before the control host
  // receives a reference to it.
  FocusHost() : TKRTControlHost(static_cast<QWidget&>(*this)) {}
  bool GetShapeFocused() const override { return Focused; }
  TColor GetShapeFocuseColor() const override { return Color; }
  bool IsSelectedShape(const TKRTShape* AShape) const override { return AShape == Selected; }

  bool Focused = true;
  // Differs from the black pen and the white background, so the pixel checks can tell the frame
  // from the outline.
  TColor Color = RGBToColor(0, 200, 0);
  // Not owned and compared by address only. While it is null no shape counts as selected, so no
  // frame appears until a test sets it.
  const TKRTShape* Selected = nullptr;
};

// Leaves room for pen strokes that reach outside the box, so tests can see them. Every image
// coordinate has to add it.
constexpr int kMargin = 20;

// Paints the shape alone at (kMargin, kMargin) on white, without clipping.
QImage Paint(TKRTShape& s, TKRTPen* penAfter = nullptr) {
  QImage image(s.Width() + 2 * kMargin, s.Height() + 2 * kMargin, QImage::Format_RGB32);
  // A QImage created by size has undefined pixels. Without the fill, comparing two images or
  // looking for white would be meaningless.
  image.fill(Qt::white);
  QPainter painter(&image);
  TKRTCanvas canvas(painter);
  canvas.SetFont(s.Font());
  canvas.SetOrigin({kMargin, kMargin});
  s.DrawShape(canvas);
  // Copied straight after drawing, so the caller sees the pen in the state DrawShape left it.
  if (penAfter) *penAfter = canvas.Pen;
  return image;
}

// Length of the run of pixels of the colour on a row, starting at or after x.
int RunOnRow(const QImage& image, int y, QRgb colour) {
  // The scan begins at column 0 and counts only the first run, so for a box it measures the left
  // edge and ignores the right one. A row without the colour gives 0.
  int x = 0;
  while (x < image.width() && image.pixel(x, y) != colour) ++x;
  int n = 0;
  while (x < image.width() && image.pixel(x, y) == colour) ++x, ++n;
  return n;
}

TEST(ShapePaint, FocusFrameOnlyForASelectedShapeOfAFocusedHost) {
  const struct {
    const char* Name;
    bool HostAnswers, Focused, Selected, Expected;
  } cases[] = {
      {"selected, focused", true, true, true, true},
      {"not focused", true, false, true, false},
      {"not selected", true, true, false, false},
      {"parent is no host", false, true, true, false},
  };
  for (const auto& t : cases) {
    FocusHost focusHost;
    QWidget plainWidget;
    TKRTControlHost plainHost(plainWidget);
    TKRTShape s;
    // In the last row the focus host still has the shape as selected, but the parent is a plain
    // control host that does not implement IKRTShapeHost, so no frame may appear.
    s.SetParent(t.HostAnswers ? static_cast<TKRTControlHost*>(&focusHost) : &plainHost);
    s.SetBoxType(sbtBox);
    focusHost.Focused = t.Focused;
    focusHost.Selected = t.Selected ? &s : nullptr;
    const QImage image = Paint(s);
    const QRgb focus = ColorToQColor(focusHost.Color).rgb();
    // Fifty pixels below the top edge the row crosses only the two vertical sides, well away from
    // the corners.
    EXPECT_EQ(RunOnRow(image, kMargin + 50, focus) > 0, t.Expected) << t.Name;
    s.SetParent(nullptr);
  }
}

TEST(ShapePaint, PenWidthFiveDrawsTheFrameSevenWideAndPutsThePenBack) {
  FocusHost host;
  TKRTShape s;
  s.SetParent(&host);
  host.Selected = &s;
  s.LinePen().Width = 5;
  s.SetBoxType(sbtBox);

  // Without focus: the outline alone, five wide.
  host.Focused = false;
  QImage image = Paint(s);
  EXPECT_EQ(RunOnRow(image, kMargin + 50, qRgb(0, 0, 0)), 5);

  host.Focused = true;
  TKRTPen after;
  image = Paint(s, &after);
  const QRgb focus = ColorToQColor(host.Color).rgb();
  const int y = kMargin + 50;
  // The frame is two pixels wider than the pen: 5 gives 7 here, and the default pen of 1 gives 3
  // in the next test.
  EXPECT_EQ(RunOnRow(image, y, focus), 7);
  // The frame's left edge runs at x = 1, one pixel inside the outline's edge.
  int first = 0;
  while (image.pixel(first, y) != focus) ++first;
  // Seven pixels centred on x = 1 cover -2 to 4, so the first one is at 20 - 2 = 18 in the image.
  EXPECT_EQ(first, kMargin + 1 - 3);
  // The frame needs a wider pen in another colour, so drawing must restore the line pen before it
  // returns.
  EXPECT_EQ(after, s.LinePen());
  s.SetParent(nullptr);
}

TEST(ShapePaint, FrameMovesPointsOnTheEdgesInwards) {
  FocusHost host;
  TKRTShape s;
  s.SetParent(&host);
  host.Selected = &s;
  s.SetBoxType(sbtBox);  // corners (0,0) and (99,99) with pen 1
  const QImage image = Paint(s);
  const QRgb focus = ColorToQColor(host.Color).rgb();
  // A three-pixel frame along x = 1 and x = 98: columns 0..2 and 97..99.
  const int y = kMargin + 50;
  // The white pixels on either side pin the frame's limits. Had the points stayed at x = 0 and 99,
  // the three-pixel stroke would cover -1 and 100 and spill out of the box.
  EXPECT_EQ(image.pixel(kMargin - 1, y), qRgb(255, 255, 255));
  for (int x : {0, 1, 2, 97, 98, 99}) EXPECT_EQ(image.pixel(kMargin + x, y), focus) << x;
  EXPECT_EQ(image.pixel(kMargin + 3, y), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(kMargin + 100, y), qRgb(255, 255, 255));
  s.SetParent(nullptr);
}

TEST(ShapePaint, HiddenCaptionStillAsksThePaintHandler) {
  TKRTShape s;
  s.SetBoxType(sbtBox);
  const QImage empty = Paint(s);

  s.SetCaption("WWW");
  int asked = 0;
  // Installed after the reference image was painted, so that painting is not counted in asked.
  s.OnPaintCaption = [&](TKRTObject* sender, TKRTCanvas&, std::string& caption) {
    EXPECT_EQ(sender, &s);
    EXPECT_EQ(caption, "WWW");
    ++asked;
  };
  EXPECT_NE(Paint(s), empty);  // the caption shows
  s.SetIsShowCaption(false);
  EXPECT_EQ(Paint(s), empty);
  // One call per painting, the second with the caption hidden. A handler therefore runs even when
  // none of its text will be drawn.
  EXPECT_EQ(asked, 2);
}

TEST(ShapePaint, PaintHandlerRewritesOnlyTheDrawnText) {
  TKRTShape s;
  s.SetBoxType(sbtBox);
  const QImage empty = Paint(s);
  s.SetCaption("WWW");
  s.OnPaintCaption = [](TKRTObject*, TKRTCanvas&, std::string& caption) { caption = " \r\n "; };
  EXPECT_EQ(Paint(s), empty);  // blanks only: nothing is drawn
  // The handler receives text meant for this painting only; changing it must not reach the stored
  // caption.
  EXPECT_EQ(s.Caption(), "WWW");
}

TEST(ShapePaint, HandwritingDrawsAsNormal) {
  for (int type : {sbtBox, sbtCase}) {
    TKRTShape s;
    s.SetBounds(0, 0, 120, 141);
    s.SetCaption("cond");
    s.SetBoxType(type, 2);
    const QImage normal = Paint(s);
    // Only the line type changes between the two paintings, so any difference in the images would
    // come from it.
    s.SetLineType(sltHandwriting);
    EXPECT_EQ(Paint(s), normal) << type;
  }
}

// The leftmost dark pixel inside the box, away from the outline.
int LeftmostInk(const QImage& image, int right) {
  // Columns form the outer loop, so the first dark pixel found is the leftmost. Two pixels are
  // skipped at the edges to miss the outline, and right, counted from the box's left edge, must
  // stop short of any other line. The result is counted from the same edge, or is -1 if nothing
  // dark is found.
  for (int x = kMargin + 2; x < kMargin + right; ++x) {
    for (int y = kMargin + 2; y < image.height() - kMargin - 2; ++y) {
      if (qGray(image.pixel(x, y)) < 128) return x - kMargin;
    }
  }
  return -1;
}

TEST(ShapePaint, CaseCaptionsStartAtSixOthersAreCentred) {
  TKRTFont font;
  font.Size = 12;
  TKRTShape s;
  s.SetFont(font);
  s.SetBounds(0, 0, 100, 141);
  s.SetCaption("I");
  s.SetBoxType(sbtCase, 2);
  // The search stops at 45 because the notch of this outline reaches in to x = 49 and would be
  // taken for text. If no caption was drawn, -1 fails the lower limit below.
  const int caseLeft = LeftmostInk(Paint(s), 45);
  EXPECT_GE(caseLeft, 6);
  // The range allows for the blank space a font may leave to the left of the letter.
  EXPECT_LE(caseLeft, 8);
  s.SetBoxType(sbtBox);
  const int boxLeft = LeftmostInk(Paint(s), 95);
  // The middle of the box is near x = 50, and the left edge of a narrow "I" centred there falls
  // close to it.
  EXPECT_GE(boxLeft, 45);
  EXPECT_LE(boxLeft, 52);
}

}  // namespace
