#pragma once
// Turns painting into SVG elements written at once: a path, polygon, line,
// rectangle, text or picture per call, each with its own pen, fill and
// transform, and a group per clip. It keeps only the painter's current
// state (pen, brush, transform, the clip of the open group) and a font
// list per font the picture names, never the picture itself. Brushes
// other than solid ones, perspective and painter opacity are left to the
// painter, which draws them as pictures.

#include <QBrush>
#include <QHash>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

class TLMSvgWriter;

class TLMSvgPaintEngine : public QPaintEngine {
 public:
  explicit TLMSvgPaintEngine(TLMSvgWriter& AWriter);

  bool begin(QPaintDevice* ADevice) override;
  bool end() override;
  void updateState(const QPaintEngineState& AState) override;
  void drawPath(const QPainterPath& APath) override;
  void drawPolygon(const QPointF* APoints, int ACount, PolygonDrawMode AMode) override;
  void drawLines(const QLineF* ALines, int ACount) override;
  void drawRects(const QRectF* ARects, int ACount) override;
  void drawTextItem(const QPointF& APoint, const QTextItem& AItem) override;
  void drawPixmap(const QRectF& ARect, const QPixmap& APixmap, const QRectF& ASource) override;
  void drawImage(const QRectF& ARect, const QImage& AImage, const QRectF& ASource,
                 Qt::ImageConversionFlags AFlags) override;
  Type type() const override { return QPaintEngine::User; }

 private:
  // Opens the group of the painter's clip if it changed; false once writing failed.
  bool Ready();
  void Point(const QPointF& APoint);
  void Points(const QPointF* APoints, int ACount);
  // The x, y, width and height attributes of a rectangle or picture.
  void Place(const QRectF& ARect);
  void PathData(const QPainterPath& APath);
  // The pen's stroke attributes, the brush's fill when AFilled (else none),
  // and the transform.
  void Paint(bool AFilled);
  void Stroke();
  void Opacity(const char* AName, int AAlpha);
  void Transform();
  void Font(const QFont& AFont);
  // The font-family attribute's text for a family, made once.
  const QByteArray& Families(const QString& AFamily);

  TLMSvgWriter& FWriter;
  QPen FPen;
  QBrush FBrush;
  QTransform FTransform;
  double FDpi = 96;
  bool FBegun = false;
  bool FClipChanged = false;
  bool FInClip = false;
  QPainterPath FClip;  // of the open group, in the device's units
  qint64 FClips = 0;
  QHash<QString, QByteArray> FFamilies;
};
