#pragma once
// Writes the whole diagram to a file as a picture: PNG and BMP painted in
// strips of bounded memory, JPEG in one image, PDF and SVG as vector pages.
// Every format is written through a temporary file that replaces the target
// only when complete, so a failure never leaves a half-written file behind.

#include <QColor>
#include <QString>
#include <optional>
#include <stdexcept>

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
  // The most memory one strip of a PNG or BMP may take.
  qint64 StripBytes = qint64(8) << 20;
};

// The largest side a JPEG can hold.
constexpr int kLMJpegMaxSide = 65500;

// The format that a file name's extension names (letter case ignored).
std::optional<TLMExportFormat> ExportFormatOfFileName(const QString& AFileName);

// Writes every box and line of the diagram at its full size, without focus
// frames; the selection shows in the view again afterwards.
void ExportDiagram(TKRTBoxFlowDiagram& ADiagram, const QString& AFileName,
                   TLMExportFormat AFormat, const TLMExportOptions& AOptions);
