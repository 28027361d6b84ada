#pragma once
// A device a painter draws an SVG picture on: each line, shape and text goes
// to the output as it is painted (see TLMSvgPaintEngine), so the memory
// taken does not grow with the picture. One painter paints it once.

#include <QPaintDevice>
#include <QSize>
#include <memory>

#include "LMSvgWriter.h"

class TLMSvgPaintEngine;

class TLMSvgPaintDevice : public QPaintDevice {
 public:
  // A picture of ASize user units, the device's pixels, at ADpi of them an inch.
  TLMSvgPaintDevice(QIODevice& AOut, QSize ASize, int ADpi);
  ~TLMSvgPaintDevice() override;

  QPaintEngine* paintEngine() const override;
  // Writes what is left after the painter has ended; throws when a write failed.
  void Finish() { FWriter.Finish(); }

 protected:
  int metric(PaintDeviceMetric AMetric) const override;

 private:
  QSize FSize;
  int FDpi;
  TLMSvgWriter FWriter;
  std::unique_ptr<TLMSvgPaintEngine> FEngine;
};
