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

std::vector<std::string> TreesOfOutline(const TLNOutline& AOutline) {
  std::vector<std::string> trees;
  std::string tree;
  // One entry per box still open: whether it has a child written yet.
  std::vector<bool> open;
  const auto closeTo = [&](std::size_t ALevel) {
    for (; open.size() > ALevel; open.pop_back()) tree += "]}";
  };
  for (const TLNOutlineLine& line : AOutline) {
    closeTo(static_cast<std::size_t>(line.Level));
    if (open.empty()) {
      if (!tree.empty()) trees.push_back(std::move(tree));
      tree.clear();
    } else {
      if (open.back()) tree += ',';
      open.back() = true;
    }
    tree += "{\"caption\":" + WriteJson(TKRTJsonValue(line.Caption.toStdString())) + ",\"shapes\":[";
    open.push_back(false);
  }
  closeTo(0);
  if (!tree.empty()) trees.push_back(std::move(tree));
  return trees;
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

std::vector<std::string> TreesOf(const QMimeData& AData) {
  if (AData.hasFormat(kShapesMime)) {
    std::vector<std::string> trees = LumoraTrees(AData.data(kShapesMime));
    if (!trees.empty()) return trees;
  }
  return AData.hasText() ? TreesOfOutline(ParseOutline(AData.text())) : std::vector<std::string>{};
}

void PutTrees(QMimeData& AData, const TNode& ANode) {
  AData.setData(kShapesMime, QByteArray::fromStdString(ShapesText(ANode)));
  AData.setText(OutlineText(OutlineOf(ANode)));
}

TNode* Paste(TLNDiagramEdit& AEdit, TNode* AParent, const std::vector<std::string>& ATrees) {
  TKRTBoxFlowDiagram& D = AEdit.Diagram();
  TNode* first = nullptr;
  for (const std::string& text : ATrees) {
    TNode* node = D.SpliceInsert(ReadJson(text), AParent, AParent->ChildCount());
    AEdit.Add(LNDiagramOps::TTree{AEdit.PathOf(node), text, true});
    if (!first) first = node;
  }
  D.FinishSplice();
  return first;
}

}  // namespace LNClipboard
