#include "KRTScreenTransition.h"

#include <algorithm>

#include "KRTDiagramTextWriter.h"
#include "KRTFontJson.h"
#include "KRTShape.h"

TKRTScreenTransition::TKRTScreenTransition() = default;

TKRTScreenTransition::~TKRTScreenTransition() {
  NoteReshape();  // a new node may come at this one's address
  DestroyContents();
  // Each node raises its event, then its children do from the last to the
  // first, each with its subtree, as a recursive walk would; the walk keeps
  // its own stack instead, so any depth is safe. A node's children are freed
  // only after its whole subtree has raised its events: every handler finds
  // its parent, its siblings and its own children still there.
  struct Frame {
    TKRTScreenTransition* node;
    size_t left;  // children not raised yet: those before this index
  };
  std::vector<Frame> stack{{this, FChildren.size()}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.left == 0) {
      f.node->FChildren.clear();  // their own children are gone already
      stack.pop_back();
      continue;
    }
    TKRTScreenTransition* child = f.node->FChildren[--f.left].get();
    child->DestroyContents();
    stack.push_back({child, child->FChildren.size()});
  }
}

void TKRTScreenTransition::DestroyContents() {
  // The node is still complete when its listener hears of it.
  if (OnDestroy) {
    const TKRTSharedEvent<TNotifyEvent> handler = std::move(OnDestroy);
    OnDestroy = nullptr;
    handler(this);
  }
  FShape.reset();
}

void TKRTScreenTransition::SetShape(std::unique_ptr<TKRTShape> shape) {
  FShape = std::move(shape);
  if (FShape) FShape->SetNode(this);
}

const std::string& TKRTScreenTransition::Caption() const { return FShape->Caption(); }

void TKRTScreenTransition::SetCaption(const std::string& caption) { FShape->SetCaption(caption); }

void TKRTScreenTransition::Renumber(int from) {
  for (int i = from; i < ChildCount(); ++i) FChildren[size_t(i)]->FIndex = i;
}

void TKRTScreenTransition::ForgetLaidOut() {
  // An ancestor of a node that holds nothing holds nothing either: the walk
  // up stops at the first such node, so repeated changes cost nothing more.
  for (TKRTScreenTransition* n = this; n && n->LayoutState.LaidOutIn != 0; n = n->FParent) {
    n->LayoutState.LaidOutIn = 0;
  }
}

std::unique_ptr<TKRTScreenTransition> TKRTScreenTransition::Release(int index) {
  NoteReshape();
  ForgetLaidOut();
  std::unique_ptr<TKRTScreenTransition> node = std::move(FChildren[size_t(index)]);
  FChildren.erase(FChildren.begin() + index);
  Renumber(index);
  node->FIndex = -1;
  return node;
}

void TKRTScreenTransition::SetParent(TKRTScreenTransition* AParent) {
  if (AParent == FParent) return;
  if (FParent) {
    // Ownership passes to the new parent below, or to the caller.
    FParent->Release(FIndex).release();
  }
  FParent = AParent;
  if (AParent) AParent->AppendChild(this);
}

void TKRTScreenTransition::AppendChild(TKRTScreenTransition* AChild) {
  if (HasChild(AChild)) return;
  if (!FChildren.empty()) NoteReshape();  // the last child gains a next sibling
  ForgetLaidOut();
  AChild->FIndex = ChildCount();
  FChildren.emplace_back(AChild);
}

void TKRTScreenTransition::DeleteChild(TKRTScreenTransition* AChild) {
  Release(AChild->FIndex).reset();
}

void TKRTScreenTransition::MoveTo(int AIndex) {
  if (!FParent || AIndex == FIndex || AIndex < 0 || AIndex >= FParent->ChildCount()) return;
  NoteReshape();
  FParent->ForgetLaidOut();
  auto& list = FParent->FChildren;
  const int from = FIndex;
  if (from < AIndex) {
    std::rotate(list.begin() + from, list.begin() + from + 1, list.begin() + AIndex + 1);
  } else {
    std::rotate(list.begin() + AIndex, list.begin() + from, list.begin() + from + 1);
  }
  FParent->Renumber(std::min(from, AIndex));
}

TKRTScreenTransition* TKRTScreenTransition::NearestWithNextSibling() {
  // Layout asks this for each box added at the end of a growing chain: the
  // answer for the parent holds for the child too, while no place changed.
  thread_local struct {
    TKRTScreenTransition* Node = nullptr;
    TKRTScreenTransition* Answer = nullptr;
    std::uint64_t Reshapes = 0;
  } last;
  const std::uint64_t reshapes = ReshapeCount();
  const bool known = last.Reshapes == reshapes && last.Node && !NextSibling() &&
                     (this == last.Node || FParent == last.Node);
  TKRTScreenTransition* answer = known ? last.Answer : this;
  if (!known) {
    while (answer && !answer->NextSibling()) answer = answer->FParent;
  }
  last = {this, answer, reshapes};
  return answer;
}

bool TKRTScreenTransition::IsInSubtreeOf(const TKRTScreenTransition* ANode) const {
  for (const TKRTScreenTransition* n = this; n; n = n->FParent) {
    if (n == ANode) return true;
  }
  return false;
}

bool TKRTScreenTransition::HasChild(const TKRTScreenTransition* ANode) const {
  return ANode && ANode->FParent == this && ANode->FIndex >= 0 && ANode->FIndex < ChildCount() &&
         FChildren[size_t(ANode->FIndex)].get() == ANode;
}

int TKRTScreenTransition::MaxBottom() const {
  // Layout asks this for every placement below a sibling: an explicit stack
  // reused between calls keeps it allocation-free and safe at any depth.
  thread_local std::vector<const TKRTScreenTransition*> stack;
  stack.clear();
  stack.push_back(this);
  int bottom = 0;
  bool first = true;
  while (!stack.empty()) {
    const TKRTScreenTransition* n = stack.back();
    stack.pop_back();
    const int b = n->FShape->Top() + n->FShape->Height();
    if (first || b > bottom) bottom = b;
    first = false;
    for (const auto& c : n->FChildren) stack.push_back(c.get());
  }
  return bottom;
}

void TKRTScreenTransition::AppendJSONText(std::string& AOut) const {
  TKRTJsonOut out{&AOut};
  WriteJSONText(out);
}

void TKRTScreenTransition::WriteJSONText(TKRTJsonOut& AOut) const { TKRTDiagramTextWriter(*this).WriteAll(AOut); }

std::string TKRTScreenTransition::FontText(const TKRTFont& AFont) { return WriteJson(FontToJSON(AFont)); }

void TKRTScreenTransition::WriteBoxOpen(TKRTJsonOut& AOut, std::string_view ACaption,
                                        std::string_view AFontText) {
  AOut.Add("{ \"caption\" : \"");
  AOut.AddEscaped(ACaption);
  AOut.Add("\", \"font\" : ");
  AOut.Add(AFontText);
  AOut.Add(", \"shapes\" : [");
}

std::size_t TKRTScreenTransition::LeafTextSize(std::string_view ACaption, std::string_view AFontText) {
  TKRTJsonOut out;
  WriteBoxOpen(out, ACaption, AFontText);
  out.Add(kBoxClose);
  return out.Size;
}

TKRTJsonValue TKRTScreenTransition::ToJSON() const {
  // Children are finished before their parent's object is made: each frame
  // collects the objects of its node's children in order.
  struct Frame {
    const TKRTScreenTransition* node;
    size_t next;
    TKRTJsonValue shapes;
  };
  std::vector<Frame> stack;
  stack.push_back({this, 0, TKRTJsonValue::NewArray()});
  for (;;) {
    Frame& f = stack.back();
    if (f.next < f.node->FChildren.size()) {
      const TKRTScreenTransition* child = f.node->FChildren[f.next++].get();
      stack.push_back({child, 0, TKRTJsonValue::NewArray()});
      continue;
    }
    TKRTJsonValue object = TKRTJsonValue::NewObject();
    object.Add("caption", f.node->Caption())
        .Add("font", FontToJSON(f.node->FShape->Font()))
        .Add("shapes", std::move(f.shapes));
    stack.pop_back();
    if (stack.empty()) return object;
    stack.back().shapes.Append(std::move(object));
  }
}
