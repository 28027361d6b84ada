/*
 * Writes a diagram, or one box with its subtree, as JSON text in slices that can be resumed. An
 * explicit stack replaces recursion: a box's opening is written as it is pushed and its closing as
 * it is popped. The caller repeats Write until it returns true.
 */
#include "KRTDiagramTextWriter.h"

#include "KRTBoxFlowDiagram.h"
#include "KRTScreenTransition.h"
#include "KRTShape.h"

TKRTDiagramTextWriter::TKRTDiagramTextWriter(const TKRTBoxFlowDiagram& ADiagram) : FDiagram(&ADiagram) {}

TKRTDiagramTextWriter::TKRTDiagramTextWriter(const TKRTScreenTransition& ANode) : FNode(&ANode) {}

void TKRTDiagramTextWriter::Open(TKRTJsonOut& AOut, const TKRTScreenTransition* ANode) {
  const TKRTFont& font = ANode->Shape()->Font();
  if (!FLastFont || !(font == *FLastFont)) FFontText = TKRTScreenTransition::FontText(font);
  FLastFont = &font;
  TKRTScreenTransition::WriteBoxOpen(AOut, ANode->Caption(), FFontText);
  FStack.emplace_back(ANode, 0);
}

bool TKRTDiagramTextWriter::Write(TKRTJsonOut& AOut, std::size_t ABoxes) {
  if (!FStarted) {
    FStarted = true;
    if (FDiagram) {
      AOut.Add("{ \"diagramType\" : ");
      AOut.Add(FDiagram->DiagramType() == bfdtPAD ? "\"pad\"" : "\"transitionDiagram\"");
      AOut.Add(", \"rootShapes\" : [");
    }
  }
  for (std::size_t written = 0; !FDone;) {
    if (FStack.empty()) {
      // The next root, or the end.
      const std::size_t roots = FDiagram ? FDiagram->Roots().size() : 1;
      if (FNextRoot == roots) {
        if (FDiagram) {
          AOut.Add("]");
          // Only when on: a diagram without it stays byte for byte as before.
          if (FDiagram->IsPadMode()) {
            AOut.Add(", \"padMode\" : ");
            AOut.Add(FDiagram->PadModeText());
          }
          AOut.Add(" }");
        }
        FDone = true;
        break;
      }
      // The limit is tested only before a box is opened, so closings still go out. With ABoxes 2,
      // a root with one child is finished in one call.
      if (written == ABoxes) return false;
      if (FNextRoot > 0) AOut.Add(TKRTScreenTransition::kSeparator);
      Open(AOut, FDiagram ? FDiagram->Roots()[FNextRoot].get() : FNode);
      ++FNextRoot;
      ++written;
      continue;
    }
    auto& [node, next] = FStack.back();
    if (next == std::size_t(node->ChildCount())) {
      AOut.Add(TKRTScreenTransition::kBoxClose);
      FStack.pop_back();
      continue;
    }
    if (written == ABoxes) return false;
    if (next > 0) AOut.Add(TKRTScreenTransition::kSeparator);
    // The count must move on before Open: node and next refer into FStack, and the push there may
    // reallocate it.
    const TKRTScreenTransition* child = node->GetChild(int(next++));
    Open(AOut, child);
    ++written;
  }
  return true;
}

TKRTDiagramStamp TKRTDiagramStamp::Of(const TKRTBoxFlowDiagram* ADiagram) {
  if (!ADiagram) return {};
  return {ADiagram, ADiagram->GeometryGeneration(), TKRTScreenTransition::ReshapeCount()};
}
