// The SVG picture is written as it is painted: it draws as the toolkit's own
// SVG writer's picture did, keeps captions as text whatever they hold,
// reports a failed write, and holds no more than a chunk whatever its size.
#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <algorithm>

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
