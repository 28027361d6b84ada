#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QtEndian>
#include <vector>

#include "ExportFixture.h"
#include "FileSizeLimit.h"
#include "LMDiagramExport.h"
#include "LMPngWriter.h"
#include "LMRasterExport.h"

namespace {

using Raster = ExportFixture;

QString ReadText(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return QString::fromUtf8(f.readAll());
}

// A strip of a few rows: a diagram of a few hundred pixels spans many strips.
TLMExportOptions SmallStrips(const TKRTBoxFlowDiagram& d, bool transparent) {
  TLMExportOptions o;
  o.Transparent = transparent;
  o.Background = QColor(250, 240, 200);
  o.StripBytes = qint64(d.width()) * 4 * 37;
  return o;
}

TEST_F(Raster, PngWrittenInStripsEqualsOneBitmapFilled) {
  LoadColumn(6);
  const TLMExportOptions o = SmallStrips(D, false);
  ASSERT_GT(D.height(), 37 * 10);
  ExportDiagram(D, Path("strips.png"), TLMExportFormat::Png, o);
  const QImage written(Path("strips.png"));
  ASSERT_FALSE(written.isNull());
  EXPECT_FALSE(written.hasAlphaChannel());
  EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32),
            SingleBitmap(QImage::Format_RGB32, o.Background));
}

// Few colours make an indexed picture; more than a palette holds, a true-colour one.
TEST_F(Raster, ManyColouredPngEqualsOneBitmap) {
  std::string children;
  for (int i = 0; i < 60; ++i) {
    const int color = (i * 4) | ((255 - i * 4) << 8) | ((i * 37 % 256) << 16);
    children += std::string(i ? "," : "") + R"({"caption":"色 )" + std::to_string(i) +
                R"(","font":{"name":"ＭＳ ゴシック","size":9,"charSet":128,"color":)" +
                std::to_string(color) +
                R"(,"bold":false,"italic":false,"strikeOut":false,"underline":false},"shapes":[]})";
  }
  D.LoadFromJSONText(R"({"rootShapes":[{"caption":"root","shapes":[)" + children + "]}]}");
  TLMExportOptions o = SmallStrips(D, false);
  ExportDiagram(D, Path("many.png"), TLMExportFormat::Png, o);
  const QImage written(Path("many.png"));
  EXPECT_NE(written.format(), QImage::Format_Indexed8);
  EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32),
            SingleBitmap(QImage::Format_RGB32, o.Background));

  LoadColumn(2);
  ExportDiagram(D, Path("few.png"), TLMExportFormat::Png, o);
  EXPECT_EQ(QImage(Path("few.png")).format(), QImage::Format_Indexed8);
}

TEST_F(Raster, PngWrittenInStripsEqualsOneBitmapTransparent) {
  LoadColumn(6);
  ExportDiagram(D, Path("strips.png"), TLMExportFormat::Png, SmallStrips(D, true));
  const QImage written = QImage(Path("strips.png")).convertToFormat(QImage::Format_ARGB32);
  const QImage single =
      SingleBitmap(QImage::Format_ARGB32_Premultiplied, Qt::transparent)
          .convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(written.size(), single.size());
  int transparent = 0;
  int opaque = 0;
  for (int y = 0; y < single.height(); ++y) {
    for (int x = 0; x < single.width(); ++x) {
      const QRgb want = single.pixel(x, y);
      const QRgb got = written.pixel(x, y);
      if (qAlpha(want) == 0) {
        ++transparent;
        // Untouched pixels keep the transparent key colour.
        ASSERT_EQ(got, qRgba(127, 127, 255, 0)) << x << "," << y;
      } else {
        opaque += qAlpha(want) == 255;
        ASSERT_EQ(got, want) << x << "," << y;
      }
    }
  }
  EXPECT_GT(transparent, 0);
  EXPECT_GT(opaque, 0);
}

TEST_F(Raster, BmpWrittenBottomUpInStripsEqualsOneBitmap) {
  LoadColumn(5);
  const TLMExportOptions o = SmallStrips(D, false);
  ExportDiagram(D, Path("strips.bmp"), TLMExportFormat::Bmp, o);
  const QImage written(Path("strips.bmp"));
  ASSERT_FALSE(written.isNull());
  EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32),
            SingleBitmap(QImage::Format_RGB32, o.Background));
}

TEST_F(Raster, EmptyDiagramTransparentPngIsFullyTransparent) {
  ASSERT_FALSE(D.size().isEmpty());
  TLMExportOptions o;
  o.Transparent = true;
  ExportDiagram(D, Path("empty.png"), TLMExportFormat::Png, o);
  const QImage image = QImage(Path("empty.png")).convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(image.size(), D.size());
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ASSERT_EQ(qAlpha(image.pixel(x, y)), 0);
}

TEST_F(Raster, EmptyDiagramFilledBmpIsOneColour) {
  TLMExportOptions o;
  o.Background = QColor(12, 34, 56);
  ExportDiagram(D, Path("empty.bmp"), TLMExportFormat::Bmp, o);
  const QImage image(Path("empty.bmp"));
  ASSERT_EQ(image.size(), D.size());
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ASSERT_EQ(image.pixel(x, y), qRgb(12, 34, 56));
}

TEST_F(Raster, SelectedBoxesExportWithoutFocusFrameAndKeepIt) {
  LoadColumn(2);
  const QImage plain = SingleBitmap(QImage::Format_RGB32, Qt::white);
  D.SetShapeFocused(true);
  D.SelectNode(D.Roots()[0].get());
  ExportDiagram(D, Path("selected.png"), TLMExportFormat::Png, TLMExportOptions());
  EXPECT_EQ(QImage(Path("selected.png")).convertToFormat(QImage::Format_RGB32), plain);
  EXPECT_TRUE(D.ShapeFocused());
  EXPECT_EQ(D.SelectedNode(), D.Roots()[0].get());
}

// Each format reads back at the diagram's size, or carries its captions.
TEST_F(Raster, EveryFormatWritesTheWholeDiagram) {
  LoadColumn(3);
  struct Case {
    const char* file;
    TLMExportFormat format;
    bool transparent;
  };
  const Case cases[] = {
      {"d.png", TLMExportFormat::Png, false}, {"t.png", TLMExportFormat::Png, true},
      {"d.jpg", TLMExportFormat::Jpeg, false}, {"d.bmp", TLMExportFormat::Bmp, false},
  };
  for (const Case& c : cases) {
    TLMExportOptions o;
    o.Transparent = c.transparent;
    ExportDiagram(D, Path(c.file), c.format, o);
    QImageReader reader(Path(c.file));
    EXPECT_EQ(reader.size(), D.size()) << c.file;
    EXPECT_EQ(reader.read().hasAlphaChannel(), c.transparent) << c.file;
  }
}

TEST_F(Raster, SvgKeepsCaptionsAsText) {
  LoadColumn(3);
  ExportDiagram(D, Path("d.svg"), TLMExportFormat::Svg, TLMExportOptions());
  const QString svg = ReadText(Path("d.svg"));
  for (const char* caption : {"開始", "step 1", "step 2", "step 3"})
    EXPECT_TRUE(svg.contains(QString::fromUtf8(caption))) << caption;
  EXPECT_TRUE(svg.contains(QStringLiteral("viewBox=\"0 0 %1 %2\"").arg(D.width()).arg(D.height())));
}

TEST_F(Raster, PdfIsOnePageOfTheDiagramsSize) {
  LoadColumn(3);
  ExportDiagram(D, Path("d.pdf"), TLMExportFormat::Pdf, TLMExportOptions());
  QFile f(Path("d.pdf"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray pdf = f.readAll();
  EXPECT_TRUE(pdf.startsWith("%PDF-"));
  EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "), 1);
  // The page is the diagram's pixels at the layout's resolution, in points.
  const double dpi = D.logicalDpiY();
  const QByteArray box = QByteArray("/MediaBox [0 0 ") +
                         QByteArray::number(D.width() * 72.0 / dpi, 'g', 6);
  EXPECT_TRUE(pdf.contains(box)) << pdf.left(2000).toStdString();
}

TEST(ExportFormat, FollowsTheExtensionInAnyCase) {
  struct Case {
    const char* name;
    std::optional<TLMExportFormat> format;
  };
  const Case cases[] = {
      {"a.png", TLMExportFormat::Png},  {"B.PNG", TLMExportFormat::Png},
      {"c.jpg", TLMExportFormat::Jpeg}, {"c.JPEG", TLMExportFormat::Jpeg},
      {"d.Bmp", TLMExportFormat::Bmp},  {"/x/e.pdf", TLMExportFormat::Pdf},
      {"f.svg", TLMExportFormat::Svg},  {"g.gif", std::nullopt},
      {"png", std::nullopt},            {"dir.png/h", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExportFormatOfFileName(QString::fromUtf8(c.name)), c.format) << c.name;
}

TEST_F(Raster, UnwritablePathFailsNamingFileAndLeavesNothing) {
  LoadColumn(1);
  const QString path = Path("missing-folder/d.png");
  try {
    ExportDiagram(D, path, TLMExportFormat::Png, TLMExportOptions());
    FAIL() << "no error";
  } catch (const ELMExportError& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(path)) << e.what();
  }
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(Raster, FailedExportKeepsTheOldFile) {
  const QString path = Path("old.jpg");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old picture");
  }
  D.SetAutoSize(false);
  D.resize(kLMJpegMaxSide + 1, 50);
  try {
    ExportDiagram(D, path, TLMExportFormat::Jpeg, TLMExportOptions());
    FAIL() << "no error";
  } catch (const ELMExportError& e) {
    const QString text = QString::fromUtf8(e.what());
    EXPECT_TRUE(text.contains(path) && text.contains("65500") && text.contains("PNG")) << e.what();
  }
  EXPECT_EQ(ReadText(path), QStringLiteral("old picture"));
}

// A disk that fills up in the middle: the file size limit fails every write
// past it (for root too); the old file must stay and the error must be raised.
TEST_F(Raster, DiskFullInTheMiddleKeepsTheOldFileForEveryFormat) {
  LoadColumn(60);
  for (TLMExportFormat format : {TLMExportFormat::Png, TLMExportFormat::Bmp, TLMExportFormat::Jpeg,
                                 TLMExportFormat::Pdf, TLMExportFormat::Svg}) {
    const QString path = Path("full.out");
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("old picture");
    }
    bool failed = false;
    {
      FileSizeLimit full(3000);
      ASSERT_TRUE(full.Active());
      try {
        ExportDiagram(D, path, format, TLMExportOptions());
      } catch (const ELMExportError& e) {
        failed = QString::fromUtf8(e.what()).contains(path);
      }
    }
    EXPECT_TRUE(failed) << int(format);
    EXPECT_EQ(ReadText(path), QStringLiteral("old picture")) << int(format);
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file left";
  }
}

// A bitmap's size field has 32 bits: a larger picture is refused before painting.
TEST_F(Raster, BmpOverFourGigabytesIsRefused) {
  D.SetAutoSize(false);
  D.resize(70000, 20500);
  const QString path = Path("huge.bmp");
  try {
    ExportDiagram(D, path, TLMExportFormat::Bmp, TLMExportOptions());
    FAIL() << "no error";
  } catch (const ELMExportError& e) {
    const QString text = QString::fromUtf8(e.what());
    EXPECT_TRUE(text.contains(path) && text.contains("4 GB") && text.contains("PNG")) << e.what();
  }
  EXPECT_FALSE(QFile::exists(path));
}

// A device that takes a number of bytes and then fails like a full disk.
class FullDevice : public QBuffer {
 public:
  explicit FullDevice(qint64 room) : FRoom(room) {}

 protected:
  qint64 writeData(const char* data, qint64 len) override {
    if (pos() + len > FRoom) {
      setErrorString(QStringLiteral("デバイスに空き領域がありません"));
      return -1;
    }
    return QBuffer::writeData(data, len);
  }

 private:
  qint64 FRoom;
};

TEST_F(Raster, EncoderWriteFailureIsAnErrorWithTheReason) {
  LoadColumn(4);
  for (const qint64 room : {qint64(0), qint64(20), qint64(600)}) {
    for (auto* write : {&WritePng, &WriteBmp}) {
      FullDevice out(room);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      try {
        write(D, out, SmallStrips(D, false));
        FAIL() << "no error at " << room;
      } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "デバイスに空き領域がありません");
      }
    }
  }
}

TEST(TrueColourPng, WriteFailureIsAnErrorWithTheReason) {
  QImage gradient(64, 64, QImage::Format_RGB32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) gradient.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) % 256));
  for (const qint64 room : {qint64(0), qint64(40), qint64(2000)}) {
    FullDevice out(room);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    try {
      TLMPngWriter png(out, 64, 64, false);
      png.WriteRows(gradient, 64);
      png.Finish();
      FAIL() << "no error at " << room;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "デバイスに空き領域がありません");
    }
  }
}

// Taller than a PNG reader takes by default: written in strips all the same.
TEST_F(Raster, PngTallerThanAMillionRows) {
  D.SetAutoSize(false);
  D.resize(8, 1'100'000);
  TLMExportOptions o;
  o.Transparent = true;
  ExportDiagram(D, Path("tall.png"), TLMExportFormat::Png, o);
  QFile f(Path("tall.png"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray png = f.readAll();
  ASSERT_GT(png.size(), 33);
  EXPECT_EQ(png.mid(12, 4), QByteArray("IHDR"));
  EXPECT_EQ(qFromBigEndian<quint32>(png.constData() + 16), 8u);
  EXPECT_EQ(qFromBigEndian<quint32>(png.constData() + 20), 1'100'000u);
  EXPECT_TRUE(png.endsWith(QByteArray("IEND\xAE\x42\x60\x82", 8)));
}

}  // namespace
