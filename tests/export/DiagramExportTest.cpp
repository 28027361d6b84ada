/*
 * Exports one diagram to PNG, BMP, JPEG, SVG and PDF and checks what lands on disk. The raster
 * tests load or resize D, call ExportDiagram with a path in the fixture's folder, read the file
 * back and compare pixels with SingleBitmap, the same diagram painted in one piece, so that a seam
 * or a misplaced strip shows up. The failure tests expect an ELMExportError that names the target,
 * and check that an earlier file there is unchanged. Below that level, FullDevice stands in for
 * the file, and the encoders are driven directly to see that a device's own error text comes
 * through.
 */
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtEndian>
#include <cmath>
#include <sys/stat.h>
#include <vector>

#include "ExportFixture.h"
#include "FileSizeLimit.h"
#include "KRTFont.h"
#include "LMDiagramExport.h"
#include "LMJpegWriter.h"
#include "LMPngWriter.h"
#include "LMRasterExport.h"

namespace {

using Raster = ExportFixture;

QString ReadText(const QString& path) {
  QFile f(path);
  // EXPECT rather than ASSERT, since an ASSERT can only be used in a function that returns void.
  // If the open fails, the text comes back empty and the caller's comparison fails as well.
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return QString::fromUtf8(f.readAll());
}

// A strip of a few rows: a diagram of a few hundred pixels spans many strips.
TLMExportOptions SmallStrips(const TKRTBoxFlowDiagram& d, bool transparent) {
  TLMExportOptions o;
  o.Transparent = transparent;
  o.Background = QColor(250, 240, 200);
  // Four bytes a pixel times 37 rows: a diagram 300 pixels wide gets 44,400 bytes. It depends on
  // the current width, so call this after the diagram is loaded. The cast comes first to keep the
  // product out of int.
  o.StripBytes = qint64(d.width()) * 4 * 37;
  return o;
}

TEST_F(Raster, PngWrittenInStripsEqualsOneBitmapFilled) {
  LoadColumn(6);
  const TLMExportOptions o = SmallStrips(D, false);
  // Makes sure the picture spans more than ten strips; a shorter one would pass without testing
  // the joins.
  ASSERT_GT(D.height(), 37 * 10);
  ExportDiagram(D, Path("strips.png"), TLMExportFormat::Png, o);
  const QImage written(Path("strips.png"));
  ASSERT_FALSE(written.isNull());
  EXPECT_FALSE(written.hasAlphaChannel());
  // QImage equality also compares formats, and a PNG of few colours reads back as indexed, so both
  // sides are brought to RGB32.
  EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32),
            SingleBitmap(QImage::Format_RGB32, o.Background));
}

// Few colours make an indexed picture; more than a palette holds, a true-colour one.
TEST_F(Raster, ManyColouredPngEqualsOneBitmap) {
  std::string children;
  for (int i = 0; i < 60; ++i) {
    // Every caption gets its own colour: the low byte runs from 0 to 236 in steps of 4, the middle
    // byte runs down from 255, and the high byte jumps by 37 modulo 256. For i = 1 the bytes are
    // 4, 251 and 37. Sixty colours alone would fit in a palette of 256, so the test relies on the
    // drawing to add further shades.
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

  // The same options serve again, so StripBytes still comes from the first diagram's width, and a
  // strip here need not be 37 rows.
  LoadColumn(2);
  ExportDiagram(D, Path("few.png"), TLMExportFormat::Png, o);
  EXPECT_EQ(QImage(Path("few.png")).format(), QImage::Format_Indexed8);
}

TEST_F(Raster, PngWrittenInStripsEqualsOneBitmapTransparent) {
  LoadColumn(6);
  ExportDiagram(D, Path("strips.png"), TLMExportFormat::Png, SmallStrips(D, true));
  const QImage written = QImage(Path("strips.png")).convertToFormat(QImage::Format_ARGB32);
  // Painted premultiplied, then converted to straight alpha, which is how PNG stores pixels, so
  // that the two pictures can be compared value by value.
  const QImage single =
      SingleBitmap(QImage::Format_ARGB32_Premultiplied, Qt::transparent)
          .convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(written.size(), single.size());
  // These counts prove that the picture had both kinds of pixels; without them a wholly blank
  // picture could pass the loop.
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
        // Adds 0 or 1. A half-transparent pixel is compared like the others but counted in neither
        // total.
        opaque += qAlpha(want) == 255;
        ASSERT_EQ(got, want) << x << "," << y;
      }
    }
  }
  EXPECT_GT(transparent, 0);
  EXPECT_GT(opaque, 0);
}

// A bottom-up bitmap stores its last row first, so strips must be placed from the end of the
// picture; a strip out of order or a flipped one would break the equality below.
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
  // Even with nothing loaded the diagram has a size. If it were empty, the loops below would check
  // no pixel at all.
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
  // Taken before the box is selected, so it shows no focus frame. White has to match the default
  // background in TLMExportOptions, which the export below uses.
  const QImage plain = SingleBitmap(QImage::Format_RGB32, Qt::white);
  D.SetShapeFocused(true);
  D.SelectNode(D.Roots()[0].get());
  ExportDiagram(D, Path("selected.png"), TLMExportFormat::Png, TLMExportOptions());
  EXPECT_EQ(QImage(Path("selected.png")).convertToFormat(QImage::Format_RGB32), plain);
  // The export may hide the focus only for the time it paints; the focus and the selected node
  // must be the same afterwards.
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
    // The size is asked for before read(), while the reader still stands at the start of the
    // picture.
    EXPECT_EQ(reader.size(), D.size()) << c.file;
    EXPECT_EQ(reader.read().hasAlphaChannel(), c.transparent) << c.file;
  }
}

TEST_F(Raster, SvgKeepsCaptionsAsText) {
  LoadColumn(3);
  ExportDiagram(D, Path("d.svg"), TLMExportFormat::Svg, TLMExportOptions());
  const QString svg = ReadText(Path("d.svg"));
  // Captions drawn as outlines would look right but could not be found in the file's text.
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
  // The character after "Page" keeps the "/Type /Pages" node of the page tree out of the count.
  EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "), 1);
  // The page is the diagram's pixels at the layout's resolution, in points.
  const double dpi = D.logicalDpiY();
  // Points are 72 to the inch: 400 pixels at 96 dpi give 400 * 72 / 96 = 300. Only the left part
  // of the box up to the width is looked for.
  const QByteArray box = QByteArray("/MediaBox [0 0 ") +
                         QByteArray::number(D.width() * 72.0 / dpi, 'g', 6);
  EXPECT_TRUE(pdf.contains(box)) << pdf.left(2000).toStdString();
}

TEST(ExportFormat, FollowsTheExtensionInAnyCase) {
  struct Case {
    const char* name;
    std::optional<TLMExportFormat> format;
  };
  // The last two names have no extension: "png" has no dot, and the dot in "dir.png/h" belongs to
  // the folder.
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
    // FAIL returns from the test and does not throw by default, so the catch below takes only the
    // export's own error.
    FAIL() << "no error";
  } catch (const ELMExportError& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(path)) << e.what();
  }
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(Raster, FailedExportKeepsTheOldFile) {
  const QString path = Path("old.jpg");
  {
    // The inner block closes the file, and so flushes it, before the export starts.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old picture");
  }
  // Auto size goes off before the resize so that the size given here stands. One pixel past the
  // limit is enough to be refused.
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
  // Sixty steps, so that the output in each of the five formats grows past the 3000 bytes allowed
  // below.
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
      // The limit lives in this block alone, so the checks after it and the next round run without
      // it.
      FileSizeLimit full(3000);
      ASSERT_TRUE(full.Active());
      try {
        ExportDiagram(D, path, format, TLMExportOptions());
      } catch (const ELMExportError& e) {
        // Stays false when nothing is thrown and also when the message leaves out the path, so one
        // check after the block covers both.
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
  // Even at three bytes a pixel this is 70000 * 20500 * 3 = 4,305,000,000 bytes, just over the
  // 4,294,967,296 that 32 bits can count.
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
    // A write that would cross the limit is refused whole, not cut short. With room for 20, 8
    // bytes at position 0 pass, and 16 more at position 8 fail because 24 is over 20.
    if (pos() + len > FRoom) {
      // The text is set before returning -1 because the tests compare the exception's message with
      // exactly this string.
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
  // The rooms put the failure in different places: 0 refuses the first byte, 20 ends inside the
  // header of a PNG (33 bytes with its signature) or a BMP (at least 54), and 600 lies beyond
  // both.
  for (const qint64 room : {qint64(0), qint64(20), qint64(600)}) {
    // The three functions share one signature, which lets a single list hold pointers to them.
    for (auto* write : {&WritePng, &WriteBmp, &WriteJpeg}) {
      FullDevice out(room);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      try {
        write(D, out, SmallStrips(D, false));
        FAIL() << "no error at " << room;
      } catch (const std::runtime_error& e) {
        // The whole message is the device's text: at this level no file name is added, unlike the
        // errors of ExportDiagram.
        EXPECT_STREQ(e.what(), "デバイスに空き領域がありません");
      }
    }
  }
}

TEST(TrueColourPng, WriteFailureIsAnErrorWithTheReason) {
  QImage gradient(64, 64, QImage::Format_RGB32);
  // The red and green values differ for each of the 4096 pixels, so the picture has far more
  // colours than a palette holds.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) gradient.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) % 256));
  for (const qint64 room : {qint64(0), qint64(40), qint64(2000)}) {
    FullDevice out(room);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    try {
      // The writer is built inside the try because the error may come from any of the three calls:
      // with no room the header cannot be written, while compressed data may be held back until
      // Finish.
      TLMPngWriter png(out, 64, 64, false);
      png.WriteRows(gradient, 64);
      png.Finish();
      FAIL() << "no error at " << room;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "デバイスに空き領域がありません");
    }
  }
}

TEST(JpegWriter, WriteFailureIsAnErrorWithTheReason) {
  QImage gradient(64, 64, QImage::Format_RGB32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) gradient.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) % 256));
  // The encoder buffers 64 KB: only a failure at the end reaches the device.
  for (const qint64 room : {qint64(0), qint64(300)}) {
    FullDevice out(room);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    try {
      TLMJpegWriter jpeg(out, 64, 64);
      jpeg.WriteRows(gradient, 64);
      // The picture is only 64 * 64 * 3 = 12,288 bytes before compression, well below the buffer,
      // so it is Finish that pushes the data out and meets the failure.
      jpeg.Finish();
      FAIL() << "no error at " << room;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "デバイスに空き領域がありません");
    }
  }
}

// Taller than a PNG reader takes by default: written in strips all the same.
TEST_F(Raster, PngTallerThanAMillionRows) {
  D.SetAutoSize(false);
  // Only 8 pixels wide, which keeps the whole picture to about 35 MB at four bytes a pixel.
  D.resize(8, 1'100'000);
  TLMExportOptions o;
  o.Transparent = true;
  ExportDiagram(D, Path("tall.png"), TLMExportFormat::Png, o);
  QFile f(Path("tall.png"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The raw bytes are checked instead of a decoded image, since a reader may refuse this height.
  const QByteArray png = f.readAll();
  // The signature takes 8 bytes and the IHDR chunk 25 (length 4, type 4, data 13, checksum 4).
  // This also keeps the fixed offsets below within the data.
  ASSERT_GT(png.size(), 33);
  // After the signature and the chunk's length the type is at 8 + 4 = 12, the width at 16 and the
  // height at 20, both big-endian.
  EXPECT_EQ(png.mid(12, 4), QByteArray("IHDR"));
  EXPECT_EQ(qFromBigEndian<quint32>(png.constData() + 16), 8u);
  EXPECT_EQ(qFromBigEndian<quint32>(png.constData() + 20), 1'100'000u);
  // The closing chunk carries no data, so its four checksum bytes are fixed. Finding them at the
  // very end shows that the file was written to its end.
  EXPECT_TRUE(png.endsWith(QByteArray("IEND\xAE\x42\x60\x82", 8)));
}

// Strips of 37 rows cut across the encoder's blocks of 8 and 16 rows; the
// picture decodes to the single bitmap up to the loss of JPEG.
TEST_F(Raster, JpegWrittenInStripsEqualsOneBitmap) {
  LoadColumn(6);
  const TLMExportOptions o = SmallStrips(D, false);
  ExportDiagram(D, Path("strips.jpg"), TLMExportFormat::Jpeg, o);
  const QImage written = QImage(Path("strips.jpg")).convertToFormat(QImage::Format_RGB32);
  const QImage single = SingleBitmap(QImage::Format_RGB32, o.Background);
  ASSERT_EQ(written.size(), single.size());
  double difference = 0;
  for (int y = 0; y < single.height(); ++y) {
    for (int x = 0; x < single.width(); ++x) {
      const QRgb a = written.pixel(x, y), b = single.pixel(x, y);
      difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                    std::abs(qBlue(a) - qBlue(b));
    }
  }
  // The mean difference per colour channel must stay under 2 of 255. At 300 by 400 pixels that is
  // a sum below 720,000 over 360,000 values. Being a mean, it allows larger errors at single sharp
  // edges.
  EXPECT_LT(difference / (3.0 * single.width() * single.height()), 2.0);
}

// The pixels darker than mid-grey within ARect of AImage.
struct Ink {
  int Count = 0;
  // Starts as a null rectangle, and uniting that with a pixel gives just the pixel, so the first
  // hit needs no special case. It stays null when Count is 0.
  QRect Bounds;
};
Ink InkIn(const QImage& AImage, const QRect& ARect) {
  Ink ink;
  // Clipping keeps pixel() inside the image when a caller widens a box past the border; a
  // rectangle wholly outside gives no ink.
  const QRect r = ARect & AImage.rect();
  // bottom() and right() of a QRect name the last pixel inside it, hence the <= in both loops.
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) {
      if (qGray(AImage.pixel(x, y)) >= 128) continue;
      ++ink.Count;
      ink.Bounds |= QRect(x, y, 1, 1);
    }
  }
  return ink;
}

QRect Scaled(const QRect& ARect, int AScale) {
  // Position and size are scaled, not the edges: (10, 20) sized 30 by 40 becomes (20, 40) sized 60
  // by 80. The last column goes from 39 to 79, not 78, because one pixel turns into two.
  return QRect(ARect.topLeft() * AScale, ARect.size() * AScale);
}

// At scale 2 every box lies where it lay, twice as far and twice as large,
// and lines and text are drawn at the finer resolution: twice as thick, so
// four times the ink, not twice (one-pixel lines stretched) nor the same.
TEST_F(Raster, ScaleTwoIsTheSameLayoutAtTwiceTheSize) {
  D.LoadFromJSONText(
      R"({"rootShapes":[{"caption":"開始","shapes":[{"caption":"手順 1\r\nstep","shapes":[]},)"
      R"({"caption":"step 2","shapes":[]}]}]})");
  TLMExportOptions one;
  TLMExportOptions two;
  two.Scale = 2;
  // Small strips: the strips of the scaled picture must meet without a seam.
  two.StripBytes = qint64(D.width()) * 2 * 4 * 37;
  ExportDiagram(D, Path("one.png"), TLMExportFormat::Png, one);
  ExportDiagram(D, Path("two.png"), TLMExportFormat::Png, two);
  const QImage small = QImage(Path("one.png")).convertToFormat(QImage::Format_RGB32);
  const QImage large = QImage(Path("two.png")).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(small.size(), D.size());
  ASSERT_EQ(large.size(), D.size() * 2);
  std::vector<const TKRTScreenTransition*> boxes{D.Roots()[0].get()};
  for (int i = 0; i < D.Roots()[0]->ChildCount(); ++i) boxes.push_back(D.Roots()[0]->GetChild(i));
  for (const TKRTScreenTransition* box : boxes) {
    const QRect bounds = box->Shape()->BoundsRect();
    // Two pixels of margin take in a frame line that lies on or just outside the bounds; the large
    // picture gets twice the margin to cover the same area.
    const Ink a = InkIn(small, bounds.adjusted(-2, -2, 2, 2));
    const Ink b = InkIn(large, Scaled(bounds, 2).adjusted(-4, -4, 4, 4));
    ASSERT_GT(a.Count, 0) << box->Caption();
    // The frame: the same edges, within a pixel of the finer grid.
    const QRect want = Scaled(a.Bounds, 2);
    EXPECT_LE(std::abs(b.Bounds.left() - want.left()), 1) << box->Caption();
    EXPECT_LE(std::abs(b.Bounds.top() - want.top()), 1) << box->Caption();
    EXPECT_LE(std::abs(b.Bounds.right() - (want.right())), 1) << box->Caption();
    EXPECT_LE(std::abs(b.Bounds.bottom() - (want.bottom())), 1) << box->Caption();
    // The caption inside the frame.
    const Ink captionA = InkIn(small, bounds.adjusted(3, 3, -3, -3));
    const Ink captionB = InkIn(large, Scaled(bounds, 2).adjusted(6, 6, -6, -6));
    // Also guards the division below against zero.
    ASSERT_GT(captionA.Count, 0) << box->Caption();
    // Accepts 2.8 to 5.2, which is wide enough for differences in how glyphs are drawn yet rules
    // out both 2 and 1.
    EXPECT_NEAR(double(captionB.Count) / captionA.Count, 4, 1.2) << box->Caption();
  }
  // Over the whole picture the lines between boxes count too, and the tolerance is tighter: 3.2 to
  // 4.8.
  const double inkRatio = double(InkIn(large, large.rect()).Count) / InkIn(small, small.rect()).Count;
  EXPECT_NEAR(inkRatio, 4, 0.8);
}

// Each raster format at a scale: the size rounds up to whole pixels.
TEST_F(Raster, EveryRasterFormatTakesTheScale) {
  LoadColumn(2);
  const struct {
    const char* file;
    TLMExportFormat format;
    double scale;
  } cases[] = {
      {"half.png", TLMExportFormat::Png, 0.5}, {"third.bmp", TLMExportFormat::Bmp, 1.0 / 3},
      {"tenth.png", TLMExportFormat::Png, 0.1}, {"triple.jpg", TLMExportFormat::Jpeg, 3},
      {"x1.5.bmp", TLMExportFormat::Bmp, 1.5},
  };
  for (const auto& c : cases) {
    TLMExportOptions o;
    o.Scale = c.scale;
    ExportDiagram(D, Path(c.file), c.format, o);
    // A width of 301 at scale 0.5 gives 150.5 and so 151 pixels. The small subtraction stops a
    // product that lands a hair above a whole number through rounding error from gaining an extra
    // pixel.
    const QSize want(int(std::ceil(D.width() * c.scale - 1e-6)), int(std::ceil(D.height() * c.scale - 1e-6)));
    const QImage image(Path(c.file));
    EXPECT_EQ(image.size(), want) << c.file;
    EXPECT_GT(InkIn(image, image.rect()).Count, 0) << c.file;
  }
}

// Pictures no format or no minute can take are refused before any work (a
// test that painted them would not end): the message names the file, the
// size and a way out, and the old file stays.
TEST_F(Raster, OversizePicturesAreRefusedBeforeAnyWork) {
  D.SetAutoSize(false);
  // Sizes in the expected texts are those of the scaled picture: 40000 at scale 4 is reported as
  // 160000. The last three cases have a harmless size but a scale outside 0.1 to 4. NaN is among
  // them because it compares false with both bounds, so a plain range check would let it through.
  const struct {
    QSize diagram;
    double scale;
    TLMExportFormat format;
    std::vector<const char*> says;
  } cases[] = {
      // A caption of 50,000 "W" and as many line breaks.
      {{300076, 650076}, 1, TLMExportFormat::Png, {"300076 × 650076", "PDF か SVG"}},
      {{150000, 150000}, 1, TLMExportFormat::Png, {"150000 × 150000", "--scale", "PDF か SVG"}},
      {{40000, 40000}, 4, TLMExportFormat::Png, {"160000 × 160000", "--scale"}},
      {{20000, 100}, 4, TLMExportFormat::Jpeg, {"65500", "80000 × 400", "--scale", "PNG"}},
      {{65501, 50}, 1, TLMExportFormat::Jpeg, {"65500", "PNG"}},
      {{40000, 20000}, 2, TLMExportFormat::Bmp, {"4 GB", "80000 × 40000", "--scale", "PNG"}},
      {{100, 100}, 4.5, TLMExportFormat::Png, {"倍率", "4"}},
      {{100, 100}, 0.05, TLMExportFormat::Bmp, {"倍率", "0.1"}},
      {{100, 100}, std::nan(""), TLMExportFormat::Jpeg, {"倍率"}},
  };
  // The extension says nothing about the format, so one path serves all cases and the format comes
  // from the argument.
  const QString path = Path("old.out");
  for (const auto& c : cases) {
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("old picture");
    }
    D.resize(c.diagram);
    TLMExportOptions o;
    o.Scale = c.scale;
    try {
      ExportDiagram(D, path, c.format, o);
      // Records the failure and goes on, so the remaining cases still run; FAIL would leave the
      // test here.
      ADD_FAILURE() << "no error for " << c.says.front();
    } catch (const ELMExportError& e) {
      const QString text = QString::fromUtf8(e.what());
      EXPECT_TRUE(text.contains(path)) << e.what();
      for (const char* part : c.says) EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << e.what();
    }
    EXPECT_EQ(ReadText(path), QStringLiteral("old picture"));
  }
}

// The scale a refusal proposes does fit.
TEST_F(Raster, TheProposedScaleFits) {
  D.SetAutoSize(false);
  D.resize(150000, 150000);
  try {
    ExportDiagram(D, Path("big.png"), TLMExportFormat::Png, TLMExportOptions());
    FAIL() << "no error";
  } catch (const ELMExportError& e) {
    // Takes the proposed number out of the message itself, so the wording and the arithmetic are
    // tested together.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("--scale\\) を ([0-9.]+) 以下")).match(QString::fromUtf8(e.what()));
    ASSERT_TRUE(m.hasMatch()) << e.what();
    // The area is worked out in floating point: 150000 * 150000 is already 22,500,000,000, too
    // much for an int.
    const QSizeF fits = ExportPictureSize(D, m.captured(1).toDouble());
    EXPECT_LE(fits.width() * fits.height(), double(kLMPngMaxPixels));
    // The proposal must not be needlessly small either. Area goes with the square of the scale, so
    // 90 percent of the area leaves about 5 percent of play in the scale.
    EXPECT_GT(fits.width() * fits.height(), 0.9 * double(kLMPngMaxPixels));
  }
}

// A pipe (or a device) named as the target is neither written to nor
// replaced by the finished picture.
TEST_F(Raster, TargetThatIsNoRegularFileIsRefused) {
  LoadColumn(1);
  for (const char* name : {"pipe.png", "pipe.jpg", "pipe.bmp", "pipe.svg", "pipe.pdf"}) {
    const QString path = Path(name);
    // Nobody reads from the pipe, so simply opening it for writing could block the test; the
    // refusal has to come first.
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0) << name;
    try {
      // The optional can be dereferenced because each name in the list has a known extension.
      ExportDiagram(D, path, *ExportFormatOfFileName(path), TLMExportOptions());
      ADD_FAILURE() << "no error for " << name;
    } catch (const ELMExportError& e) {
      const QString text = QString::fromUtf8(e.what());
      EXPECT_TRUE(text.contains(path) && text.contains(QStringLiteral("通常のファイルではない")))
          << e.what();
    }
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0) << name;
    // A finished picture moved over the path would have left a regular file here.
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << name;
  }
  // Pipes are listed only with QDir::System. The five made above must be all there is; a leftover
  // temporary file would make six.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::System).size(), 5) << "no temporary file left";
}

// Captions in a Windows Japanese face: the SVG names fonts a viewer here
// has after it, and a viewer draws every caption.
TEST_F(Raster, SvgCaptionsShowInAnotherViewer) {
  const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
  // scripts/install-deps installs it: without it the check cannot be made.
  ASSERT_FALSE(rsvg.isEmpty()) << "rsvg-convert is not installed (librsvg2-bin, scripts/install-deps)";
  const std::string font =
      R"("font":{"name":"ＭＳ ゴシック","size":10,"charSet":128,"color":0,"bold":false,"italic":false,"strikeOut":false,"underline":false})";
  D.LoadFromJSONText(R"({"rootShapes":[{"caption":"開始",)" + font +
                     R"(,"shapes":[{"caption":"ログイン画面",)" + font +
                     R"(,"shapes":[]},{"caption":"終了",)" + font + R"(,"shapes":[]}]}]})");
  ExportDiagram(D, Path("d.svg"), TLMExportFormat::Svg, TLMExportOptions());
  const QString svg = ReadText(Path("d.svg"));
  // The diagram's own face comes first, in quotes because its name holds a space, and the generic
  // family comes last.
  EXPECT_TRUE(svg.contains(QStringLiteral("font-family=\"'ＭＳ ゴシック', ")) &&
              svg.contains(QStringLiteral(", sans-serif\"")))
      << svg.left(3000).toStdString();
  const QStringList fallbacks = JapaneseFallbackFamilies(QStringLiteral("ＭＳ ゴシック"));
  ASSERT_FALSE(fallbacks.isEmpty()) << "no Japanese font installed";
  EXPECT_TRUE(svg.contains(fallbacks.front())) << fallbacks.front().toStdString();

  QProcess convert;
  // The white background matters: areas left transparent could turn dark in the conversion to
  // RGB32 and count as ink.
  convert.start(rsvg, {QStringLiteral("-b"), QStringLiteral("white"), QStringLiteral("-o"),
                       Path("d.svg.png"), Path("d.svg")});
  // False after 20 seconds without an end, and also when the program could not be started.
  ASSERT_TRUE(convert.waitForFinished(20000));
  ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
  const QImage drawn = QImage(Path("d.svg.png")).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(drawn.size(), D.size());
  std::vector<const TKRTScreenTransition*> boxes{D.Roots()[0].get()};
  for (int i = 0; i < D.Roots()[0]->ChildCount(); ++i) boxes.push_back(D.Roots()[0]->GetChild(i));
  for (const TKRTScreenTransition* box : boxes) {
    const QRect inside = box->Shape()->BoundsRect().adjusted(3, 3, -3, -3);
    // More than 20 dark pixels inside the frame, so that a few stray ones do not pass for a
    // caption.
    EXPECT_GT(InkIn(drawn, inside).Count, 20) << box->Caption();
  }
}

}  // namespace

