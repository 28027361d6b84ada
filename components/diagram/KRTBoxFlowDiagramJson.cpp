// The diagram object of the note files: saving, and loading by rebuilding the
// forest through the editing operations, box by box in file order.
#include <vector>

#include "KRTBoxFlowDiagram.h"
#include "KRTFontJson.h"

TKRTJsonValue TKRTBoxFlowDiagram::SaveToJSON() const {
  TKRTJsonValue roots = TKRTJsonValue::NewArray();
  for (const auto& root : FRoots) roots.Append(root->ToJSON());
  TKRTJsonValue o = TKRTJsonValue::NewObject();
  o.Add("diagramType", FDiagramType == bfdtPAD ? "pad" : "transitionDiagram")
      .Add("rootShapes", std::move(roots));
  return o;
}

std::string TKRTBoxFlowDiagram::JSONText() const { return WriteJson(SaveToJSON()); }

void TKRTBoxFlowDiagram::LoadFromJSON(const TKRTJsonValue& AObject) {
  Clear();
  const TKRTJsonValue* type = AObject.Find("diagramType");
  SetDiagramType(type && type->AsString() == "pad" ? bfdtPAD : bfdtTransitionDiagram);
  for (const TKRTJsonValue& element : AObject.Get("rootShapes").AsArray()) {
    LoadNode(AddRoot(), element);
  }
  ApplyAutoSize();
}

void TKRTBoxFlowDiagram::LoadFromJSONText(const std::string& AText) {
  const TKRTJsonValue value = ReadJson(AText);
  if (value.Type() != TKRTJsonType::Object) {
    throw EKRTJsonError("The diagram text is not a JSON object.");
  }
  LoadFromJSON(value);
}

namespace {

// Caption first (the box is laid out with it), then the font.
void LoadBox(TKRTShape* AShape, const TKRTJsonValue& AObject) {
  AShape->SetCaption(AObject.Get("caption").AsString());
  if (const TKRTJsonValue* font = AObject.Find("font")) {
    TKRTFont f = AShape->Font();
    JSONToFont(*font, f);
    AShape->SetFont(f);
  }
}

}  // namespace

void TKRTBoxFlowDiagram::LoadNode(TKRTShape* AShape, const TKRTJsonValue& AObject) {
  // A child's whole subtree is loaded before its next sibling is added; an
  // explicit stack keeps any depth safe.
  struct Frame {
    TKRTShape* shape;
    const TKRTJsonValue::TArray* children;
    size_t next;
  };
  LoadBox(AShape, AObject);
  std::vector<Frame> stack{{AShape, &AObject.Get("shapes").AsArray(), 0}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next >= f.children->size()) {
      stack.pop_back();
      continue;
    }
    const TKRTJsonValue& element = (*f.children)[f.next++];
    TKRTShape* child = AddChild(f.shape);
    LoadBox(child, element);
    stack.push_back({child, &element.Get("shapes").AsArray(), 0});
  }
}
