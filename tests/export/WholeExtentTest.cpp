// Export and the layout dump cover a diagram's whole extent, also past Qt's
// widget size limit of 16,777,215 pixels, where the widget itself stops.
#include <QFile>
#include <QPainter>
#include <QStringList>
#include <QTemporaryDir>
#include <QSvgRenderer>
#include <QTextStream>
#include <optional>
#include <string>

#include "ExportFixture.h"
#include "KRTJson.h"
#include "LMCommandLine.h"
#include "LMDiagramExport.h"

namespace {

constexpr int kQtWidgetLimit = 16777215;

// A root with two children: 2,200 caption lines at 8,000 pixels (about
// 17,600,000 pixels tall), and below them "最後". A box is measured in the
// font the diagram gives it when its caption is set.
std::string TallDiagramJSON() {
  std::string caption;
  for (int i = 0; i < 2200; ++i) caption += i ? "\\r\\nx" : "x";
  return R"({ "diagramType" : "transitionDiagram", "rootShapes" : [ { "caption" : "root", "shapes" : [ )"
         R"({ "caption" : ")" + caption + R"(", "shapes" : [] }, { "caption" : "最後", "shapes" : [] } ] } ] })";
}

struct WholeExtent : ExportFixture {
  WholeExtent() {
    TKRTFont big;
    big.Name = "DejaVu Sans";
    big.Size = -8000;
    D.SetFont(big);
    D.LoadFromJSONText(TallDiagramJSON());
  }
  QRect LastBox() const { return D.Roots().back()->GetChild(1)->Shape()->BoundsRect(); }
};

TEST_F(WholeExtent, SvgHoldsTheBoxPastTheWidgetLimit) {
  ASSERT_GT(LastBox().top(), kQtWidgetLimit);
  EXPECT_EQ(D.Extent().height(), LastBox().bottom() + 1 + 20);
  ExportDiagram(D, Path("tall.svg"), TLMExportFormat::Svg, TLMExportOptions());

  QSvgRenderer svg(Path("tall.svg"));
  ASSERT_TRUE(svg.isValid());
  EXPECT_EQ(svg.viewBox().size(), D.Extent());
  // Rendered alone, the last box's area shows its outline.
  QImage area(LastBox().size() / 16, QImage::Format_RGB32);
  area.fill(Qt::white);
  svg.setViewBox(LastBox());
  QPainter painter(&area);
  svg.render(&painter);
  painter.end();
  int dark = 0;
  for (int y = 0; y < area.height(); ++y)
    for (int x = 0; x < area.width(); ++x) dark += qGray(area.pixel(x, y)) < 128;
  EXPECT_GT(dark, area.width());
}

// A fan of 125,000 children: the last one lies at 17,499,880.
TEST(WholeExtentDump, LayoutDumpGivesTheWholeHeight) {
  std::string children;
  for (int i = 0; i < 125000; ++i) children += i ? R"(, { "caption" : "b", "shapes" : [] })" : R"({ "caption" : "b", "shapes" : [] })";
  QTemporaryDir dir;
  QFile note(dir.filePath("fan.lumo"));
  ASSERT_TRUE(note.open(QIODevice::WriteOnly));
  note.write((R"({ "selectIndex" : 0, "sheets" : [ { "caption" : "S", "diagram" : { "diagramType" : )"
              R"("transitionDiagram", "rootShapes" : [ { "caption" : "r", "shapes" : [ )" +
              children + " ] } ] } } ] }")
                 .c_str());
  note.close();
  QString out, err;
  QTextStream outStream(&out), errStream(&err);
  ASSERT_EQ(LMRunCommandLine({"lumora", "--dump-layout", note.fileName()}, outStream, errStream),
            std::optional<int>(0))
      << err.toStdString();
  const TKRTJsonValue dump = ReadJson(out.toStdString());
  const TKRTJsonValue& sheet = dump.Get("sheets").AsArray()[0];
  const TKRTJsonValue& last = sheet.Get("boxes").AsArray().back();
  EXPECT_EQ(last.Get("top").AsInt32(), 20 + 124999 * 140);
  EXPECT_EQ(sheet.Get("height").AsInt32(), last.Get("top").AsInt32() + 100 + 20);
}

}  // namespace
