// Any bytes as a diagram text. The loader either refuses them with its own
// error, leaving the diagram exactly as it was, or loads a sound forest that
// saves, loads again to the same picture and the same text, and paints; the
// same forest as the other kind of diagram keeps sound and paints too.

#include <QApplication>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ForestCheck.h"
#include "FuzzCheck.h"
#include "KRTBoxFlowDiagram.h"

namespace {

// A sound forest whose last box, as a load leaves it, is the selected one.
void CheckForest(const TKRTBoxFlowDiagram& d) {
  FuzzCheck(ForestFault(d).empty(), "the diagram is no sound forest");
  const std::vector<const TKRTScreenTransition*> nodes = ForestNodes(d);
  if (!nodes.empty()) FuzzCheck(d.SelectedNode() == nodes.back(), "a box other than the last one is selected");
}

std::vector<QRect> Picture(const TKRTBoxFlowDiagram& d) {
  std::vector<QRect> boxes;
  for (auto* c = d.FirstControl(); c; c = c->NextControl()) boxes.push_back(c->BoundsRect());
  return boxes;
}

void Paint(TKRTBoxFlowDiagram& d) {
  QImage image(160, 120, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  d.PaintToBitmap(&image);
}

void Prepare(TKRTBoxFlowDiagram& d) {
  d.SetPaddingLeft(20);
  d.SetPaddingTop(20);
  d.SetPaddingRight(20);
  d.SetPaddingBottom(20);
  d.SetAutoSize(true);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(*argc, *argv);  // fonts and widgets for every input
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TKRTBoxFlowDiagram d;
  Prepare(d);
  d.AddRoot()->SetCaption("before");
  const std::string before = d.JSONText();
  try {
    d.LoadFromJSONText(text);
  } catch (const EKRTJsonError&) {
    FuzzCheck(d.JSONText() == before, "a refused text changed the diagram");
    return 0;
  }
  CheckForest(d);
  const std::string saved = d.JSONText();

  TKRTBoxFlowDiagram again;
  Prepare(again);
  again.LoadFromJSONText(saved);
  CheckForest(again);
  FuzzCheck(again.JSONText() == saved && Picture(again) == Picture(d), "the saved text loads to another diagram");
  Paint(d);

  d.SetDiagramType(d.DiagramType() == bfdtPAD ? bfdtTransitionDiagram : bfdtPAD);
  CheckForest(d);
  Paint(d);
  return 0;
}
