/*
 * Converts a sheet's caption and diagram text to and from one JSON object, and runs commands
 * through its own list.
 */
#include "LMSheet.h"

#include "LMFileText.h"
#include "LMMainFormLink.h"

TLNSheet::TLNSheet() : FCommandList(std::make_unique<TKRTCommandList>()) {
  // Without a main form, nothing is registered here.
  if (ILNMainForm* form = LNMainForm()) form->RegisterCommands(*FCommandList);
}

void TLNSheet::ExecuteCommand(const std::string& AText) { FCommandList->Execute(AText); }

TKRTJsonValue TLNSheet::ToJSON() const {
  TKRTJsonValue o = TKRTJsonValue::NewObject();
  // The text is parsed so that the diagram nests as JSON, not as a quoted string.
  o.Add("caption", FCaption).Add("diagram", ParseJSON(*FDiagramText));
  return o;
}

void TLNSheet::LoadFromJSON(const TKRTJsonValue& AObject) {
  FCaption = AObject.Get("caption").AsString();
  SetDiagramText(WriteJson(AObject.Get("diagram")));
}
