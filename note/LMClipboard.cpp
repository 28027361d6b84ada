#include "LMClipboard.h"

#include <exception>

#include "KRTJson.h"

namespace LNClipboard {

std::string ShapesText(const TNode& ANode) {
  TKRTJsonValue trees = TKRTJsonValue::NewArray();
  trees.AsArray().push_back(ANode.ToJSON());
  return WriteJson(trees);
}

TLNOutline OutlineOf(const TNode& ANode) {
  TLNOutline outline;
  // Pre-order without recursion: a node, then its children from the first.
  std::vector<std::pair<const TNode*, int>> stack{{&ANode, 0}};
  while (!stack.empty()) {
    auto [node, level] = stack.back();
    stack.pop_back();
    outline.push_back({level, QString::fromStdString(node->Caption())});
    for (int i = node->ChildCount() - 1; i >= 0; --i) stack.push_back({node->GetChild(i), level + 1});
  }
  return outline;
}

TKRTFlatForest ForestOfOutline(const TLNOutline& AOutline) {
  TKRTFlatForest forest;
  forest.Levels.reserve(AOutline.size());
  forest.Ends.reserve(AOutline.size());
  for (const TLNOutlineLine& line : AOutline) forest.Add(line.Level, line.Caption.toStdString());
  return forest;
}

namespace {

// Each tree of Lumora's form, checked as a load checks it; empty when the
// data is not of that form.
std::vector<std::string> LumoraTrees(const QByteArray& AData) {
  try {
    const TKRTJsonValue trees = ReadJson(std::string_view(AData.constData(), AData.size()));
    std::vector<std::string> texts;
    for (const TKRTJsonValue& tree : trees.AsArray()) {
      TKRTBoxFlowDiagram::ValidateNodeJSON(tree);
      texts.push_back(WriteJson(tree));
    }
    return texts;
  } catch (const std::exception&) {
    return {};  // another program's data under our name: the text is read instead
  }
}

}  // namespace

TTrees TreesOf(const QMimeData& AData) {
  TTrees trees;
  if (AData.hasFormat(kShapesMime)) {
    trees.Objects = LumoraTrees(AData.data(kShapesMime));
    if (!trees.Objects.empty()) return trees;
  }
  if (AData.hasText()) trees.Outline = ForestOfOutline(ParseOutline(AData.text()));
  return trees;
}

void PutTrees(QMimeData& AData, const TNode& ANode) {
  AData.setData(kShapesMime, QByteArray::fromStdString(ShapesText(ANode)));
  AData.setText(OutlineText(OutlineOf(ANode)));
}

std::size_t PastedTextSize(const TKRTBoxFlowDiagram& ADiagram, const TNode* AParent, const TTrees& ATrees) {
  std::size_t size = ADiagram.ForestTextSize(ATrees.Outline, AParent);
  bool afterSibling = AParent->ChildCount() > 0;
  for (const std::string& text : ATrees.Objects) {
    size += ADiagram.NodeObjectTextSize(ReadJson(text)) + (afterSibling ? TNode::kSeparator.size() : 0);
    afterSibling = true;
  }
  return size;
}

TNode* Paste(TLNDiagramEdit& AEdit, TNode* AParent, const TTrees& ATrees) {
  TKRTBoxFlowDiagram& D = AEdit.Diagram();
  const int first = AParent->ChildCount();
  for (const std::string& text : ATrees.Objects) {
    TNode* node = D.SpliceInsert(ReadJson(text), AParent, AParent->ChildCount());
    AEdit.Add(LNDiagramOps::TTree{AEdit.PathOf(node), text, true});
  }
  if (!ATrees.Outline.Empty()) {
    // In one pass, and taken back as one run: a step of a few bytes a box.
    TNode* node = D.SpliceInsertForest(ATrees.Outline, AParent, AParent->ChildCount());
    AEdit.Add(LNDiagramOps::TForest{AEdit.PathOf(node), ATrees.Outline, true});
  }
  D.FinishSplice();
  return AParent->GetChild(first);
}

}  // namespace LNClipboard
