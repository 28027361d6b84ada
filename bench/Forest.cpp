#include "Forest.h"

#include <random>
#include <vector>

#include "KRTJson.h"

namespace {

const char* const kWords[] = {"ログイン", "メニュー", "初期化", "読込み", "保存", "検索", "一覧表示",
                              "入力チェック", "エラー表示", "確認", "設定", "終了処理"};

std::string Caption(std::mt19937& rng, TKRTBoxFlowDiagramType type, int children) {
  const auto word = [&] { return std::string(kWords[rng() % std::size(kWords)]); };
  if (type == bfdtPAD && children >= 2) {
    std::string c = word() + "?";
    for (int i = 0; i < children; ++i) c += "\r\ncase 値" + std::to_string(i + 1);
    return c;
  }
  if (type == bfdtPAD && rng() % 8 == 0) return "| " + word();
  std::string c = word();
  for (unsigned lines = rng() % 3; lines > 0; --lines) c += "\r\n" + word();
  return c;
}

}  // namespace

std::string ForestJSON(int boxes, TKRTBoxFlowDiagramType type) {
  std::mt19937 rng(12345);
  // Shape: each tree has up to 20,000 boxes; a node gets three to six
  // children near the root, one to three further down and none to two in
  // the deep levels, so trees are both wide and about a dozen levels deep.
  TKRTJsonValue roots = TKRTJsonValue::NewArray();
  int made = 0;
  while (made < boxes) {
    const int treeBoxes = std::min(boxes - made, 20000);
    // Build one tree breadth-first as a list of child counts, then as JSON.
    std::vector<int> childCount;
    std::vector<int> depth{0};
    for (size_t i = 0; i < depth.size(); ++i) {
      const int room = treeBoxes - int(depth.size());
      int k = 0;
      if (room > 0) {
        const int d = depth[i];
        k = d < 2 ? 3 + int(rng() % 4) : d < 8 ? 1 + int(rng() % 3) : int(rng() % 3);
        if (i + 1 == depth.size() && k == 0) k = 1;  // keep growing until the tree is full
        k = std::min(k, room);
      }
      childCount.push_back(k);
      for (int c = 0; c < k; ++c) depth.push_back(depth[i] + 1);
    }
    // Nodes are numbered breadth-first: the children of node i follow each other.
    std::vector<int> firstChild(childCount.size());
    for (size_t i = 0, next = 1; i < childCount.size(); ++i) {
      firstChild[i] = int(next);
      next += size_t(childCount[i]);
    }
    // Objects are finished children first: walk the numbering backwards.
    std::vector<TKRTJsonValue> objects(childCount.size());
    for (size_t i = childCount.size(); i-- > 0;) {
      TKRTJsonValue shapes = TKRTJsonValue::NewArray();
      for (int c = 0; c < childCount[i]; ++c) shapes.Append(std::move(objects[size_t(firstChild[i] + c)]));
      TKRTJsonValue o = TKRTJsonValue::NewObject();
      o.Add("caption", Caption(rng, type, childCount[i])).Add("shapes", std::move(shapes));
      objects[i] = std::move(o);
    }
    roots.Append(std::move(objects[0]));
    made += int(childCount.size());
  }
  TKRTJsonValue diagram = TKRTJsonValue::NewObject();
  diagram.Add("diagramType", type == bfdtPAD ? "pad" : "transitionDiagram")
      .Add("rootShapes", std::move(roots));
  return WriteJson(diagram);
}

void PrepareDiagram(TKRTBoxFlowDiagram& d) {
  TKRTFont f;
  f.Name = "ＭＳ ゴシック";
  f.Size = 9;
  f.CharSet = SHIFTJIS_CHARSET;
  d.SetFont(f);
  d.SetPaddingLeft(20);
  d.SetPaddingTop(20);
  d.SetPaddingRight(20);
  d.SetPaddingBottom(20);
  d.SetShapeFocused(true);
  d.SetAutoSize(true);
}

TKRTScreenTransition* LastLeaf(const TKRTBoxFlowDiagram& d) {
  TKRTScreenTransition* n = d.Roots().back().get();
  while (n->ChildCount() > 0) n = n->GetChild(n->ChildCount() - 1);
  return n;
}

TKRTScreenTransition* LowestRow(const TKRTBoxFlowDiagram& d) {
  const auto bottomOf = [](const TKRTScreenTransition* n) { return n->Shape()->Top() + n->Shape()->Height(); };
  TKRTScreenTransition* lowest = nullptr;
  for (const TKRTGraphicControl* c = d.FirstControl(); c; c = c->NextControl()) {
    TKRTScreenTransition* n = d.NodeOfShape(static_cast<const TKRTShape*>(c));
    if (n && n->ChildCount() == 0 && (!lowest || bottomOf(n) >= bottomOf(lowest))) lowest = n;
  }
  while (lowest && lowest->Parent() && bottomOf(lowest->Parent()) == bottomOf(lowest)) lowest = lowest->Parent();
  return lowest;
}
