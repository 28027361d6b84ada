#pragma once
// PNG, JPEG and BMP pictures of a whole diagram, painted a strip of rows at a
// time so that memory stays bounded whatever the diagram's size.

#include <QIODevice>
#include <QImage>

#include "LMDiagramExport.h"

class TKRTBoxFlowDiagram;

// Paints horizontal strips of the diagram, each on its background, into one
// image that it reuses.
class TLMStripPainter {
 public:
  // With AAlpha the strips start transparent (premultiplied alpha),
  // otherwise filled with the options' background. The picture is the
  // diagram at the options' scale, which the export has checked.
  TLMStripPainter(TKRTBoxFlowDiagram& ADiagram, const TLMExportOptions& AOptions, bool AAlpha);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // How many rows one strip holds.
  int StripRows() const { return FStrip.height(); }
  // Paints the picture's rows ATop to ATop + ARows - 1 into the strip's first rows.
  const QImage& Paint(int ATop, int ARows);

 private:
  TKRTBoxFlowDiagram& FDiagram;
  QColor FFill;
  double FScale;
  int FWidth;
  int FHeight;
  QImage FStrip;
};

// Writes all the bytes or fails with the device's reason.
void LMWriteAll(QIODevice& AOut, const char* AData, qint64 ASize);

void WritePng(TKRTBoxFlowDiagram& ADiagram, QIODevice& AOut, const TLMExportOptions& AOptions);
// Always filled, at the encoder's default quality.
void WriteJpeg(TKRTBoxFlowDiagram& ADiagram, QIODevice& AOut, const TLMExportOptions& AOptions);
// 24 bits a pixel, always filled.
void WriteBmp(TKRTBoxFlowDiagram& ADiagram, QIODevice& AOut, const TLMExportOptions& AOptions);
