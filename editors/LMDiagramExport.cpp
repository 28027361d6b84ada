#include "LMDiagramExport.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <new>

#include "KRTBoxFlowDiagram.h"
#include "LMRasterExport.h"

std::optional<TLMExportFormat> ExportFormatOfFileName(const QString& AFileName) {
  const QString ext = QFileInfo(AFileName).suffix().toLower();
  if (ext == QLatin1String("png")) return TLMExportFormat::Png;
  if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) return TLMExportFormat::Jpeg;
  if (ext == QLatin1String("bmp")) return TLMExportFormat::Bmp;
  if (ext == QLatin1String("pdf")) return TLMExportFormat::Pdf;
  if (ext == QLatin1String("svg")) return TLMExportFormat::Svg;
  return std::nullopt;
}

namespace {

std::runtime_error Failure(const QString& reason) {
  return std::runtime_error(reason.toStdString());
}

void WriteJpeg(TKRTBoxFlowDiagram& d, QIODevice& out, const TLMExportOptions& options) {
  QImage image(d.Extent(), QImage::Format_RGB32);
  if (image.isNull()) throw std::bad_alloc();
  image.fill(options.Background);
  d.PaintToBitmap(&image);
  QImageWriter writer(&out, "jpeg");
  if (!writer.write(image)) throw Failure(writer.errorString());
}

// Paints the whole diagram on a vector device whose unit is the diagram's pixel.
void PaintVector(TKRTBoxFlowDiagram& d, QPaintDevice& device, const TLMExportOptions& options) {
  QPainter painter(&device);
  if (!painter.isActive()) throw Failure(QStringLiteral("描画を始められません"));
  const QRect all(QPoint(0, 0), d.Extent());
  if (!options.Transparent) painter.fillRect(all, options.Background);
  d.PaintArea(painter, all);
}

// Vector pages use the resolution the diagram was laid out at, so that text
// keeps its size against the boxes.
int LayoutDpi(const TKRTBoxFlowDiagram& d) { return d.logicalDpiY(); }

void WritePdf(TKRTBoxFlowDiagram& d, QIODevice& out, const TLMExportOptions& options) {
  const int dpi = LayoutDpi(d);
  QPdfWriter pdf(&out);
  pdf.setCreator(QStringLiteral("Lumora"));
  pdf.setResolution(dpi);
  const QSizeF points(d.Extent().width() * 72.0 / dpi, d.Extent().height() * 72.0 / dpi);
  pdf.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                QPageLayout::Portrait, QMarginsF()));
  PaintVector(d, pdf, options);
}

void WriteSvg(TKRTBoxFlowDiagram& d, QIODevice& out, const TLMExportOptions& options) {
  QSvgGenerator svg;
  svg.setOutputDevice(&out);
  svg.setResolution(LayoutDpi(d));
  svg.setSize(d.Extent());
  svg.setViewBox(QRect(QPoint(0, 0), d.Extent()));
  PaintVector(d, svg, options);
}

void CheckSize(const TKRTBoxFlowDiagram& ADiagram, TLMExportFormat format) {
  const QSize d = ADiagram.Extent();
  if (d.width() <= 0 || d.height() <= 0) throw Failure(QStringLiteral("図の大きさが 0 です"));
  if (format == TLMExportFormat::Jpeg &&
      (d.width() > kLMJpegMaxSide || d.height() > kLMJpegMaxSide)) {
    throw Failure(QStringLiteral("JPEG は一辺 %1 ピクセルまでですが、図は %2 × %3 ピクセルあります。"
                                 "PNG か PDF で書き出してください")
                      .arg(kLMJpegMaxSide)
                      .arg(d.width())
                      .arg(d.height()));
  }
}

using TFormatWriter = void (*)(TKRTBoxFlowDiagram&, QIODevice&, const TLMExportOptions&);

// These encoders do not check that the file took every byte (a full disk would
// pass unnoticed), so they write into memory and the whole is written checked.
void WriteThroughMemory(TFormatWriter write, TKRTBoxFlowDiagram& d, QIODevice& out,
                        const TLMExportOptions& options) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  write(d, buffer, options);
  LMWriteAll(out, buffer.data().constData(), buffer.data().size());
}

void WriteFormat(TKRTBoxFlowDiagram& d, QIODevice& out, TLMExportFormat format,
                 const TLMExportOptions& options) {
  switch (format) {
    case TLMExportFormat::Png: return WritePng(d, out, options);
    case TLMExportFormat::Jpeg: return WriteThroughMemory(WriteJpeg, d, out, options);
    case TLMExportFormat::Bmp: return WriteBmp(d, out, options);
    case TLMExportFormat::Pdf: return WriteThroughMemory(WritePdf, d, out, options);
    case TLMExportFormat::Svg: return WriteThroughMemory(WriteSvg, d, out, options);
  }
}

void Export(TKRTBoxFlowDiagram& d, const QString& fileName, TLMExportFormat format,
            const TLMExportOptions& options) {
  CheckSize(d, format);
  // Only a complete picture replaces the file; on failure the temporary goes.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) throw Failure(file.errorString());
  WriteFormat(d, file, format, options);
  // The commit's own last flush does not report a write the disk took only in
  // part, so the rest is flushed and checked here.
  if (!file.flush() || !file.commit()) throw Failure(file.errorString());
}

}  // namespace

void ExportDiagram(TKRTBoxFlowDiagram& ADiagram, const QString& AFileName,
                   TLMExportFormat AFormat, const TLMExportOptions& AOptions) {
  const auto fail = [&](const QString& reason) {
    return ELMExportError(
        QStringLiteral("\"%1\" に書き出せません: %2").arg(AFileName, reason).toStdString());
  };
  try {
    Export(ADiagram, AFileName, AFormat, AOptions);
  } catch (const std::bad_alloc&) {
    throw fail(QStringLiteral("メモリが足りません"));
  } catch (const std::exception& e) {
    throw fail(QString::fromStdString(e.what()));
  }
}
