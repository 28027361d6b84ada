#pragma once
// The view through which the program uses a diagram: it owns the diagram,
// lets it grow to its content and scrolls over it, follows the selection,
// turns the wheel over the diagram into line steps and hands its font on.
//
// The scroll bars' values are the one record of what is on show: the
// diagram widget stays at the viewport's top left, no larger than the
// viewport, and paints its picture from the point the bars name. So a
// diagram of any extent scrolls to its end, past Qt's widget size limit.
// The zoom is the diagram's scale (KRTZoom); the bars count scaled pixels.

#include <QAbstractScrollArea>
#include <string>
#include <utility>

#include "KRTBoxFlowDiagram.h"
#include "KRTFont.h"
#include "KRTObject.h"

class TKRTBoxFlowScrollDiagram : public QAbstractScrollArea, public TKRTObject {
  Q_OBJECT

 public:
  using TNode = TKRTBoxFlowDiagram::TNode;

  explicit TKRTBoxFlowScrollDiagram(QWidget* parent = nullptr);

  TKRTBoxFlowDiagram* Diagram() const { return FDiagram; }

  // --- the diagram's properties; the view keeps no copy of its own
  int PaddingLeft() const { return FDiagram->PaddingLeft(); }
  void SetPaddingLeft(int v) { FDiagram->SetPaddingLeft(v); }
  int PaddingRight() const { return FDiagram->PaddingRight(); }
  void SetPaddingRight(int v) { FDiagram->SetPaddingRight(v); }
  int PaddingTop() const { return FDiagram->PaddingTop(); }
  void SetPaddingTop(int v) { FDiagram->SetPaddingTop(v); }
  int PaddingBottom() const { return FDiagram->PaddingBottom(); }
  void SetPaddingBottom(int v) { FDiagram->SetPaddingBottom(v); }
  int Gap() const { return FDiagram->Gap(); }
  void SetGap(int v) { FDiagram->SetGap(v); }
  bool Edited() const { return FDiagram->Edited(); }
  void SetEdited(bool v) { FDiagram->SetEdited(v); }
  bool ShapeFocused() const { return FDiagram->ShapeFocused(); }
  void SetShapeFocused(bool v) { FDiagram->SetShapeFocused(v); }
  TColor ShapeFocuseColor() const { return FDiagram->ShapeFocuseColor(); }
  void SetShapeFocuseColor(TColor c) { FDiagram->SetShapeFocuseColor(c); }
  TKRTBoxFlowDiagramType DiagramType() const { return FDiagram->DiagramType(); }
  void SetDiagramType(TKRTBoxFlowDiagramType t) { FDiagram->SetDiagramType(t); }
  bool IsShapeDragDrop() const { return FDiagram->IsShapeDragDrop(); }
  void SetIsShapeDragDrop(bool v) { FDiagram->SetIsShapeDragDrop(v); }

  // Scroll a newly selected box into view.
  bool AutoMoveScroll() const { return FAutoMoveScroll; }
  void SetAutoMoveScroll(bool v) { FAutoMoveScroll = v; }

  // The diagram's events: handlers receive the diagram as sender.
  const TNotifyEvent& OnHideInplaceEditor() const { return FDiagram->OnHideInplaceEditor; }
  void SetOnHideInplaceEditor(TNotifyEvent e) { FDiagram->OnHideInplaceEditor = std::move(e); }
  const TNotifyEvent& OnShowInplaceEditor() const { return FDiagram->OnShowInplaceEditor; }
  void SetOnShowInplaceEditor(TNotifyEvent e) { FDiagram->OnShowInplaceEditor = std::move(e); }
  const TNotifyEvent& OnChange() const { return FDiagram->OnChange; }
  void SetOnChange(TNotifyEvent e) { FDiagram->OnChange = std::move(e); }

  // Copied into the diagram, which gives it to the boxes it creates afterwards.
  const TKRTFont& Font() const { return FFont; }
  void SetFont(const TKRTFont& AFont);

  // --- the diagram's operations
  TNode* SelectedNode() const { return FDiagram->SelectedNode(); }
  TKRTShape* AddRoot() { return FDiagram->AddRoot(); }
  TNode* AddChild(TNode* AParent) { return FDiagram->AddChild(AParent); }
  TNode* InsertParent(TNode* X) { return FDiagram->InsertParent(X); }
  TNode* DeleteNode(TNode* X) { return FDiagram->DeleteNode(X); }
  void Clear() { FDiagram->Clear(); }
  void SelectNode(TNode* ANode) { FDiagram->SelectNode(ANode); }
  void SelectNodeShape(TNode* ANode) { FDiagram->SelectNodeShape(ANode); }
  void EditNode(TNode* ANode) { FDiagram->EditNode(ANode); }
  bool IsInplaceEditing() const { return FDiagram->IsInplaceEditing(); }
  void SetInplaceEditorVisible(bool AVisible) { FDiagram->SetInplaceEditorVisible(AVisible); }
  QWidget* InplaceEditor() const { return FDiagram->InplaceEditor(); }
  void SetInplaceEditor(QWidget* AEditor) { FDiagram->SetInplaceEditor(AEditor); }
  bool SelectedIsCase() const { return FDiagram->SelectedIsCase(); }
  int CaseCount(const TNode* ANode) const { return FDiagram->CaseCount(ANode); }
  std::string JSONText() const { return FDiagram->JSONText(); }
  void LoadFromJSON(const TKRTJsonValue& AObject) { FDiagram->LoadFromJSON(AObject); }
  void LoadFromJSONText(const std::string& AText) { FDiagram->LoadFromJSONText(AText); }
  void PaintToBitmap(QImage* AImage) { FDiagram->PaintToBitmap(AImage); }
  int DiagramWidth() const { return FDiagram->Extent().width(); }
  int DiagramHeight() const { return FDiagram->Extent().height(); }

  // --- zoom, for the session only: the file keeps no zoom
  double Zoom() const { return FDiagram->Scale(); }
  // Shows the diagram at AZoom (brought within KRTZoom's limits), keeping
  // the picture's point under AAnchor (a point of the viewport) in its place.
  void ZoomAbout(double AZoom, QPoint AAnchor);
  // The same about the viewport's top left corner.
  void SetZoom(double AZoom) { ZoomAbout(AZoom, QPoint(0, 0)); }
  // A step in or out about the viewport's centre, and the whole diagram in
  // the window from its top left (at the smallest zoom, if it still does not
  // fit, as far as keeps the selected box in view).
  void ZoomIn();
  void ZoomOut();
  void ZoomToActualSize();
  void ZoomToFit();

  // --- handlers the view installs on its diagram and on every box
  void DoOnClickShape(TKRTObject* Sender);
  void DoOnMouseWheel(TKRTObject* Sender, Qt::KeyboardModifiers Shift, int WheelDelta,
                      QPoint MousePos, bool& Handled);

  // Brings the box, with Gap to its right and below it, into view in whole
  // line steps: top before bottom, then left before right.
  void ScrollShapeIntoView(TKRTShape* AShape);
  // The same for the selected box, after a change that moved it.
  void ScrollSelectedIntoView();

  // A click on the view's own area, outside the diagram.
  TNotifyEvent OnClick;

 signals:
  // After every change of the zoom, when the diagram is shown at the new scale.
  void ZoomChanged();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void resizeEvent(QResizeEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  // PageUp, PageDown, Ctrl+Home and Ctrl+End (KRTScrollKeys).
  void keyPressEvent(QKeyEvent* e) override;

 private:
  // A notch over the diagram: one line, then the view's own step; with Shift sideways.
  void ScrollByNotch(int AWheelDelta, Qt::KeyboardModifiers AModifiers);
  // The view's own wheel step: what the bar makes of a notch.
  void ScrollBarsByWheel(QPoint AAngleDelta, Qt::KeyboardModifiers AModifiers);
  // The extent at the zoom, in the bars' pixels.
  QSize ZoomedExtent() const;
  // Ranges and pages of the bars for the zoomed extent, then the diagram's place.
  void UpdateBars();
  // The diagram shows the picture from the bars' values on, within the viewport.
  void PlaceDiagram();
  TKRTMouseWheelEvent WheelHandler();
  void DoOnCreateShape(TKRTObject* Sender);

  TKRTBoxFlowDiagram* FDiagram;  // a child of the viewport; Qt frees it with the view
  // The wheel handler every box shares.
  TKRTSharedEvent<TKRTMouseWheelEvent> FShapeWheel;
  bool FAutoMoveScroll = true;
  bool FLeftPressed = false;
  // A bar became needed or needless since the bars were last laid out.
  bool FBarsChanged = true;
  TKRTFont FFont;
};
