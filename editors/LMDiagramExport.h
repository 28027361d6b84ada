#pragma once
// Writes the whole diagram to a file as a picture: PNG, JPEG and BMP painted
// in strips of bounded memory, at any scale, PDF and SVG as vector pages.
// Every format is written through a temporary file that replaces the target
// only when complete, so a failure never leaves a half-written file behind.

#include <QColor>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <optional>
#include <stdexcept>

class QPainter;
class TKRTBoxFlowDiagram;

enum class TLMExportFormat { Png, Jpeg, Bmp, Pdf, Svg };

// An export that cannot be done; the text names the file and the reason.
class ELMExportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TLMExportOptions {
  // Only PNG, PDF and SVG can leave the background transparent; JPEG and
  // BMP are always filled with Background.
  bool Transparent = false;
  QColor Background = Qt::white;
  // The most memory one strip of a PNG, JPEG or BMP may take.
  qint64 StripBytes = qint64(8) << 20;
  // PNG, JPEG and BMP are drawn at this many times the diagram's size, lines
  // and text at that resolution; PDF and SVG are vector pages at any zoom.
  double Scale = 1;
};

// The scales a picture may be drawn at.
constexpr double kLMMinExportScale = 0.1;
constexpr double kLMMaxExportScale = 4;

// The largest side a JPEG can hold.
constexpr int kLMJpegMaxSide = 65500;

// The most pixels a PNG may have: about a minute's work for a diagram dense
// with boxes and text on a small machine (the figures are in the README).
constexpr qint64 kLMPngMaxPixels = qint64(16000) * 1000 * 1000;

// The resolution the diagram was laid out at: vector pages draw one of its
// pixels as one dot at it, so that text keeps its size against the boxes.
int DiagramLayoutDpi(const TKRTBoxFlowDiagram& ADiagram);

// Paints an area of the diagram (in its pixels) at AScale device pixels a
// diagram pixel, the area's top left corner at the painter's origin, and
// nothing outside it. What PDF pages and printed pages show; fonts keep
// their size against the boxes on a device of any resolution.
void PaintDiagramArea(TKRTBoxFlowDiagram& ADiagram, QPainter& APainter, const QRect& AArea, double AScale);

// The format that a file name's extension names (letter case ignored).
std::optional<TLMExportFormat> ExportFormatOfFileName(const QString& AFileName);

// The size in pixels of a picture of the diagram at AScale: each side scaled
// and rounded up so that nothing drawn is cut off.
QSizeF ExportPictureSize(const TKRTBoxFlowDiagram& ADiagram, double AScale);

// Writes every box and line of the diagram at its full size (times the
// options' scale), without focus frames; the selection shows in the view
// again afterwards. An existing target that is not a regular file and a
// picture beyond its format's limits are refused before any work.
void ExportDiagram(TKRTBoxFlowDiagram& ADiagram, const QString& AFileName,
                   TLMExportFormat AFormat, const TLMExportOptions& AOptions);
