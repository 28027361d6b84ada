/*
 * Ties the painter to the SVG output: the painter asks paintEngine for the engine and metric for
 * the picture's size, and what it paints goes through the engine into the writer.
 */
#include "LMSvgPaintDevice.h"

#include <cmath>

#include "LMSvgPaintEngine.h"

// The engine keeps a reference to the writer, so FWriter is declared, and thus built, before
// FEngine.
TLMSvgPaintDevice::TLMSvgPaintDevice(QIODevice& AOut, QSize ASize, int ADpi)
    : FSize(ASize), FDpi(ADpi), FWriter(AOut), FEngine(std::make_unique<TLMSvgPaintEngine>(FWriter)) {}

TLMSvgPaintDevice::~TLMSvgPaintDevice() = default;

QPaintEngine* TLMSvgPaintDevice::paintEngine() const { return FEngine.get(); }

int TLMSvgPaintDevice::metric(PaintDeviceMetric AMetric) const {
  switch (AMetric) {
    case PdmWidth: return FSize.width();
    case PdmHeight: return FSize.height();
    // 960 units at 96 an inch make 254 mm.
    case PdmWidthMM: return int(std::lround(FSize.width() * 25.4 / FDpi));
    case PdmHeightMM: return int(std::lround(FSize.height() * 25.4 / FDpi));
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return FDpi;
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    default: return QPaintDevice::metric(AMetric);
  }
}
