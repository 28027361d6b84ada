// Printing to a PDF file: the whole sheet on one page, or at full size on
// as many pages as it needs.
#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>

#include "ExportFixture.h"
#include "LMDiagramPrint.h"

namespace {

class Print : public ExportFixture {
 protected:
  // Prints to a PDF file; answers the pages printed and the pages the file holds.
  std::pair<int, int> Pages(TLMPrintLayout ALayout) {
    const QString name = Path("print.pdf");
    int printed = 0;
    {
      QPrinter printer(QPrinter::HighResolution);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(name);
      printer.setPageSize(QPageSize(QPageSize::A4));
      printed = PrintDiagram(D, printer, ALayout);
    }
    QFile file(name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QString pdf = QString::fromLatin1(file.readAll());
    return {printed, int(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s\\w])"))))};
  }
};

TEST_F(Print, OnePageFitsAnyDiagram) {
  for (int boxes : {1, 300}) {
    LoadColumn(boxes);
    EXPECT_EQ(Pages(TLMPrintLayout::FitToPage), std::make_pair(1, 1)) << boxes;
  }
}

TEST_F(Print, FullSizeTakesMorePagesForALargeDiagram) {
  LoadColumn(1);
  EXPECT_EQ(Pages(TLMPrintLayout::FullSize), std::make_pair(1, 1));
  LoadColumn(300);
  const auto [printed, inFile] = Pages(TLMPrintLayout::FullSize);
  EXPECT_GT(printed, 1);
  EXPECT_EQ(inFile, printed);
}

}  // namespace
