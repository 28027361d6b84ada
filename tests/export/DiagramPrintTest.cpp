// Printing to a PDF file: the whole sheet on one page, or at full size on
// as many pages as it needs. Each page, rendered by poppler, shows what the
// export shows of the same area, and its captions stay text.
#include <gtest/gtest.h>

#include <QFile>
#include <QPageLayout>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <string>

#include "ExportFixture.h"
#include "LMDiagramExport.h"
#include "LMDiagramPrint.h"

namespace {

// poppler-utils, installed by scripts/install-deps: without it nothing can be checked.
QString Tool(const char* AName) {
  const QString path = QStandardPaths::findExecutable(QString::fromLatin1(AName));
  EXPECT_FALSE(path.isEmpty()) << AName << " is not installed (poppler-utils, scripts/install-deps)";
  return path;
}

// Runs a tool; answers what it printed.
QString RunTool(const char* AName, const QStringList& AArguments) {
  QProcess process;
  process.start(Tool(AName), AArguments);
  EXPECT_TRUE(process.waitForFinished(60000)) << AName;
  EXPECT_EQ(process.exitCode(), 0) << AName << ": " << process.readAllStandardError().toStdString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Half an inch round the printable area: whole pixels at 96 dots an inch.
constexpr double kMarginPoints = 36;

// How far two pictures of one area may differ: poppler and the toolkit
// smooth edges and shape glyphs each their own way.
constexpr int kChannelTolerance = 96;
constexpr double kDifferingShare = 0.001;

struct TDifference {
  qint64 Pixels = 0;
  qint64 Differing = 0;
};

TDifference Compare(const QImage& A, const QImage& B) {
  TDifference d;
  for (int y = 0; y < std::min(A.height(), B.height()); ++y) {
    for (int x = 0; x < std::min(A.width(), B.width()); ++x) {
      const QRgb a = A.pixel(x, y);
      const QRgb b = B.pixel(x, y);
      const int most = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                 std::abs(qBlue(a) - qBlue(b))});
      ++d.Pixels;
      if (most > kChannelTolerance) ++d.Differing;
    }
  }
  return d;
}

class Print : public ExportFixture {
 protected:
  Print() {
    // As in the note's view, the diagram widget keeps the viewport's size
    // whatever the diagram's extent.
    D.OnExtentChange = [] {};
    D.resize(300, 200);
  }

  // A root "開始" with `rows` children, each the head of a chain running
  // `columns` boxes to the right.
  void LoadGrid(int rows, int columns) {
    std::string children;
    for (int r = 1; r <= rows; ++r) {
      std::string chain = R"({"caption":"行 )" + std::to_string(r) + " 列 " + std::to_string(columns) +
                          R"(","shapes":[]})";
      for (int c = columns - 1; c >= 1; --c) {
        chain = R"({"caption":"行 )" + std::to_string(r) + " 列 " + std::to_string(c) +
                R"(","shapes":[)" + chain + "]}";
      }
      children += (r > 1 ? "," : "") + chain;
    }
    D.LoadFromJSONText(R"({"rootShapes":[{"caption":"開始","shapes":[)" + children + "]}]}");
  }

  void SetUpPrinter(QPrinter& APrinter) {
    APrinter.setOutputFormat(QPrinter::PdfFormat);
    APrinter.setOutputFileName(File());
    APrinter.setPageSize(Page);
    APrinter.setPageMargins(QMarginsF(kMarginPoints, kMarginPoints, kMarginPoints, kMarginPoints),
                            QPageLayout::Point);
  }

  // Prints to File(); answers the pages printed.
  int PrintToFile(TLMPrintOptions AOptions) {
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer);
    return PrintDiagram(D, printer, AOptions);
  }

  int PrintToFile(TLMPrintLayout ALayout) {
    TLMPrintOptions options;
    options.Layout = ALayout;
    return PrintToFile(options);
  }

  QString File() const { return Path("print.pdf"); }

  // The printable area in the diagram's pixels at full size.
  QSizeF PrintableArea() {
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer);
    const QRectF points = printer.pageLayout().paintRect(QPageLayout::Point);
    return points.size() * D.logicalDpiY() / 72.0;
  }

  int PagesInFile() {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(RunTool("pdfinfo", {File()}));
    EXPECT_TRUE(m.hasMatch());
    return m.captured(1).toInt();
  }

  // The printable area of a page rendered at AZoom times the layout's
  // resolution, from its top left corner.
  QImage PrintedArea(int APage, const QSize& ASize, int AZoom = 1) {
    const QString stem = Path("page");
    const QString page = QString::number(APage);
    RunTool("pdftoppm", {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(D.logicalDpiY() * AZoom),
                         QStringLiteral("-f"), page, QStringLiteral("-l"), page, QStringLiteral("-singlefile"),
                         File(), stem});
    const QImage image(stem + QStringLiteral(".png"));
    EXPECT_FALSE(image.isNull()) << APage;
    const int margin = qRound(kMarginPoints * D.logicalDpiY() * AZoom / 72.0);
    return image.convertToFormat(QImage::Format_RGB32).copy(QRect(QPoint(margin, margin), ASize));
  }

  // The text of a page without its white space, which poppler puts
  // between Japanese characters its own way.
  QString TextOfPage(int APage) {
    const QString page = QString::number(APage);
    return RunTool("pdftotext", {QStringLiteral("-f"), page, QStringLiteral("-l"), page, File(), QStringLiteral("-")})
        .remove(QRegularExpression(QStringLiteral("\\s")));
  }

  // The PNG export of the diagram on white.
  QImage Exported() {
    ExportDiagram(D, Path("export.png"), TLMExportFormat::Png, TLMExportOptions());
    return QImage(Path("export.png")).convertToFormat(QImage::Format_RGB32);
  }

  void ExpectAlike(const QImage& APrinted, const QImage& AExported, const std::string& AWhat) {
    ASSERT_EQ(APrinted.size(), AExported.size()) << AWhat;
    const TDifference d = Compare(APrinted, AExported);
    EXPECT_LE(d.Differing, d.Pixels * kDifferingShare) << AWhat << ": " << d.Differing << " of " << d.Pixels;
  }

  QPageSize Page = QPageSize(QPageSize::A4);
};

TEST_F(Print, PagesOfEachLayoutCoverTheWholeDiagram) {
  struct Case {
    int Rows, Columns;
  };
  // A single box, a diagram four pages wide, and one about 544,600 pixels tall.
  for (const Case c : {Case{1, 1}, Case{2, 24}, Case{3890, 1}}) {
    LoadGrid(c.Rows, c.Columns);
    const QSizeF area = PrintableArea();
    const qint64 across = qint64(std::ceil(D.Extent().width() / std::floor(area.width())));
    const qint64 down = qint64(std::ceil(D.Extent().height() / std::floor(area.height())));
    const std::string what = std::to_string(c.Rows) + " x " + std::to_string(c.Columns);
    EXPECT_EQ(PrintToFile(TLMPrintLayout::FitToPage), 1) << what;
    EXPECT_EQ(PagesInFile(), 1) << what;
    EXPECT_EQ(PrintToFile(TLMPrintLayout::FullSize), across * down) << what;
    EXPECT_EQ(PagesInFile(), across * down) << what;
  }
  EXPECT_GT(D.Extent().height(), 544000);
}

// The preview counts the pages the print takes, also for a tall diagram
// whose widget is far smaller than its extent.
TEST_F(Print, PreviewCountsEveryPage) {
  LoadGrid(3890, 1);
  const QSizeF area = PrintableArea();
  QPrinter printer(QPrinter::HighResolution);
  SetUpPrinter(printer);
  QPrintPreviewWidget preview(&printer);
  TLMPrintOptions options;
  QObject::connect(&preview, &QPrintPreviewWidget::paintRequested,
                   [&](QPrinter* APrinter) { PrintDiagram(D, *APrinter, options); });
  preview.updatePreview();
  EXPECT_EQ(preview.pageCount(), 1);
  options.Layout = TLMPrintLayout::FullSize;
  preview.updatePreview();
  EXPECT_EQ(preview.pageCount(), qint64(std::ceil(D.Extent().height() / std::floor(area.height()))));
}

// Shown smaller than printed, every side of every box still shows.
TEST_F(Print, PreviewShowsEverySideOfTheBoxes) {
  LoadGrid(3, 3);
  QPrinter printer(QPrinter::HighResolution);
  SetUpPrinter(printer);
  QPrintPreviewWidget preview(&printer);
  TLMPrintOptions options;
  options.Layout = TLMPrintLayout::FullSize;
  QObject::connect(&preview, &QPrintPreviewWidget::paintRequested,
                   [&](QPrinter* APrinter) { PrintDiagram(D, *APrinter, options); });
  preview.resize(500, 700);
  preview.show();
  preview.fitInView();
  preview.updatePreview();
  const QImage shown = preview.grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The paper is the white of the picture; a diagram pixel, its share of the paper's width.
  QRect paper;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (shown.pixel(x, y) == qRgb(255, 255, 255)) paper |= QRect(x, y, 1, 1);
  const double paperPixels = printer.pageLayout().fullRect(QPageLayout::Point).width() * D.logicalDpiY() / 72.0;
  const double zoom = paper.width() / paperPixels;
  ASSERT_LT(zoom, 0.9);
  const auto at = [&](double x, double y) {
    const double margin = kMarginPoints * D.logicalDpiY() / 72.0;
    return QPointF(paper.left() + (margin + x) * zoom, paper.top() + (margin + y) * zoom);
  };
  // Some pixel within one of the line, dark enough to see.
  const auto inked = [&](QPointF p) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (qGray(shown.pixel(int(p.x()) + dx, int(p.y()) + dy)) < 200) return true;
    return false;
  };
  for (int r = 0; r < 3; ++r) {
    const TKRTScreenTransition* box = D.Roots()[0]->GetChild(r);
    for (; box; box = box->ChildCount() ? box->GetChild(0) : nullptr) {
      const QRect b = box->Shape()->BoundsRect();
      // The middle of each side, inside its line.
      const QPointF sides[] = {at(b.left() + 0.5, b.center().y()), at(b.right() + 0.5, b.center().y()),
                               at(b.center().x(), b.top() + 0.5), at(b.center().x(), b.bottom() + 0.5)};
      for (const QPointF& side : sides) EXPECT_TRUE(inked(side)) << box->Caption() << " " << side.x() << "," << side.y();
    }
  }
}

// Every page at full size is the export's piece of the diagram under it,
// left to right, then top to bottom; the captions stay text.
TEST_F(Print, FullSizePagesShowTheExportedPieces) {
  LoadGrid(9, 7);
  const QSizeF area = PrintableArea();
  const QSize tile(int(area.width()), int(area.height()));
  ASSERT_GT(D.Extent().width(), tile.width());
  ASSERT_GT(D.Extent().height(), tile.height());
  const int pages = PrintToFile(TLMPrintLayout::FullSize);
  const QImage exported = Exported();
  ASSERT_EQ(exported.size(), D.Extent());
  int page = 0;
  for (int top = 0; top < exported.height(); top += tile.height()) {
    for (int left = 0; left < exported.width(); left += tile.width()) {
      const QImage piece = exported.copy(QRect(QPoint(left, top), tile) & exported.rect());
      ++page;
      ExpectAlike(PrintedArea(page, piece.size()), piece, "page " + std::to_string(page));
    }
  }
  EXPECT_EQ(pages, page);
  EXPECT_TRUE(TextOfPage(1).contains(QStringLiteral("開始")));
  EXPECT_TRUE(TextOfPage(1).contains(QStringLiteral("行1列1")));
  EXPECT_TRUE(TextOfPage(pages).contains(QStringLiteral("行9列7")));
}

// On a page half as wide as the diagram (plus the margins), the one page
// holds the diagram at half its size: rendered at twice the resolution, it
// is the export.
TEST_F(Print, OnePageShowsTheWholeDiagramScaledDown) {
  LoadGrid(12, 8);
  // A width of whole points at half size: a multiple of eight pixels.
  D.SetPaddingRight(D.PaddingRight() + (8 - D.Extent().width() % 8) % 8);
  LoadGrid(12, 8);
  const QSize extent = D.Extent();
  ASSERT_EQ(extent.width() % 8, 0);
  const double pointsAPixel = 72.0 / D.logicalDpiY();
  Page = QPageSize(QSizeF(extent.width() * pointsAPixel / 2 + 2 * kMarginPoints,
                          std::ceil(extent.height() * pointsAPixel) + 2 * kMarginPoints),
                   QPageSize::Point, QString(), QPageSize::ExactMatch);
  ASSERT_EQ(PrintToFile(TLMPrintLayout::FitToPage), 1);
  const QImage exported = Exported();
  ExpectAlike(PrintedArea(1, exported.size(), 2), exported, "one page");
  const QString text = TextOfPage(1);
  for (const char* caption : {"開始", "行1列1", "行12列8"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(caption))) << caption;
}

// Nothing is printed at full size past the most pages a print may take;
// one page still holds it all.
TEST_F(Print, TooManyPagesAreRefusedBeforeAnyPage) {
  LoadGrid(3890, 1);
  Page = QPageSize(QSizeF(2 * kMarginPoints + 30, 2 * kMarginPoints + 30), QPageSize::Point, QString(),
                   QPageSize::ExactMatch);
  try {
    PrintToFile(TLMPrintLayout::FullSize);
    ADD_FAILURE() << "printed";
  } catch (const std::runtime_error& e) {
    const QString message = QString::fromUtf8(e.what());
    EXPECT_TRUE(message.contains(QString::number(kLMMaxPrintPages))) << e.what();
    EXPECT_TRUE(message.contains(QStringLiteral("「1 ページに収める」"))) << e.what();
  }
  EXPECT_FALSE(QFile::exists(File()));
  EXPECT_EQ(PrintToFile(TLMPrintLayout::FitToPage), 1);
  EXPECT_EQ(PagesInFile(), 1);
}

// The footer names the sheet and counts the pages; it takes room from the diagram.
TEST_F(Print, FooterNamesTheSheetAndThePage) {
  LoadGrid(9, 7);
  TLMPrintOptions options;
  options.Layout = TLMPrintLayout::FullSize;
  const int plain = PrintToFile(options);
  EXPECT_FALSE(TextOfPage(1).contains(QStringLiteral("1/%1").arg(plain)));
  options.Footer = true;
  options.SheetName = QStringLiteral("設計 Sheet1");
  const int pages = PrintToFile(options);
  EXPECT_GE(pages, plain);
  EXPECT_EQ(PagesInFile(), pages);
  for (int page = 1; page <= pages; ++page) {
    const QString text = TextOfPage(page);
    EXPECT_TRUE(text.contains(QStringLiteral("設計Sheet1"))) << page;
    EXPECT_TRUE(text.contains(QStringLiteral("%1/%2").arg(page).arg(pages))) << page << " " << text.toStdString();
  }
  // A name longer than the line is cut short, with an ellipsis, before the page number.
  options.SheetName = QStringLiteral("長い名前").repeated(100);
  ASSERT_EQ(PrintToFile(options), pages);
  const QString text = TextOfPage(1);
  EXPECT_TRUE(text.contains(QStringLiteral("長い名前長い名前")) && text.contains(QChar(0x2026))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("1/%1").arg(pages))) << text.toStdString();
}

}  // namespace
