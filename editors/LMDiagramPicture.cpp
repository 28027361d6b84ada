/*
 * Draws a diagram with the file export and stores the bytes in a QMimeData, once as PNG and once
 * as SVG. A subtree takes the same path after it has become a diagram of its own through JSON.
 */
#include "LMDiagramPicture.h"

#include <QFile>
#include <QTemporaryDir>

#include "KRTJson.h"
#include "LMDiagramExport.h"

namespace {

// The export writes files only; the picture is read back from one.
QByteArray Picture(TKRTBoxFlowDiagram& ADiagram, TLMExportFormat AFormat, const char* AName) {
  // Declared before file, so the file is closed before the folder and the picture in it are
  // deleted; that happens on a throw as well.
  QTemporaryDir dir;
  if (!dir.isValid()) throw ELMExportError("画像を作る一時フォルダーを作れません。");
  const QString name = dir.filePath(QString::fromLatin1(AName));
  TLMExportOptions options;
  options.Transparent = true;
  ExportDiagram(ADiagram, name, AFormat, options);
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) throw ELMExportError("画像を読み返せません: " + name.toStdString());
  return file.readAll();
}

}  // namespace

void PutDiagramPictures(QMimeData& AData, TKRTBoxFlowDiagram& ADiagram) {
  AData.setData(QStringLiteral("image/png"), Picture(ADiagram, TLMExportFormat::Png, "picture.png"));
  AData.setData(QStringLiteral("image/svg+xml"), Picture(ADiagram, TLMExportFormat::Svg, "picture.svg"));
}

void PutSubtreePictures(QMimeData& AData, const TKRTBoxFlowDiagram::TNode& ANode,
                        TKRTBoxFlowDiagramType AType) {
  TKRTJsonValue document = TKRTJsonValue::NewObject();
  TKRTJsonValue roots = TKRTJsonValue::NewArray();
  roots.AsArray().push_back(ANode.ToJSON());
  document.Add("rootShapes", std::move(roots));
  TKRTBoxFlowDiagram diagram;
  diagram.SetDiagramType(AType);
  diagram.LoadFromJSON(document);
  // The document holds only rootShapes, so the type is checked again after loading.
  if (diagram.DiagramType() != AType) diagram.SetDiagramType(AType);
  PutDiagramPictures(AData, diagram);
}
