#include "LMDiagramExport.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <new>

#include "KRTBoxFlowDiagram.h"
#include "KRTFiles.h"
#include "KRTFont.h"
#include "LMRasterExport.h"
#include "LMSvgPaintDevice.h"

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

// Paints the whole diagram on a vector device whose unit is the diagram's pixel.
void PaintVector(TKRTBoxFlowDiagram& d, QPaintDevice& device, const TLMExportOptions& options) {
  QPainter painter(&device);
  if (!painter.isActive()) throw Failure(QStringLiteral("描画を始められません"));
  const QRect all(QPoint(0, 0), d.Extent());
  if (!options.Transparent) painter.fillRect(all, options.Background);
  PaintDiagramArea(d, painter, all, 1);
}

void WritePdf(TKRTBoxFlowDiagram& d, QIODevice& out, const TLMExportOptions& options) {
  const int dpi = DiagramLayoutDpi(d);
  QPdfWriter pdf(&out);
  pdf.setCreator(QStringLiteral("Lumora"));
  pdf.setResolution(dpi);
  const QSizeF points(d.Extent().width() * 72.0 / dpi, d.Extent().height() * 72.0 / dpi);
  pdf.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                QPageLayout::Portrait, QMarginsF()));
  PaintVector(d, pdf, options);
}

// Written as it is painted: the picture's text is never held whole.
void WriteSvg(TKRTBoxFlowDiagram& d, QIODevice& out, const TLMExportOptions& options) {
  TLMSvgPaintDevice svg(out, d.Extent(), DiagramLayoutDpi(d));
  PaintVector(d, svg, options);
  svg.Finish();
}

QString SizeText(const QSizeF& APicture) {
  return QStringLiteral("%1 × %2 ピクセル").arg(qint64(APicture.width())).arg(qint64(APicture.height()));
}

// How to get a picture that can be written: a scale at which it would fit
// (AFits, when the smallest scale is not too large) or one of AOthers.
QString SmallerPicture(double AFits, const QString& AOthers) {
  const double fits = std::floor(AFits * 100) / 100;
  if (fits < kLMMinExportScale) return QStringLiteral("%1 で書き出してください").arg(AOthers);
  return QStringLiteral("倍率 (--scale) を %1 以下にするか、%2 で書き出してください").arg(fits).arg(AOthers);
}

// Refuses, before any work, a picture its format cannot hold or that would
// take far too long.
void CheckSize(const TKRTBoxFlowDiagram& ADiagram, TLMExportFormat format, double scale) {
  if (!(scale >= kLMMinExportScale && scale <= kLMMaxExportScale)) {
    throw Failure(QStringLiteral("倍率は %1 から %2 までです (%3)")
                      .arg(kLMMinExportScale).arg(kLMMaxExportScale).arg(scale));
  }
  const QSize d = ADiagram.Extent();
  if (d.width() <= 0 || d.height() <= 0) throw Failure(QStringLiteral("図の大きさが 0 です"));
  const QSizeF p = ExportPictureSize(ADiagram, scale);
  const double pixels = p.width() * p.height();
  const QString others = QStringLiteral("PNG、PDF か SVG");
  if (format == TLMExportFormat::Jpeg && (p.width() > kLMJpegMaxSide || p.height() > kLMJpegMaxSide)) {
    throw Failure(QStringLiteral("JPEG は一辺 %1 ピクセルまでですが、この図は %2です。")
                      .arg(kLMJpegMaxSide)
                      .arg(SizeText(p)) +
                  SmallerPicture(scale * kLMJpegMaxSide / std::max(p.width(), p.height()), others));
  }
  if (format == TLMExportFormat::Png && pixels > double(kLMPngMaxPixels)) {
    throw Failure(QStringLiteral("PNG は %1 ピクセルまでですが、この図は %2です。")
                      .arg(QLocale::c().toString(kLMPngMaxPixels))
                      .arg(SizeText(p)) +
                  SmallerPicture(scale * std::sqrt(double(kLMPngMaxPixels) / pixels),
                                 QStringLiteral("PDF か SVG")));
  }
  // A bitmap's file size field has 32 bits: the headers and rows of three
  // bytes a pixel, padded to four.
  constexpr double kBmpMaxBytes = 0xFFFFFFFFu;
  const double bmpBytes = 14 + 40 + std::ceil(p.width() * 3 / 4) * 4 * p.height();
  if (format == TLMExportFormat::Bmp && bmpBytes > kBmpMaxBytes) {
    throw Failure(QStringLiteral("BMP ファイルにするには図 (%1) が大きすぎます (4 GB を超えます)。")
                      .arg(SizeText(p)) +
                  SmallerPicture(scale * std::sqrt(kBmpMaxBytes / bmpBytes), others));
  }
}

using TFormatWriter = void (*)(TKRTBoxFlowDiagram&, QIODevice&, const TLMExportOptions&);

// The PDF encoder does not check that the file took every byte (a full disk
// would pass unnoticed), so it writes into memory and the whole is written checked.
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
    case TLMExportFormat::Jpeg: return WriteJpeg(d, out, options);
    case TLMExportFormat::Bmp: return WriteBmp(d, out, options);
    case TLMExportFormat::Pdf: return WriteThroughMemory(WritePdf, d, out, options);
    case TLMExportFormat::Svg: return WriteSvg(d, out, options);
  }
}

void Export(TKRTBoxFlowDiagram& d, const QString& fileName, TLMExportFormat format,
            const TLMExportOptions& options) {
  // A device or a pipe would be replaced by the finished file, or never end.
  KRTCheckWriteTarget(fileName);
  CheckSize(d, format, options.Scale);
  // Boxes in more fonts than the font cache holds would evict, a strip or a
  // pass later, each font just before it is wanted again.
  const TKRTFontPass fonts;
  // Only a complete picture replaces the file; on failure the temporary goes.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) throw Failure(file.errorString());
  WriteFormat(d, file, format, options);
  // The commit's own last flush does not report a write the disk took only in
  // part, so the rest is flushed and checked here.
  if (!file.flush() || !file.commit()) throw Failure(file.errorString());
}

}  // namespace

int DiagramLayoutDpi(const TKRTBoxFlowDiagram& ADiagram) { return ADiagram.logicalDpiY(); }

void PaintDiagramArea(TKRTBoxFlowDiagram& ADiagram, QPainter& APainter, const QRect& AArea, double AScale) {
  APainter.save();
  APainter.scale(AScale, AScale);
  APainter.translate(-AArea.topLeft());
  APainter.setClipRect(AArea, Qt::IntersectClip);
  ADiagram.PaintArea(APainter, AArea);
  APainter.restore();
}

QSizeF ExportPictureSize(const TKRTBoxFlowDiagram& ADiagram, double AScale) {
  // A hair under a whole pixel is rounding, not a pixel more.
  const auto side = [AScale](int extent) { return std::max(1.0, std::ceil(extent * AScale - 1e-6)); };
  return QSizeF(side(ADiagram.Extent().width()), side(ADiagram.Extent().height()));
}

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
