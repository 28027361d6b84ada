// The diagram object of the note files: saving, checking and loading.
#include <algorithm>
#include <climits>
#include <vector>

#include "KRTBoxFlowDiagram.h"
#include "KRTDiagramTextWriter.h"
#include "KRTFontJson.h"

using TJsonArray = TKRTJsonValue::TArray;

std::string TKRTBoxFlowDiagram::JSONText() const {
  std::string text;
  TKRTJsonOut out{&text};
  WriteJSONText(out);
  return text;
}

void TKRTBoxFlowDiagram::WriteJSONText(TKRTJsonOut& AOut) const { TKRTDiagramTextWriter(*this).WriteAll(AOut); }

std::size_t TKRTBoxFlowDiagram::ForestTextSize(const TKRTFlatForest& AForest, const TNode* AParent) const {
  // The new boxes come in the diagram's font; a box follows an earlier
  // sibling where the box before it is as deep or deeper.
  const std::size_t leaf = TNode::LeafTextSize({}, TNode::FontText(FFont));
  std::size_t size = 0;
  for (std::size_t i = 0; i < AForest.Size(); ++i) {
    size += leaf + JsonEscapedSize(AForest.Caption(i));
    const bool afterSibling = i > 0 ? AForest.Levels[i - 1] >= AForest.Levels[i]
                                   : AParent ? AParent->ChildCount() > 0 : !FRoots.empty();
    if (afterSibling) size += TNode::kSeparator.size();
  }
  return size;
}

// ---------------------------------------------------------------------------
// Checking

namespace {

void AppendIndex(std::string& APath, size_t AIndex) {
  APath += '[';
  APath += std::to_string(AIndex);
  APath += ']';
}

// Checks the members of one node object at APath; answers its children.
const TJsonArray& CheckNode(const TKRTJsonValue& ANode, std::string& APath) {
  ExpectJson(ANode, TKRTJsonType::Object, APath);
  RequireJson(ANode, "caption", TKRTJsonType::String, APath);
  if (const TKRTJsonValue* font = OptionalJson(ANode, "font", TKRTJsonType::Object, APath)) {
    const size_t length = APath.size();
    APath += ".font";
    TKRTFont scratch;  // the font reader checks exactly what it reads
    JSONToFont(*font, scratch, APath);
    APath.resize(length);
  }
  return RequireJson(ANode, "shapes", TKRTJsonType::Array, APath).AsArray();
}

// Depth first with an explicit stack, so any depth is safe; the path of the
// node at hand grows and shrinks in one string.
void CheckNodeTree(const TKRTJsonValue& ANode, std::string APath) {
  struct Frame {
    const TJsonArray* children;
    size_t next;
    size_t pathLength;  // of the "….shapes" that names the children
  };
  std::vector<Frame> stack;
  const TJsonArray* children = &CheckNode(ANode, APath);
  for (;;) {
    APath += ".shapes";
    stack.push_back({children, 0, APath.size()});
    for (;;) {
      if (stack.empty()) return;
      Frame& f = stack.back();
      if (f.next < f.children->size()) break;
      stack.pop_back();
    }
    Frame& f = stack.back();
    APath.resize(f.pathLength);
    AppendIndex(APath, f.next);
    children = &CheckNode((*f.children)[f.next++], APath);
  }
}

}  // namespace

void TKRTBoxFlowDiagram::ValidateNodeJSON(const TKRTJsonValue& AObject, std::string_view APath) {
  CheckNodeTree(AObject, std::string(APath));
}

void TKRTBoxFlowDiagram::ValidateJSON(const TKRTJsonValue& AObject, std::string_view APath) {
  OptionalJson(AObject, "diagramType", TKRTJsonType::String, APath);
  OptionalJson(AObject, "padMode", TKRTJsonType::Object, APath);
  const TJsonArray& roots = RequireJson(AObject, "rootShapes", TKRTJsonType::Array, APath).AsArray();
  const std::string rootsPath = JsonMemberPath(APath, "rootShapes");
  for (size_t i = 0; i < roots.size(); ++i) CheckNodeTree(roots[i], JsonElementPath(rootsPath, i));
}

// ---------------------------------------------------------------------------
// Loading

namespace {

// Members of a validated node object.
const std::string& CaptionOf(const TKRTJsonValue& ANode) { return ANode.Find("caption")->AsString(); }
const TJsonArray& ChildrenOf(const TKRTJsonValue& ANode) { return ANode.Find("shapes")->AsArray(); }

void LoadFont(TKRTShape* AShape, const TKRTJsonValue& ANode) {
  if (const TKRTJsonValue* font = ANode.Find("font")) {
    TKRTFont f = AShape->Font();
    JSONToFont(*font, f);
    AShape->SetFont(f);
  }
}

int Bottom(const TKRTShape* s) { return s->Top() + s->Height(); }

}  // namespace

std::size_t TKRTBoxFlowDiagram::NodeObjectTextSize(const TKRTJsonValue& AObject) const {
  // Each box as CreateTree makes it: the diagram's font, the object's read over it.
  std::size_t size = 0;
  std::vector<const TKRTJsonValue*> stack{&AObject};
  while (!stack.empty()) {
    const TKRTJsonValue& object = *stack.back();
    stack.pop_back();
    TKRTFont font = FFont;
    if (const TKRTJsonValue* f = object.Find("font")) JSONToFont(*f, font);
    size += TNode::LeafTextSize(CaptionOf(object), TNode::FontText(font));
    const TJsonArray& children = ChildrenOf(object);
    if (!children.empty()) size += (children.size() - 1) * TNode::kSeparator.size();
    for (const TKRTJsonValue& child : children) stack.push_back(&child);
  }
  return size;
}

void TKRTBoxFlowDiagram::LoadFromJSON(const TKRTJsonValue& AObject) {
  ValidateJSON(AObject);
  const TResetNote reset(*this);
  Clear();
  const TKRTJsonValue* type = AObject.Find("diagramType");
  SetDiagramType(type && type->AsString() == "pad" ? bfdtPAD : bfdtTransitionDiagram);
  const TKRTJsonValue* padMode = AObject.Find("padMode");
  FPadMode = padMode ? WriteJson(*padMode) : std::string();
  FPaintIndex.Invalidate();
  const TJsonArray& roots = AObject.Find("rootShapes")->AsArray();
  if (roots.empty()) return;
  const int emptyBoxHeight = EmptyBoxHeight();
  TNode* last = nullptr;
  for (const TKRTJsonValue& root : roots) last = BuildTree(root, emptyBoxHeight);
  SelectNode(last);
  FinishEdit();
}

void TKRTBoxFlowDiagram::LoadFromJSONText(const std::string& AText) {
  const TKRTJsonValue value = ReadJson(AText);
  if (value.Type() != TKRTJsonType::Object) {
    throw EKRTJsonError("図のテキストが JSON オブジェクトではありません。");
  }
  LoadFromJSON(value);
}

int TKRTBoxFlowDiagram::EmptyBoxHeight() const {
  TKRTShape probe;
  ConfigureShape(probe);
  probe.SetBoxType(sbtBox);  // sizes it to its empty caption
  return probe.Height();
}

// Adding boxes one by one in file order (AddRoot or AddChild, then the
// caption, then the font) runs while nothing after the new box exists yet.
// Of all the placements and fits that this makes, only these stay:
// - A box is placed when it is added (with an empty caption) and again when
//   its caption is set (when that is not empty); the last placement stays.
//   It reads the prior sibling's finished subtree, or for a first child the
//   parent as it stood then: not fitted yet when the caption is empty,
//   fitted to this one child when not.
// - Every addition fits every ancestor; a box keeps the fit made when the
//   last box of its subtree was added. That box is a leaf, still with its
//   empty caption at that moment, so its centre line is taken as it stood.
// Nothing else reads the passing states, so this pass does the lasting steps
// only, each once, and keeps every subtree's lowest edge for the next sibling.
TKRTBoxFlowDiagram::TNode* TKRTBoxFlowDiagram::BuildTree(const TKRTJsonValue& AObject,
                                                         int AEmptyBoxHeight) {
  const auto add = [this](const TKRTJsonValue& object, TNode* parent) {
    std::unique_ptr<TNode> owned = CreateNode(CaptionOf(object));
    TNode* node = owned.get();
    if (parent) {
      owned.release()->SetParent(parent);
    } else {
      FRoots.push_back(std::move(owned));
    }
    return node;
  };

  TNode* root = add(AObject, nullptr);
  TKRTShape* rs = root->Shape();
  rs->SetBounds(FPaddingLeft, FPaddingTop, rs->Width(), rs->Height());
  LoadFont(rs, AObject);
  if (ChildrenOf(AObject).empty()) return root;

  struct Frame {
    TNode* node;
    const TJsonArray* children;
    size_t next;
    int prior;   // lowest edge of the last finished child's subtree
    int lowest;  // lowest edge of all finished children's subtrees
  };
  std::vector<Frame> stack{{root, &ChildrenOf(AObject), 0, 0, INT_MIN}};
  for (;;) {
    Frame& f = stack.back();
    const TKRTJsonValue& object = (*f.children)[f.next];
    const bool first = f.next++ == 0;
    TNode* x = add(object, f.node);
    const bool captioned = !x->Caption().empty();
    if (first && captioned) FitCaseBox(f.node);
    PlaceNodeBelow(x, first ? std::nullopt : std::optional<int>(f.prior));
    LoadFont(x->Shape(), object);
    if (!ChildrenOf(object).empty()) {
      stack.push_back({x, &ChildrenOf(object), 0, 0, INT_MIN});
      continue;
    }
    // A leaf ends the subtree of every ancestor whose last child leads to it.
    int centre = captioned ? x->Shape()->Top() + AEmptyBoxHeight / 2
                           : x->Shape()->GetCenterPoint().y();
    int bottom = Bottom(x->Shape());
    for (;;) {
      Frame& p = stack.back();
      p.prior = bottom;
      p.lowest = std::max(p.lowest, bottom);
      if (p.next < p.children->size()) break;
      FitCaseBoxTo(p.node, centre);
      bottom = std::max(p.lowest, Bottom(p.node->Shape()));
      centre = p.node->Shape()->GetCenterPoint().y();
      stack.pop_back();
      if (stack.empty()) return x;
    }
  }
}

std::unique_ptr<TKRTBoxFlowDiagram::TNode> TKRTBoxFlowDiagram::CreateTree(const TKRTJsonValue& AObject) {
  const auto create = [this](const TKRTJsonValue& object) {
    std::unique_ptr<TNode> node = CreateNode(CaptionOf(object));
    LoadFont(node->Shape(), object);
    return node;
  };
  std::unique_ptr<TNode> top = create(AObject);
  // Boxes are made in document order (a box before its children), as a
  // load makes them: that order is also the order of painting.
  struct Frame {
    TNode* node;
    const TJsonArray* children;
    size_t next;
  };
  std::vector<Frame> stack{{top.get(), &ChildrenOf(AObject), 0}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next >= f.children->size()) {
      stack.pop_back();
      continue;
    }
    const TKRTJsonValue& object = (*f.children)[f.next++];
    TNode* child = create(object).release();  // the parent adopts it
    child->SetParent(f.node);
    stack.push_back({child, &ChildrenOf(object), 0});
  }
  return top;
}

void TKRTBoxFlowDiagram::LoadNode(TKRTShape* AShape, const TKRTJsonValue& AObject) {
  ValidateNodeJSON(AObject);
  // Caption first (the box is laid out with it), then the font; a child's
  // whole subtree is loaded before its next sibling is added.
  const auto fill = [](TKRTShape* shape, const TKRTJsonValue& object) {
    shape->SetCaption(CaptionOf(object));
    LoadFont(shape, object);
  };
  struct Frame {
    TKRTShape* shape;
    const TJsonArray* children;
    size_t next;
  };
  fill(AShape, AObject);
  std::vector<Frame> stack{{AShape, &ChildrenOf(AObject), 0}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next >= f.children->size()) {
      stack.pop_back();
      continue;
    }
    const TKRTJsonValue& element = (*f.children)[f.next++];
    TKRTShape* child = AddChild(f.shape);
    fill(child, element);
    stack.push_back({child, &ChildrenOf(element), 0});
  }
}
