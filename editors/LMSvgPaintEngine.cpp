/*
 * Writes painter calls as SVG text. After begin has opened the document, updateState notes pen,
 * brush and transform as the painter changes them, and a draw call puts them on the element it
 * writes. A changed clip is merely flagged there; Ready, which the drawing calls go through before
 * they write, turns it into a clip group. end closes what is open, but the tail of the text stays
 * in the writer until the writer's Finish is called.
 */
#include "LMSvgPaintEngine.h"

#include <QBuffer>
#include <QByteArrayList>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>

#include "LMSvgFonts.h"
#include "LMSvgWriter.h"

namespace {

// A claimed feature is a promise to the painter. With PrimitiveTransform and PixmapTransform it
// hands over coordinates as they were before the transform, so the elements must carry the matrix
// themselves; see Transform.
constexpr QPaintEngine::PaintEngineFeatures kFeatures =
    QPaintEngine::PrimitiveTransform | QPaintEngine::PixmapTransform | QPaintEngine::AlphaBlend |
    QPaintEngine::PainterPaths | QPaintEngine::Antialiasing | QPaintEngine::PaintOutsidePaintEvent;

}  // namespace

TLMSvgPaintEngine::TLMSvgPaintEngine(TLMSvgWriter& AWriter) : QPaintEngine(kFeatures), FWriter(AWriter) {}

bool TLMSvgPaintEngine::begin(QPaintDevice* ADevice) {
  // A second painter would start a second document in the same file.
  if (FBegun) return false;
  // end does not reset this, so one engine writes one document even when painters follow one
  // another.
  FBegun = true;
  FDpi = ADevice->logicalDpiY() > 0 ? ADevice->logicalDpiY() : 96;
  const double w = ADevice->width();
  const double h = ADevice->height();
  FWriter.Raw("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<svg width=\"");
  // The size is given in millimetres and the viewBox in device pixels, so coordinates go out
  // unconverted: 960 pixels at 96 dpi give a width of 254mm and a viewBox 960 wide.
  FWriter.Number(w * 25.4 / FDpi);
  FWriter.Raw("mm\" height=\"");
  FWriter.Number(h * 25.4 / FDpi);
  FWriter.Raw("mm\" viewBox=\"0 0 ");
  FWriter.Number(w);
  FWriter.Raw(" ");
  FWriter.Number(h);
  FWriter.Raw("\" version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" "
              "xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n");
  return true;
}

bool TLMSvgPaintEngine::end() {
  // The clip group lies inside the svg element and has to be closed first.
  if (FInClip) FWriter.Raw("</g>\n");
  FInClip = false;
  FWriter.Raw("</svg>\n");
  return true;
}

void TLMSvgPaintEngine::updateState(const QPaintEngineState& AState) {
  const DirtyFlags dirty = AState.state();
  if (dirty & DirtyPen) FPen = AState.pen();
  if (dirty & DirtyBrush) FBrush = AState.brush();
  if (dirty & DirtyTransform) FTransform = AState.transform();
  // Just noted here. Several clip changes between two drawings then cost one group, and a change
  // after the last drawing costs none.
  if (dirty & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled)) FClipChanged = true;
}

bool TLMSvgPaintEngine::Ready() {
  if (FWriter.Failed()) return false;
  if (!FClipChanged) return true;
  FClipChanged = false;
  // The painter keeps the clip in its own terms; in the device's it holds
  // under every later transform.
  const bool clipped = painter()->hasClipping();
  const QPainterPath clip =
      clipped ? painter()->combinedTransform().map(painter()->clipPath()) : QPainterPath();
  // The same clip set again, perhaps under another transform, keeps the open group, since both
  // paths are in device units.
  if (clipped == FInClip && (!clipped || clip == FClip)) return true;
  // Clip groups follow one another and never nest: an outer group would go on cutting what is
  // drawn under the new clip.
  if (FInClip) FWriter.Raw("</g>\n");
  FInClip = clipped;
  FClip = clip;
  if (!clipped) return true;
  // Ids in a document must be unique, so the count runs on: c1, c2 and so forth. The definition
  // and the group below use the same number.
  ++FClips;
  // In a definition: a viewer that does not know clip paths must not draw it.
  FWriter.Raw("<defs><clipPath id=\"c");
  FWriter.Number(double(FClips));
  FWriter.Raw("\"><path d=\"");
  PathData(clip);
  FWriter.Raw(clip.fillRule() == Qt::OddEvenFill ? "\" clip-rule=\"evenodd\"/></clipPath></defs>\n"
                                                  : "\"/></clipPath></defs>\n");
  // The group carries no transform, which keeps the clip in device units; the elements inside
  // bring their own.
  FWriter.Raw("<g clip-path=\"url(#c");
  FWriter.Number(double(FClips));
  FWriter.Raw(")\">\n");
  return !FWriter.Failed();
}

void TLMSvgPaintEngine::Point(const QPointF& APoint) {
  FWriter.Number(APoint.x());
  FWriter.Raw(",");
  FWriter.Number(APoint.y());
}

void TLMSvgPaintEngine::Points(const QPointF* APoints, int ACount) {
  for (int i = 0; i < ACount; ++i) {
    if (i > 0) FWriter.Raw(" ");
    Point(APoints[i]);
  }
}

void TLMSvgPaintEngine::Place(const QRectF& ARect) {
  FWriter.Raw(" x=\"");
  FWriter.Number(ARect.x());
  FWriter.Raw("\" y=\"");
  FWriter.Number(ARect.y());
  FWriter.Raw("\" width=\"");
  FWriter.Number(ARect.width());
  FWriter.Raw("\" height=\"");
  FWriter.Number(ARect.height());
  FWriter.Raw("\"");
}

// A curve arrives as three elements: a CurveToElement with the first control point, then two
// CurveToDataElements with the second control point and the end. Together they read like "C1,2 3,4
// 5,6", so the data elements need just a blank before them.
void TLMSvgPaintEngine::PathData(const QPainterPath& APath) {
  for (int i = 0; i < APath.elementCount(); ++i) {
    const QPainterPath::Element& e = APath.elementAt(i);
    switch (e.type) {
      case QPainterPath::MoveToElement: FWriter.Raw(i > 0 ? " M" : "M"); break;
      case QPainterPath::LineToElement: FWriter.Raw(" L"); break;
      case QPainterPath::CurveToElement: FWriter.Raw(" C"); break;
      case QPainterPath::CurveToDataElement: FWriter.Raw(" "); break;
    }
    Point(e);
  }
}

// AName is the whole start of the attribute, from the leading blank to the opening quote. Full
// opacity is the SVG default and is left out; an alpha of 128 is written as 0.502.
void TLMSvgPaintEngine::Opacity(const char* AName, int AAlpha) {
  if (AAlpha == 255) return;
  FWriter.Raw(AName);
  FWriter.Number(AAlpha / 255.0);
  FWriter.Raw("\"");
}

void TLMSvgPaintEngine::Stroke() {
  // Without a stroke attribute SVG draws no outline.
  if (FPen.style() == Qt::NoPen) return;
  const QColor color = FPen.color();
  FWriter.Raw(" stroke=\"");
  FWriter.Color(color.rgb());
  FWriter.Raw("\"");
  Opacity(" stroke-opacity=\"", color.alpha());
  // A width of 0 is one device pixel at any scale.
  const double width = FPen.widthF() > 0 ? FPen.widthF() : 1;
  // SVG's own default width is 1.
  if (width != 1) {
    FWriter.Raw(" stroke-width=\"");
    FWriter.Number(width);
    FWriter.Raw("\"");
  }
  // A cosmetic pen keeps its width under any transform, whereas SVG would scale the stroke by the
  // element's matrix.
  if (FPen.isCosmetic()) FWriter.Raw(" vector-effect=\"non-scaling-stroke\"");
  switch (FPen.capStyle()) {
    case Qt::SquareCap: FWriter.Raw(" stroke-linecap=\"square\""); break;
    case Qt::RoundCap: FWriter.Raw(" stroke-linecap=\"round\""); break;
    // Flat caps are SVG's default, "butt".
    default: break;
  }
  switch (FPen.joinStyle()) {
    case Qt::BevelJoin: FWriter.Raw(" stroke-linejoin=\"bevel\""); break;
    case Qt::RoundJoin: FWriter.Raw(" stroke-linejoin=\"round\""); break;
    // Miter is SVG's default join, but its default limit of 4 is not the toolkit's, so the limit
    // is written out.
    default:
      FWriter.Raw(" stroke-miterlimit=\"");
      FWriter.Number(FPen.miterLimit());
      FWriter.Raw("\"");
      break;
  }
  if (FPen.style() != Qt::SolidLine) {
    // The toolkit's dashes are in pen widths.
    FWriter.Raw(" stroke-dasharray=\"");
    const QList<qreal> dashes = FPen.dashPattern();
    for (qsizetype i = 0; i < dashes.size(); ++i) {
      if (i > 0) FWriter.Raw(",");
      // SVG wants dashes in user units: a pattern of 4,2 with a pen 3 wide becomes 12,6. A pen of
      // width 0 counts as 1 here too.
      FWriter.Number(dashes[i] * width);
    }
    FWriter.Raw("\"");
    if (FPen.dashOffset() != 0) {
      FWriter.Raw(" stroke-dashoffset=\"");
      FWriter.Number(FPen.dashOffset() * width);
      FWriter.Raw("\"");
    }
  }
}

void TLMSvgPaintEngine::Transform() {
  if (FTransform.isIdentity()) return;
  FWriter.Raw(" transform=\"matrix(");
  // The order SVG's matrix(a,b,c,d,e,f) expects: x' = a*x + c*y + e and y' = b*x + d*y + f. The
  // perspective terms have no place in it.
  const double m[] = {FTransform.m11(), FTransform.m12(), FTransform.m21(),
                      FTransform.m22(), FTransform.dx(),  FTransform.dy()};
  for (int i = 0; i < 6; ++i) {
    if (i > 0) FWriter.Raw(",");
    FWriter.Number(m[i]);
  }
  FWriter.Raw(")\"");
}

// Ends an element the caller has begun: the tag must still be open and the caller's last attribute
// value closed with its quote.
void TLMSvgPaintEngine::Paint(bool AFilled) {
  if (AFilled && FBrush.style() != Qt::NoBrush) {
    FWriter.Raw(" fill=\"");
    FWriter.Color(FBrush.color().rgb());
    FWriter.Raw("\"");
    Opacity(" fill-opacity=\"", FBrush.color().alpha());
  } else {
    // Must be said outright, because SVG fills a shape without a fill attribute in black.
    FWriter.Raw(" fill=\"none\"");
  }
  Stroke();
  Transform();
  FWriter.Raw("/>\n");
}

void TLMSvgPaintEngine::drawPath(const QPainterPath& APath) {
  if (!Ready()) return;
  FWriter.Raw("<path d=\"");
  PathData(APath);
  // Nonzero is SVG's default rule, so winding fill needs no attribute.
  FWriter.Raw(APath.fillRule() == Qt::OddEvenFill ? "\" fill-rule=\"evenodd\"" : "\"");
  Paint(true);
}

void TLMSvgPaintEngine::drawPolygon(const QPointF* APoints, int ACount, PolygonDrawMode AMode) {
  if (!Ready() || ACount <= 0) return;
  FWriter.Raw(AMode == PolylineMode ? "<polyline points=\"" : "<polygon points=\"");
  Points(APoints, ACount);
  FWriter.Raw(AMode == OddEvenMode ? "\" fill-rule=\"evenodd\"" : "\"");
  // A polyline is open and stays unfilled even while a brush is set; SVG would otherwise fill it
  // as if it were closed.
  Paint(AMode != PolylineMode);
}

void TLMSvgPaintEngine::drawLines(const QLineF* ALines, int ACount) {
  if (!Ready()) return;
  for (int i = 0; i < ACount; ++i) {
    FWriter.Raw("<line x1=\"");
    FWriter.Number(ALines[i].x1());
    FWriter.Raw("\" y1=\"");
    FWriter.Number(ALines[i].y1());
    FWriter.Raw("\" x2=\"");
    FWriter.Number(ALines[i].x2());
    FWriter.Raw("\" y2=\"");
    FWriter.Number(ALines[i].y2());
    FWriter.Raw("\"");
    Paint(false);
  }
}

void TLMSvgPaintEngine::drawRects(const QRectF* ARects, int ACount) {
  if (!Ready()) return;
  for (int i = 0; i < ACount; ++i) {
    // SVG does not allow a negative width or height: a rectangle at 10,10 of size -5 by 5 is
    // written as one at 5,10 of size 5 by 5.
    const QRectF r = ARects[i].normalized();
    FWriter.Raw("<rect");
    Place(r);
    Paint(true);
  }
}

// The list is kept already escaped, so Font writes it with Raw; escaping it again would spoil its
// entities.
const QByteArray& TLMSvgPaintEngine::Families(const QString& AFamily) {
  auto families = FFamilies.find(AFamily);
  if (families == FFamilies.end()) {
    QBuffer text;
    text.open(QIODevice::WriteOnly);
    TLMSvgWriter escaped(text);
    escaped.Escaped(SvgFontFamilies(AFamily));
    // The second writer holds the text in its chunk until Finish; before that the buffer is still
    // empty.
    escaped.Finish();
    families = FFamilies.insert(AFamily, text.data());
  }
  return *families;
}

void TLMSvgPaintEngine::Font(const QFont& AFont) {
  FWriter.Raw(" font-family=\"");
  FWriter.Raw(Families(AFont.family()));
  FWriter.Raw("\" font-size=\"");
  // pixelSize is -1 for a font sized in points, which are then converted: 12 points at 96 dpi are
  // 16 pixels.
  FWriter.Number(AFont.pixelSize() > 0 ? AFont.pixelSize() : AFont.pointSizeF() * FDpi / 72);
  FWriter.Raw("\"");
  if (AFont.weight() != QFont::Normal) {
    FWriter.Raw(" font-weight=\"");
    FWriter.Number(AFont.weight());
    FWriter.Raw("\"");
  }
  if (AFont.style() == QFont::StyleItalic) FWriter.Raw(" font-style=\"italic\"");
  if (AFont.style() == QFont::StyleOblique) FWriter.Raw(" font-style=\"oblique\"");
  // Collected into one attribute, since an element may not carry the same attribute twice.
  QByteArrayList lines;
  if (AFont.underline()) lines << "underline";
  if (AFont.overline()) lines << "overline";
  if (AFont.strikeOut()) lines << "line-through";
  if (!lines.isEmpty()) FWriter.Raw(" text-decoration=\"" + lines.join(' ') + "\"");
}

void TLMSvgPaintEngine::drawTextItem(const QPointF& APoint, const QTextItem& AItem) {
  const QString text = AItem.text();
  if (!Ready() || text.isEmpty()) return;
  // Text stays text, so that a viewer can find and copy it; drawn in the pen's colour.
  FWriter.Raw("<text x=\"");
  FWriter.Number(APoint.x());
  FWriter.Raw("\" y=\"");
  FWriter.Number(APoint.y());
  FWriter.Raw("\"");
  Font(AItem.font());
  FWriter.Raw(" fill=\"");
  FWriter.Color(FPen.color().rgb());
  FWriter.Raw("\"");
  Opacity(" fill-opacity=\"", FPen.color().alpha());
  Transform();
  // Without this a viewer would strip leading blanks and merge runs of them.
  FWriter.Raw(" xml:space=\"preserve\">");
  FWriter.Escaped(text);
  FWriter.Raw("</text>\n");
}

void TLMSvgPaintEngine::drawPixmap(const QRectF& ARect, const QPixmap& APixmap, const QRectF& ASource) {
  // A null source rectangle aside, a pixmap differs from an image just in its type, so both take
  // one path.
  drawImage(ARect, APixmap.toImage(), ASource, Qt::AutoColor);
}

void TLMSvgPaintEngine::drawImage(const QRectF& ARect, const QImage& AImage, const QRectF& ASource,
                                  Qt::ImageConversionFlags) {
  if (!Ready()) return;
  // Only this one picture is held, as PNG, while it is written.
  QBuffer png;
  png.open(QIODevice::WriteOnly);
  // A source with fractions is widened to whole pixels: x from 0.5 to 10.5 takes the 11 columns 0
  // to 10.
  AImage.copy(ASource.toAlignedRect()).save(&png, "PNG");
  FWriter.Raw("<image");
  Place(ARect);
  // The picture is stretched to fill ARect as the painter would do it; by default SVG keeps the
  // proportions and leaves margins.
  FWriter.Raw(" preserveAspectRatio=\"none\"");
  Transform();
  FWriter.Raw(" xlink:href=\"data:image/png;base64,");
  // Base64 has no characters that need escaping in an attribute.
  FWriter.Raw(png.data().toBase64());
  FWriter.Raw("\"/>\n");
}
