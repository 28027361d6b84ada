#pragma once
// One sheet of a note: its name, its diagram kept as JSON text while another
// sheet is on show, and its own command list, so each sheet has its own history.

#include <memory>
#include <string>

#include "KRTCommandList.h"
#include "KRTJson.h"
#include "KRTObject.h"
#include "LMNodePath.h"

class TLNSheet : public TKRTObject {
 public:
  // Registers the program's command table into the new command list.
  TLNSheet();

  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string v) { FCaption = std::move(v); }
  TKRTCommandList& CommandList() const { return *FCommandList; }
  // The diagram object in the files' text form, as the diagram wrote it.
  const std::string& DiagramText() const { return *FDiagramText; }
  void SetDiagramText(std::string v) { FDiagramText = std::make_shared<const std::string>(std::move(v)); }
  // The same text, never changed in place: a copy of the note taken now
  // holds it without copying its bytes, even when the sheet moves on.
  std::shared_ptr<const std::string> SharedDiagramText() const { return FDiagramText; }
  // The zoom the sheet was last shown at; for the session, never written.
  double Zoom() const { return FZoom; }
  void SetZoom(double v) { FZoom = v; }
  // The boxes folded on screen when the sheet was last shown; for the
  // session, never written.
  const std::vector<TLNNodePath>& Folded() const { return FFolded; }
  void SetFolded(std::vector<TLNNodePath> v) { FFolded = std::move(v); }

  void ExecuteCommand(const std::string& AText);

  // { "caption", "diagram" }: the diagram is DiagramText read back.
  TKRTJsonValue ToJSON() const;
  // Takes "caption" and "diagram" (written as text) from a sheet object.
  void LoadFromJSON(const TKRTJsonValue& AObject);

 private:
  std::string FCaption;
  std::unique_ptr<TKRTCommandList> FCommandList;
  std::shared_ptr<const std::string> FDiagramText = std::make_shared<const std::string>();
  double FZoom = 1.0;
  std::vector<TLNNodePath> FFolded;
};
