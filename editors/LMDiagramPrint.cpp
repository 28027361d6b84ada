#include "LMDiagramPrint.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <stdexcept>

#include "KRTBoxFlowDiagram.h"

int PrintDiagram(TKRTBoxFlowDiagram& ADiagram, QPrinter& APrinter, TLMPrintLayout ALayout) {
  QPainter painter(&APrinter);
  if (!painter.isActive()) throw std::runtime_error("印刷を始められません。プリンターの設定を確かめてください。");
  const QRect all(QPoint(0, 0), ADiagram.size());
  const QRectF page = APrinter.pageRect(QPrinter::DevicePixel);
  // The diagram's pixels at the resolution it was laid out at.
  const double full = double(APrinter.resolution()) / ADiagram.logicalDpiY();
  if (ALayout == TLMPrintLayout::FitToPage) {
    const double scale = std::min({full, page.width() / std::max(1, all.width()),
                                   page.height() / std::max(1, all.height())});
    painter.scale(scale, scale);
    ADiagram.PaintArea(painter, all);
    return 1;
  }
  // Page-sized pieces of the diagram, in its own pixels.
  const int across = std::max(1, int(page.width() / full));
  const int down = std::max(1, int(page.height() / full));
  int pages = 0;
  for (int top = 0; top < std::max(1, all.height()); top += down) {
    for (int left = 0; left < std::max(1, all.width()); left += across) {
      if (pages++ > 0) APrinter.newPage();
      painter.save();
      painter.scale(full, full);
      painter.translate(-left, -top);
      const QRect piece(left, top, across, down);
      painter.setClipRect(piece);
      ADiagram.PaintArea(painter, piece);
      painter.restore();
    }
  }
  return pages;
}
