#include "LMDiagramPrint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "KRTBoxFlowDiagram.h"
#include "KRTFont.h"
#include "LMDiagramExport.h"

namespace {

std::runtime_error Failure(const QString& AReason) { return std::runtime_error(AReason.toStdString()); }

// Where the diagram goes on the pages: one page holds the whole, scaled,
// or each page a piece of it at full size.
struct TPrintPlan {
  // Printer pixels a diagram pixel.
  double Scale = 1;
  // The diagram's pixels a page shows.
  QSize Piece;
  qint64 Across = 1;
  qint64 Down = 1;
  qint64 Pages() const { return Across * Down; }
};

qint64 PiecesOver(int AExtent, int APiece) { return std::max<qint64>(1, (qint64(AExtent) + APiece - 1) / APiece); }

// The diagram's extent, not its widget's size: the note's view keeps the
// widget no larger than its viewport.
TPrintPlan Plan(const TKRTBoxFlowDiagram& ADiagram, const QPrinter& APrinter, TLMPrintLayout ALayout,
                double AFooterHeight) {
  const QSize extent = ADiagram.Extent().expandedTo(QSize(1, 1));
  const QRectF page = APrinter.pageRect(QPrinter::DevicePixel);
  const double width = page.width();
  const double height = page.height() - AFooterHeight;
  const double full = double(APrinter.resolution()) / DiagramLayoutDpi(ADiagram);
  TPrintPlan plan;
  if (ALayout == TLMPrintLayout::FitToPage) {
    plan.Scale = std::max(0.0, std::min({full, width / extent.width(), height / extent.height()}));
    plan.Piece = extent;
    return plan;
  }
  plan.Scale = full;
  // Whole pixels a page: pieces meet without a pixel drawn twice or lost.
  plan.Piece = QSize(std::max(1, int(width / full)), std::max(1, int(height / full)));
  plan.Across = PiecesOver(extent.width(), plan.Piece.width());
  plan.Down = PiecesOver(extent.height(), plan.Piece.height());
  return plan;
}

QRect PieceOfPage(const TKRTBoxFlowDiagram& ADiagram, const TPrintPlan& APlan, qint64 APage) {
  const QPoint topLeft(int(APage % APlan.Across) * APlan.Piece.width(),
                       int(APage / APlan.Across) * APlan.Piece.height());
  return QRect(topLeft, APlan.Piece) & QRect(QPoint(0, 0), ADiagram.Extent());
}

// In the diagram's face at nine points, whatever size its boxes take.
QFont FooterFont(const TKRTBoxFlowDiagram& ADiagram) {
  TKRTFont font;
  font.Name = ADiagram.Font().Name;
  font.Size = 9;
  return font.ToQFont();
}

// The sheet's name at the left, cut short before it reaches "n / N" at the
// right of the page's last line.
void PaintFooter(QPainter& APainter, QPrinter& APrinter, const QFont& AFont, const QString& ASheetName,
                 qint64 APage, qint64 APages) {
  const QRectF page = APrinter.pageRect(QPrinter::DevicePixel);
  const QRectF line(0, 0, page.width(), page.height());
  const QString number = QStringLiteral("%1 / %2").arg(APage + 1).arg(APages);
  const QFontMetricsF metrics(AFont, &APrinter);
  const double room = line.width() - metrics.horizontalAdvance(number) - 2 * metrics.height();
  APainter.save();
  APainter.setFont(AFont);
  APainter.setPen(Qt::black);
  APainter.drawText(line, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                    metrics.elidedText(ASheetName, Qt::ElideRight, std::max(0.0, room)));
  APainter.drawText(line, Qt::AlignRight | Qt::AlignBottom, number);
  APainter.restore();
}

}  // namespace

int PrintDiagram(TKRTBoxFlowDiagram& ADiagram, QPrinter& APrinter, const TLMPrintOptions& AOptions) {
  // Every font stays built for all the pages, as in an export.
  const TKRTFontPass fonts;
  const QFont footerFont = FooterFont(ADiagram);
  // A line and half a line of space above it, at the printer's resolution.
  const double footerHeight = AOptions.Footer ? QFontMetricsF(footerFont, &APrinter).height() * 1.5 : 0;
  const TPrintPlan plan = Plan(ADiagram, APrinter, AOptions.Layout, footerHeight);
  if (plan.Pages() > kLMMaxPrintPages) {
    throw Failure(QStringLiteral("実寸では %1 ページになり、一度に印刷できる %2 ページを超えます。"
                                 "「1 ページに収める」で印刷してください。")
                      .arg(plan.Pages())
                      .arg(kLMMaxPrintPages));
  }
  QPainter painter(&APrinter);
  if (!painter.isActive()) throw Failure(QStringLiteral("印刷を始められません。プリンターの設定を確かめてください。"));
  // The preview shows the pages at any zoom: smoothed, no line is lost.
  painter.setRenderHint(QPainter::Antialiasing);
  for (qint64 page = 0; page < plan.Pages(); ++page) {
    if (page > 0 && !APrinter.newPage()) {
      throw Failure(QStringLiteral("%1 ページ目を始められません。プリンターの設定を確かめてください。").arg(page + 1));
    }
    PaintDiagramArea(ADiagram, painter, PieceOfPage(ADiagram, plan, page), plan.Scale);
    if (AOptions.Footer) PaintFooter(painter, APrinter, footerFont, AOptions.SheetName, page, plan.Pages());
  }
  if (!painter.end()) throw Failure(QStringLiteral("印刷を終えられません。プリンターの設定を確かめてください。"));
  return int(plan.Pages());
}
