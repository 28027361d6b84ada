// The SVG picture is written as it is painted: it draws as the toolkit's own
// SVG writer's picture did, keeps captions as text whatever they hold,
// reports a failed write, and holds no more than a chunk whatever its size.
#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <algorithm>
#include <functional>

#include "ExportFixture.h"
#include "FileSizeLimit.h"
#include "KRTFont.h"
#include "LMDiagramExport.h"
#include "LMSvgFonts.h"
#include "LMSvgPaintDevice.h"
#include "LMSvgWriter.h"

namespace {

using SvgExport = ExportFixture;

QByteArray ReadBytes(const QString& APath) {
  QFile f(APath);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << APath.toStdString();
  return f.readAll();
}

std::string Font(const char* AName, int AColor, bool ABold) {
  return std::string(R"("font":{"name":")") + AName + R"(","size":10,"charSet":128,"color":)" +
         std::to_string(AColor) + R"(,"bold":)" + (ABold ? "true" : "false") +
         R"(,"italic":false,"strikeOut":false,"underline":false})";
}

// A tree of boxes: Japanese and Latin captions of one to three lines in
// several colours and weights, a marked label, a jump and a bar.
std::string TreeJSON() {
  const std::string red = Font("ＭＳ ゴシック", 0x0000FF, true);
  const std::string blue = Font("IPAGothic", 0xFF0000, false);
  return R"({"rootShapes":[{"caption":"開始\r\nログイン画面",)" + red + R"(,"shapes":[)"
         R"({"caption":"<A> メニュー表示",)" + blue + R"(,"shapes":[{"caption":"検索\r\n一覧\r\n表示","shapes":[]}]},)"
         R"({"caption":"| 入力チェック\r\n--> <A>","shapes":[]},)"
         R"({"caption":"step 3","shapes":[{"caption":"終了処理",)" + red + R"(,"shapes":[]}]}]}]})";
}

// A PAD chart with a choice of cases and a repetition.
std::string PadJSON() {
  return R"({"diagramType":"pad","rootShapes":[{"caption":"初期化","shapes":[)"
         R"({"caption":"判定?\r\ncase 値1\r\ncase 値2","shapes":[)"
         R"({"caption":"処理一","shapes":[]},{"caption":"処理二","shapes":[]}]},)"
         R"({"caption":"| 繰り返し","shapes":[{"caption":"読込み",)" +
         Font("ＭＳ ゴシック", 0x008000, false) + R"(,"shapes":[]}]}]}]})";
}

// The picture as the toolkit's SVG writer made it, the font lists aside.
QByteArray ToolkitSvg(TKRTBoxFlowDiagram& ADiagram, const TLMExportOptions& AOptions) {
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&out);
  svg.setResolution(DiagramLayoutDpi(ADiagram));
  svg.setSize(ADiagram.Extent());
  svg.setViewBox(QRect(QPoint(0, 0), ADiagram.Extent()));
  {
    QPainter painter(&svg);
    const QRect all(QPoint(0, 0), ADiagram.Extent());
    if (!AOptions.Transparent) painter.fillRect(all, AOptions.Background);
    PaintDiagramArea(ADiagram, painter, all, 1);
  }
  return out.data();
}

QImage Rendered(const QByteArray& ASvg, QSize ASize) {
  QSvgRenderer renderer(ASvg);
  EXPECT_TRUE(renderer.isValid());
  QImage image(ASize, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  return image;
}

// Pixels whose colour or opacity differ by more than an edge's antialiasing could.
int DifferentPixels(const QImage& A, const QImage& B) {
  int different = 0;
  for (int y = 0; y < A.height(); ++y) {
    for (int x = 0; x < A.width(); ++x) {
      const QRgb a = A.pixel(x, y);
      const QRgb b = B.pixel(x, y);
      const int most = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                 std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
      different += most > 64;
    }
  }
  return different;
}

}  // namespace

TEST_F(SvgExport, DrawsAsTheToolkitsWriterDid) {
  struct Case {
    const char* name;
    std::string json;
    bool transparent;
    QColor background;
  };
  const Case cases[] = {
      {"tree on white", TreeJSON(), false, Qt::white},
      {"tree transparent", TreeJSON(), true, Qt::white},
      {"PAD on a colour", PadJSON(), false, QColor(250, 240, 200)},
      {"PAD transparent", PadJSON(), true, Qt::white},
  };
  for (const Case& c : cases) {
    D.LoadFromJSONText(c.json);
    TLMExportOptions options;
    options.Transparent = c.transparent;
    options.Background = c.background;
    ExportDiagram(D, Path("d.svg"), TLMExportFormat::Svg, options);
    const QImage ours = Rendered(ReadBytes(Path("d.svg")), D.Extent());
    const QImage toolkits = Rendered(ToolkitSvg(D, options), D.Extent());
    // Something was drawn, and the background is as asked.
    EXPECT_EQ(qAlpha(ours.pixel(1, 1)), c.transparent ? 0 : 255) << c.name;
    QImage background(ours.size(), QImage::Format_ARGB32);
    background.fill(ours.pixel(1, 1));
    EXPECT_GT(DifferentPixels(ours, background), 1000) << c.name;
    EXPECT_LE(DifferentPixels(ours, toolkits), ours.width() * ours.height() / 1000) << c.name;
  }
}

namespace {

// The text of every <text> element in order, and whether the file is well-formed XML.
struct TTexts {
  QString Text;
  QString Error;
};

TTexts Texts(const QByteArray& ASvg) {
  TTexts texts;
  QXmlStreamReader xml(ASvg);
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text"))
      texts.Text += xml.readElementText();
  }
  if (xml.hasError()) texts.Error = xml.errorString();
  return texts;
}

}  // namespace

// Markup characters stay characters, characters XML cannot hold are left
// out, and the file stays well-formed, whatever a caption holds.
TEST_F(SvgExport, CaptionsOfAnyCharactersStayWellFormedText) {
  struct Case {
    const char* caption;  // as the note stores it (JSON)
    const char* shown;
  };
  const Case cases[] = {
      {R"(a<b & c>\"d\" 'e')", R"(a<b & c>"d" 'e')"},
      {R"(制御\u0001文字\u001f\u000b\u0000です)", "制御文字です"},
      {R"(&amp; &#9; <text>)", "&amp; &#9; <text>"},
      {R"(顔😀と\ufffe\uffff字)", "顔😀と字"},
  };
  for (const Case& c : cases) {
    D.LoadFromJSONText(std::string(R"({"rootShapes":[{"caption":")") + c.caption + R"(","shapes":[]}]})");
    ExportDiagram(D, Path("d.svg"), TLMExportFormat::Svg, TLMExportOptions());
    const TTexts texts = Texts(ReadBytes(Path("d.svg")));
    EXPECT_EQ(texts.Error.toStdString(), "") << c.caption;
    EXPECT_EQ(texts.Text.toStdString(), c.shown) << c.caption;
  }
}

// A font named with characters of markup is escaped in its list, and
// every font named is followed by the Japanese ones and sans-serif.
TEST(SvgFonts, EveryFamilyGetsTheJapaneseFallbacks) {
  struct Case {
    const char* family;
    const char* first;
  };
  const Case cases[] = {{"ＭＳ ゴシック", "'ＭＳ ゴシック'"}, {"Arial", "Arial"}, {"a\"b'c d", "'abc d'"}};
  for (const Case& c : cases) {
    const QString family = QString::fromUtf8(c.family);
    QStringList expected{QString::fromUtf8(c.first)};
    for (const QString& fallback : JapaneseFallbackFamilies(family))
      expected << (fallback.contains(QLatin1Char(' ')) ? QLatin1Char('\'') + fallback + QLatin1Char('\'') : fallback);
    expected << QStringLiteral("sans-serif");
    EXPECT_EQ(SvgFontFamilies(family).toStdString(), expected.join(QStringLiteral(", ")).toStdString()) << c.family;
  }
  ASSERT_FALSE(JapaneseFallbackFamilies(QStringLiteral("Arial")).isEmpty()) << "no Japanese font installed";
}

TEST_F(SvgExport, AFontOfMarkupCharactersIsEscaped) {
  D.LoadFromJSONText(R"({"rootShapes":[{"caption":"x",)" + Font("A&B <C>", 0, false) + R"(,"shapes":[]}]})");
  ExportDiagram(D, Path("d.svg"), TLMExportFormat::Svg, TLMExportOptions());
  const QByteArray svg = ReadBytes(Path("d.svg"));
  EXPECT_EQ(Texts(svg).Error.toStdString(), "");
  EXPECT_TRUE(svg.contains("font-family=\"'A&amp;B &lt;C&gt;', ")) << svg.toStdString();
}

namespace {

// A destination that takes the first ALimit bytes and fails every write
// after; it remembers the largest write and how much came before the end.
class TRecordingDevice : public QIODevice {
 public:
  explicit TRecordingDevice(qint64 ALimit = -1) : FLimit(ALimit) { open(QIODevice::WriteOnly); }
  qint64 Largest = 0;
  qint64 Taken = 0;
  int WritesAfterFailing = 0;

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char*, qint64 ASize) override {
    Largest = std::max(Largest, ASize);
    if (FLimit >= 0 && Taken + ASize > FLimit) {
      WritesAfterFailing += FFailed;
      FFailed = true;
      setErrorString(QStringLiteral("ディスクがいっぱいです"));
      return -1;
    }
    Taken += ASize;
    return ASize;
  }

 private:
  qint64 FLimit;
  bool FFailed = false;
};

// A tree of about ABoxes boxes with Japanese captions.
void LoadTree(TKRTBoxFlowDiagram& ADiagram, int ABoxes) {
  std::string json = R"({"rootShapes":[{"caption":"根","shapes":[)";
  for (int i = 0; i < ABoxes / 10; ++i) {
    json += std::string(i ? "," : "") + R"({"caption":"枝 )" + std::to_string(i) + R"(\r\n二行目","shapes":[)";
    for (int j = 0; j < 9; ++j)
      json += std::string(j ? "," : "") + R"({"caption":"葉 <)" + std::to_string(j) + R"(>","shapes":[]})";
    json += "]}";
  }
  ADiagram.LoadFromJSONText(json + "]}]}");
}

// Paints the whole diagram on the SVG device; returns the bytes taken
// before the painter ended.
qint64 PaintSvg(TKRTBoxFlowDiagram& ADiagram, TRecordingDevice& AOut) {
  TLMSvgPaintDevice svg(AOut, ADiagram.Extent(), DiagramLayoutDpi(ADiagram));
  qint64 beforeTheEnd = 0;
  {
    QPainter painter(&svg);
    PaintDiagramArea(ADiagram, painter, QRect(QPoint(0, 0), ADiagram.Extent()), 1);
    beforeTheEnd = AOut.Taken;
  }
  svg.Finish();
  return beforeTheEnd;
}

}  // namespace

// However many boxes, the writer holds one chunk at most: the picture goes
// out while it is painted, never gathered whole.
TEST_F(SvgExport, HoldsOneChunkWhateverTheNumberOfBoxes) {
  qint64 taken[2] = {};
  int i = 0;
  for (const int boxes : {300, 3000}) {
    LoadTree(D, boxes);
    TRecordingDevice out;
    const qint64 beforeTheEnd = PaintSvg(D, out);
    EXPECT_LE(out.Largest, TLMSvgWriter::kChunkBytes) << boxes;
    EXPECT_GE(beforeTheEnd, out.Taken - TLMSvgWriter::kChunkBytes) << boxes;
    taken[i++] = out.Taken;
  }
  EXPECT_GT(taken[1], 8 * taken[0]);
  EXPECT_GT(taken[1], 20 * TLMSvgWriter::kChunkBytes);
}

// A destination that fails in the middle: the painting ends, nothing more is
// tried, and the failure comes with the destination's reason.
TEST_F(SvgExport, AWriteFailingMidwayIsReportedAndNothingMoreWritten) {
  LoadTree(D, 3000);
  TRecordingDevice out(5 * TLMSvgWriter::kChunkBytes);
  try {
    PaintSvg(D, out);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "ディスクがいっぱいです");
  }
  EXPECT_GT(out.Taken, 4 * TLMSvgWriter::kChunkBytes);
  EXPECT_LE(out.Taken, 5 * TLMSvgWriter::kChunkBytes);
  EXPECT_EQ(out.WritesAfterFailing, 0);
}

// The file system refuses the rest in the middle of the picture: the error
// names the file and the old file stays as it was.
TEST_F(SvgExport, AFullDiskInTheMiddleKeepsTheOldFile) {
  LoadTree(D, 3000);
  const QString path = Path("old.svg");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old picture");
  }
  QString error;
  {
    FileSizeLimit full(3 * TLMSvgWriter::kChunkBytes);
    ASSERT_TRUE(full.Active());
    try {
      ExportDiagram(D, path, TLMExportFormat::Svg, TLMExportOptions());
    } catch (const ELMExportError& e) {
      error = QString::fromUtf8(e.what());
    }
  }
  EXPECT_TRUE(error.startsWith(QStringLiteral("\"%1\" に書き出せません: ").arg(path))) << error.toStdString();
  EXPECT_EQ(ReadBytes(path), QByteArray("old picture"));
}

namespace {

constexpr QSize kPrimitiveArea(160, 120);

// What AOperations paint as SVG on our device, drawn by the toolkit's SVG renderer.
QImage ThroughSvg(const std::function<void(QPainter&)>& AOperations, QByteArray* ASvg = nullptr) {
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  TLMSvgPaintDevice svg(out, kPrimitiveArea, 96);
  {
    QPainter painter(&svg);
    AOperations(painter);
  }
  svg.Finish();
  if (ASvg) *ASvg = out.data();
  return Rendered(out.data(), kPrimitiveArea);
}

}  // namespace

// Each kind of painting the engine turns into an element draws as the
// toolkit draws it on a bitmap: shapes, fills, pens, transforms, pictures.
TEST(SvgPaintEngine, EachPrimitiveDrawsAsOnABitmap) {
  QImage checker(8, 8, QImage::Format_ARGB32);
  checker.fill(QColor(0, 128, 255));
  struct Case {
    const char* name;
    std::function<void(QPainter&)> paint;
  };
  const Case cases[] = {
      {"rectangle, wide pen, half-transparent fill",
       [](QPainter& p) {
         p.setPen(QPen(Qt::blue, 4));
         p.setBrush(QColor(255, 0, 0, 128));
         p.drawRect(20, 20, 100, 60);
       }},
      {"filled rectangle", [](QPainter& p) { p.fillRect(QRect(10, 30, 130, 50), QColor(20, 160, 40)); }},
      {"polygon with a hole, odd-even",
       [](QPainter& p) {
         const QPointF star[] = {{80, 5}, {110, 110}, {20, 40}, {140, 40}, {50, 110}};
         p.setBrush(Qt::darkCyan);
         p.setPen(Qt::NoPen);
         p.drawPolygon(star, 5, Qt::OddEvenFill);
       }},
      {"polygon, winding",
       [](QPainter& p) {
         const QPointF star[] = {{80, 5}, {110, 110}, {20, 40}, {140, 40}, {50, 110}};
         p.setBrush(Qt::darkMagenta);
         p.drawPolygon(star, 5, Qt::WindingFill);
       }},
      {"dashed polyline",
       [](QPainter& p) {
         const QPointF points[] = {{10, 10}, {150, 20}, {20, 110}};
         p.setPen(QPen(Qt::black, 3, Qt::DashLine, Qt::FlatCap));
         p.drawPolyline(points, 3);
       }},
      {"lines",
       [](QPainter& p) {
         p.setPen(QPen(QColor(200, 0, 0, 200), 5, Qt::SolidLine, Qt::SquareCap));
         p.drawLine(10, 10, 150, 110);
         p.drawLine(10, 110, 150, 10);
       }},
      {"curved path",
       [](QPainter& p) {
         QPainterPath path;
         path.moveTo(10, 100);
         path.cubicTo(40, -20, 120, 160, 150, 20);
         path.lineTo(150, 110);
         path.closeSubpath();
         p.setBrush(Qt::yellow);
         p.setPen(QPen(Qt::darkBlue, 2));
         p.drawPath(path);
       }},
      {"ellipse", [](QPainter& p) { p.setBrush(Qt::red); p.drawEllipse(QRectF(30, 15, 100, 90)); }},
      {"moved, turned and scaled",
       [](QPainter& p) {
         p.translate(80, 20);
         p.rotate(30);
         p.scale(2, 1);
         p.setBrush(Qt::blue);
         p.setPen(QPen(Qt::black, 2));
         p.drawRect(0, 0, 30, 40);
       }},
      {"picture", [&checker](QPainter& p) { p.drawImage(QRect(40, 30, 80, 60), checker); }},
  };
  for (const Case& c : cases) {
    QImage bitmap(kPrimitiveArea, QImage::Format_ARGB32);
    bitmap.fill(Qt::transparent);
    {
      QPainter painter(&bitmap);
      painter.setRenderHint(QPainter::Antialiasing);
      c.paint(painter);
    }
    QImage empty(kPrimitiveArea, QImage::Format_ARGB32);
    empty.fill(Qt::transparent);
    ASSERT_GT(DifferentPixels(bitmap, empty), 500) << c.name;
    QByteArray svg;
    const QImage drawn = ThroughSvg(c.paint, &svg);
    EXPECT_LE(DifferentPixels(drawn, bitmap), 60) << c.name << "\n" << svg.toStdString();
  }
}

// The toolkit's renderer draws no clip, so another viewer checks that each
// painter clip holds, the one in the device's terms under a later
// transform, and that its end lets drawing through again.
TEST_F(SvgExport, ClipsHoldInAnotherViewer) {
  const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
  // scripts/install-deps installs it: without it the check cannot be made.
  ASSERT_FALSE(rsvg.isEmpty()) << "rsvg-convert is not installed (librsvg2-bin, scripts/install-deps)";
  QByteArray svg;
  ThroughSvg(
      [](QPainter& p) {
        p.save();
        p.setClipRect(0, 0, 80, 60);
        p.translate(10, 0);
        p.fillRect(QRect(0, 0, 150, 120), Qt::red);
        p.restore();
        p.fillRect(QRect(0, 100, 160, 20), Qt::blue);
      },
      &svg);
  {
    QFile f(Path("clip.svg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(svg);
  }
  QProcess convert;
  convert.start(rsvg, {QStringLiteral("-o"), Path("clip.png"), Path("clip.svg")});
  ASSERT_TRUE(convert.waitForFinished(20000));
  ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
  const QImage drawn = QImage(Path("clip.png")).convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(drawn.size(), kPrimitiveArea);
  struct Point {
    QPoint at;
    QRgb color;
  };
  const Point points[] = {{{5, 30}, 0}, {{40, 30}, qRgb(255, 0, 0)}, {{100, 30}, 0},
                          {{40, 80}, 0}, {{100, 110}, qRgb(0, 0, 255)}, {{5, 110}, qRgb(0, 0, 255)}};
  for (const Point& p : points)
    EXPECT_EQ(drawn.pixel(p.at), p.color) << p.at.x() << "," << p.at.y() << "\n" << svg.toStdString();
}
