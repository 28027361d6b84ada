#pragma once
// The diagram control: owns a forest of nodes whose boxes it lays out by
// itself, paints their connectors and marks, keeps the selection, answers
// the mouse and hosts the in-place caption editor.

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "KRTBoxFlowPaintIndex.h"
#include "KRTCaptionMarkup.h"
#include "KRTControl.h"
#include "KRTFlatForest.h"
#include "KRTFont.h"
#include "KRTForestListener.h"
#include "KRTJson.h"
#include "KRTOcclusion.h"
#include "KRTObject.h"
#include "KRTScreenTransition.h"
#include "KRTShape.h"

enum TKRTBoxFlowDiagramType { bfdtTransitionDiagram = 0, bfdtPAD = 1 };

class TKRTBoxFlowDiagram : public QWidget,
                           public TKRTControlHost,
                           public IKRTShapeHost,
                           public TKRTObject {
  Q_OBJECT

 public:
  using TNode = TKRTScreenTransition;

  explicit TKRTBoxFlowDiagram(QWidget* parent = nullptr);
  ~TKRTBoxFlowDiagram() override;

  // --- layout settings (the setters only store; the next operation uses them)
  TKRTBoxFlowDiagramType DiagramType() const { return FDiagramType; }
  void SetDiagramType(TKRTBoxFlowDiagramType AType);
  // PAD mode, the rules of structured charts: "case" counts only at the start
  // of a line, a box with several children and no case line draws them as a
  // sequence, a selection box is as wide as its condition, and labels and
  // jumps are not read from captions (code is no mark-up). Off for an empty
  // text; on, the text is the JSON object of the diagram's "padMode" member
  // (what an imported chart keeps for its way back into code), written back
  // as it was read. Changing it lays every tree out again.
  bool IsPadMode() const { return !FPadMode.empty(); }
  const std::string& PadModeText() const { return FPadMode; }
  void SetPadModeText(const std::string& AText);
  int BoxShapeWidth() const { return FBoxShapeWidth; }
  void SetBoxShapeWidth(int v) { FBoxShapeWidth = v; ForgetLayouts(); }
  int BoxShapeHeight() const { return FBoxShapeHeight; }
  void SetBoxShapeHeight(int v) { FBoxShapeHeight = v; ForgetLayouts(); }
  int Gap() const { return FGap; }
  void SetGap(int v) { FGap = v; ForgetLayouts(); }
  int PaddingLeft() const { return FPaddingLeft; }
  void SetPaddingLeft(int v) { FPaddingLeft = v; ForgetLayouts(); }
  int PaddingTop() const { return FPaddingTop; }
  void SetPaddingTop(int v) { FPaddingTop = v; ForgetLayouts(); }
  int PaddingRight() const { return FPaddingRight; }
  void SetPaddingRight(int v) { FPaddingRight = v; }
  int PaddingBottom() const { return FPaddingBottom; }
  void SetPaddingBottom(int v) { FPaddingBottom = v; }
  int LineWidth() const { return FLineWidth; }
  void SetLineWidth(int v) { FLineWidth = v; ForgetLayouts(); }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool v);
  // The size of the whole picture: with AutoSize its content and paddings
  // (any size within the coordinate limit, also past Qt's widget limit),
  // otherwise the widget's size. Export and the scrolling view use it.
  QSize Extent() const { return FAutoSize ? FExtent : size(); }

  // --- painting settings
  bool ShapeFocused() const { return FShapeFocused; }
  void SetShapeFocused(bool v) { FShapeFocused = v; }
  TColor ShapeFocuseColor() const { return FShapeFocuseColor; }
  void SetShapeFocuseColor(TColor c) { FShapeFocuseColor = c; }
  TKRTShapeLineType ShapeLineType() const { return FShapeLineType; }
  void SetShapeLineType(TKRTShapeLineType t);

  // --- editor and drag settings
  bool Edited() const { return FEdited; }
  void SetEdited(bool v) { FEdited = v; }
  bool IsShapeDragDrop() const { return FIsShapeDragDrop; }
  void SetIsShapeDragDrop(bool v);
  QWidget* InplaceEditor() const { return FInplaceEditor; }
  void SetInplaceEditor(QWidget* AEditor);

  // The font new boxes get; existing boxes keep theirs.
  const TKRTFont& Font() const { return FFont; }
  void SetFont(const TKRTFont& f);

  // --- the forest
  const std::vector<std::unique_ptr<TNode>>& Roots() const { return FRoots; }
  const std::vector<TNode*>& Selection() const { return FSelection; }
  TNode* NodeOfShape(const TKRTShape* AShape) const;
  // The box a dragged box would be hung under if dropped now, marked on
  // screen; none while nothing is dragged or where a drop is refused.
  TNode* DropTargetNode() const;
  // Every control on the diagram is a box of one of its nodes.
  int ShapeCount() const { return ControlCount(); }
  // Counts the times the forest was emptied (every load does): boxes placed
  // before one are not where boxes placed after it would be.
  std::uint32_t ClearCount() const { return FClearCount; }
  // Boxes were put back where a layout once left them (SetGeometry): what
  // the diagram kept of its layout and its paint index is redone.
  void GeometryRestored();

  // --- editing
  TKRTShape* AddRoot();
  TKRTShape* AddChild(TKRTShape* AParentShape);
  TNode* AddChild(TNode* AParent);
  TNode* InsertParent(TNode* X);
  // Deletes the box but keeps its children; answers the node to select next.
  TNode* DeleteNode(TNode* X);
  // Hangs ADragged under ATarget by the drop rules and lays out as a drop
  // does, without the drop's events (ATarget must not be ADragged).
  void DropNode(TNode* ADragged, TNode* ATarget);
  void Clear();

  // --- splicing: the reversible changes that undo and redo are made of.
  // Each changes the forest only; FinishSplice lays out and reports once.
  // Builds a node object's subtree and hangs it at AIndex among AParent's
  // children (nullptr: among the roots). The object must be valid.
  TNode* SpliceInsert(const TKRTJsonValue& ANodeObject, TNode* AParent, int AIndex);
  // Builds the forest's trees, boxes in the diagram's font, in one pass and
  // hangs them from AIndex on among AParent's children; answers the top box
  // of the first tree.
  TNode* SpliceInsertForest(const TKRTFlatForest& AForest, TNode* AParent, int AIndex);
  // Destroys X with its subtree.
  void SpliceDelete(TNode* X);
  // Destroys ACount children of AParent from AIndex on, with their subtrees.
  void SpliceDeleteChildren(TNode* AParent, int AIndex, int ACount);
  // Re-hangs X, with its subtree, at AIndex among AParent's children
  // (nullptr: among the roots), counted without X.
  void SpliceMove(TNode* X, TNode* AParent, int AIndex);
  // Lays out again what the splices since the last finish touched, sizes to
  // the content, raises OnChange and repaints.
  void FinishSplice();

  // --- selection
  void SelectNode(TNode* ANode);
  void AddToSelection(TNode* ANode);
  void SelectShape(TKRTShape* AShape);
  void SelectNodeShape(TNode* ANode);
  TNode* SelectedNode() const;
  bool SelectedIsCase() const;
  bool IsCaseNode(const TNode* ANode) const;
  int CaseCount(const TNode* ANode) const;

  // --- folding: a folded box's subtree is hidden on screen where it stands
  // (the boxes around do not move); pictures and prints show everything.
  // A view state: no change of the diagram. Selecting a hidden box unfolds
  // the boxes above it.
  bool IsFolded(const TNode* ANode) const { return FFolded.count(ANode) > 0; }
  // Only a box with children folds.
  void SetFolded(TNode* ANode, bool AFolded);
  bool IsHiddenByFold(const TNode* ANode) const;
  std::vector<const TNode*> FoldedNodes() const;

  // --- layout
  void PlaceNode(TNode* X);
  void FitCaseBox(TNode* X);
  void LayOutSubtree(TNode* Y);
  void RelayoutFrom(TNode* X);
  void ApplyAutoSize();

  // --- the diagram object of the note files
  // The diagram object as the note file holds it, in the JSON writer's form.
  std::string JSONText() const;
  // The same into a writer's destination, which may only count the bytes.
  void WriteJSONText(TKRTJsonOut& AOut) const;
  // How much that text grows when the forest's trees become the last
  // children of AParent.
  std::size_t ForestTextSize(const TKRTFlatForest& AForest, const TNode* AParent) const;
  // The size of the text of the tree that a valid node object builds.
  std::size_t NodeObjectTextSize(const TKRTJsonValue& AObject) const;
  // Throws EKRTJsonError unless AObject is a diagram object that loads: every
  // member that loading reads is there with its type. The message names the
  // faulty member by its path below APath, the path of AObject itself (with
  // "sheets[2].diagram": "sheets[2].diagram.rootShapes[0].shapes[4].caption").
  static void ValidateJSON(const TKRTJsonValue& AObject, std::string_view APath = {});
  // The same for one node object and its subtree.
  static void ValidateNodeJSON(const TKRTJsonValue& AObject, std::string_view APath = {});
  // Replaces the content with the diagram object's. Validates first: a
  // failed load leaves the diagram exactly as it was, and a valid one cannot
  // fail halfway. The boxes get the positions that adding them one by one in
  // file order gives, built in one pass.
  void LoadFromJSON(const TKRTJsonValue& AObject);
  // Fails before anything changes when the text is not a valid diagram object.
  void LoadFromJSONText(const std::string& AText);
  // Fills a box and hangs the node object's subtree under it, box by box
  // through the editing operations. Validates first, like LoadFromJSON.
  void LoadNode(TKRTShape* AShape, const TKRTJsonValue& AObject);

  // --- painting
  // Paints the whole diagram, without focus frames or background, into an image.
  void PaintToBitmap(QImage* AImage);
  // Paints what lies in AArea as PaintToBitmap does, on a painter in the
  // diagram's coordinates: the strips of a large image and vector pages.
  void PaintArea(QPainter& APainter, const QRect& AArea);
  void ShapePaintCaption(TKRTObject* Sender, TKRTCanvas& ACanvas, std::string& ACaption);

  // IKRTShapeHost
  bool GetShapeFocused() const override { return FShapeFocused; }
  TColor GetShapeFocuseColor() const override { return FShapeFocuseColor; }
  bool IsSelectedShape(const TKRTShape* AShape) const override;

  // --- editor hooks
  void ShowInplaceEditor(TKRTShape* AShape);
  // Lays the editor over the box as the diagram shows it now, without showing it.
  void PlaceInplaceEditor(TKRTShape* AShape);
  void EditNode(TNode* ANode);
  void SetInplaceEditorVisible(bool AVisible);
  bool IsInplaceEditing() const;
  void DoHideInplaceEditor();

  // --- mouse and drag handlers installed on every box
  void ShapeClick(TKRTObject* Sender);
  void DoOnDblClickShape(TKRTObject* Sender);
  void DoOnDragOverShape(TKRTObject* Sender, TKRTObject* Source, int X, int Y,
                         TKRTDragState State, bool& Accept);
  void DoOnDragDropShape(TKRTObject* Sender, TKRTObject* Source, int X, int Y);

  // --- events
  // Around a drop that may re-hang boxes: raised after the editor was
  // taken away and before anything moves, then after the drop's layout.
  std::function<void(TNode* ADragged, TNode* ATarget)> OnShapeDropping;
  TNotifyEvent OnShapeDropped;
  TNotifyEvent OnCreateShape;
  TNotifyEvent OnSelectShape;
  TNotifyEvent OnChange;
  TNotifyEvent OnShowInplaceEditor;
  TNotifyEvent OnHideInplaceEditor;
  TNotifyEvent OnClick;
  TKRTMouseWheelEvent OnMouseWheel;
  // Set by a view that scrolls the diagram: AutoSize then reports a new
  // Extent here and leaves the widget's size to the view.
  std::function<void()> OnExtentChange;
  // One listener at a time follows the forest's changes (nullptr: none).
  void SetForestListener(IKRTForestListener* AListener) { FForestListener = AListener; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void PaintDropTarget(QPainter& APainter);
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  // The focus coming back (from the caption editor) reaches the selected box.
  void focusInEvent(QFocusEvent* e) override;
  void HostClick() override;
  void ControlChanged(TKRTGraphicControl* AControl) override;
  bool ControlHidden(const TKRTGraphicControl* AControl) const override;
  void HostMouseWheel(QWheelEvent* e) override;

 private:
  // A loaded box gets its caption before anyone listens: measured once, no event.
  TKRTShape* CreateShape(const std::string& ACaption = std::string());
  std::unique_ptr<TNode> CreateNode(const std::string& ACaption = std::string());
  void ConfigureShape(TKRTShape& AShape) const;
  // One tree of a validated node object, laid out as AddRoot and AddChild
  // would lay it out box by box; answers the last box in file order.
  TNode* BuildTree(const TKRTJsonValue& AObject, int AEmptyBoxHeight);
  // The height an empty caption gives a box in the diagram's font.
  int EmptyBoxHeight() const;
  void NodeDestroy(TKRTObject* Sender);
  void ShapeCaptionChange(TKRTObject* Sender);
  void DoChange();
  void RepaintAll();
  // The end of every edit of the forest: size to the content, report, repaint.
  void FinishEdit();
  void ApplyShapeSettings(TKRTShape* AShape) const;
  void FitCaseBoxesUpFrom(TNode* ANode);
  void DestroyRoot(TNode* ANode);
  void DestroyRoots();
  // Roots own the parentless nodes: these move ownership in and out of the list.
  void AdoptRoot(TNode* ANode, size_t AIndex);
  std::unique_ptr<TNode> ReleaseRoot(TNode* ANode);
  int RootIndex(const TNode* ANode) const;

  // Layout walks that already know the MaxBottom of the prior sibling (it
  // was laid out in the same walk) pass it on instead of measuring again.
  // Answers whether the box is now sized to its caption (IsSizedBox).
  bool PlaceNodeBelow(TNode* X, std::optional<int> APriorBottom);
  // A subtree that a whole walk laid out, unchanged since, comes out of
  // another walk as it was, moved with its top box: its top box is placed
  // and the rest moved by as much. Answers the subtree's lowest bottom, or
  // nothing when the subtree has to be walked.
  std::optional<int> MoveLaidOutSubtree(TNode* X, std::optional<int> APriorBottom);
  bool HoldsLayout(const TNode* X) const;
  // Moves every box below X by ADelta; false (and nothing moved) when a box
  // would leave the coordinate range, where layout would clamp it instead.
  bool ShiftDescendants(TNode* X, QPoint ADelta);
  // The lowest bottom of the subtree's boxes.
  int SubtreeBottom(const TNode* X) const;
  // A setting that places boxes changed: no subtree is as layout left it.
  void ForgetLayouts() { ++FLayoutGeneration; }
  int LayOutSubtreeBelow(TNode* Y, std::optional<int> APriorBottom);
  // FitCaseBox with the last child's centre line given instead of read: a
  // load fits a box against its last child as that child stood when added.
  void FitCaseBoxTo(TNode* X, int ALastChildCentreY);
  // The fit makes X a selection box: a PAD box of two or more children, no loop.
  bool FitsAsSelectionBox(const TNode* X) const;
  // X is an ordinary box as its fit would leave it: the fit would change nothing.
  bool IsFittedBox(const TNode* X) const;
  // Lays out every child's subtree in order; answers their largest MaxBottom.
  int LayOutChildren(TNode* AParent);
  // Lays out every sibling after ANode, the first below ANode's subtree.
  void LayOutFollowers(TNode* ANode, int ANodeBottom);
  // Lays out what follows ANode's subtree: the later siblings of ANode and
  // of each of its ancestors, with their subtrees.
  void LayOutAfterSubtreeOf(TNode* ANode);


  // Connectors, branch texts and jump lines, then the boxes: the whole picture
  // of the exposed rectangle, without background.
  // On screen (AOnScreen) folded-away subtrees are left out, and what boxes
  // painted later cover whole is not drawn.
  void PaintDiagram(QPainter& APainter, const QRect& AExposed, bool AOnScreen);
  // The connectors, branch texts and jump lines of the queried paint items;
  // with AOcclusion, only the parts of connectors its covers leave visible.
  void PaintConnectors(TKRTCanvas& ACanvas, const TKRTOcclusion* AOcclusion,
                       const std::unordered_set<const TNode*>* AFolded);
  // A connector line, without the stretches AOcclusion hides (when given).
  static void DrawConnector(TKRTCanvas& ACanvas, QPoint AFrom, QPoint ATo, const TKRTOcclusion* AOcclusion);
  // The mark on each folded box on show; on screen only.
  void PaintFoldMarks(QPainter& APainter);
  void UnfoldAbove(const TNode* ANode);
  TKRTBoxFlowPaintIndex& PaintIndex();
  // A box whose connectors, or whose children's, the paint index must redo.
  void MarkChanged(TNode* ANode) { FPaintIndex.NodeChanged(ANode); }
  void DrawBranchLabel(TKRTCanvas& ACanvas, QPoint P, const std::string& B);
  void DrawJumpLine(TKRTCanvas& ACanvas, QPoint F, QPoint T);

  TKRTBoxFlowDiagramType FDiagramType = bfdtTransitionDiagram;
  std::string FPadMode;
  // Counts the changes of settings that place boxes (TLayoutState); 0 is never one.
  std::uint32_t FLayoutGeneration = 1;
  std::uint32_t FClearCount = 0;
  int FBoxShapeWidth = 100;
  int FBoxShapeHeight = 100;
  int FGap = 40;
  int FPaddingLeft = 0;
  int FPaddingTop = 0;
  int FPaddingRight = 0;
  int FPaddingBottom = 0;
  int FLineWidth = 1;
  bool FAutoSize = false;
  QSize FExtent;
  bool FShapeFocused = false;
  TColor FShapeFocuseColor = 0xE16941;
  TKRTShapeLineType FShapeLineType = sltNormal;
  bool FEdited = false;
  bool FIsShapeDragDrop = false;
  QPointer<QWidget> FInplaceEditor;
  TKRTFont FFont;

  std::vector<std::unique_ptr<TNode>> FRoots;
  // The handlers every box and node of the diagram shares.
  struct {
    TKRTSharedEvent<TNotifyEvent> Click, DblClick, CaptionChange, FontChange, Destroy;
    TKRTSharedEvent<TKRTDragOverEvent> DragOver;
    TKRTSharedEvent<TKRTDragDropEvent> DragDrop;
    TKRTSharedEvent<TKRTShapePaintCaptionEvent> PaintCaption;
  } FBoxHandlers;
  std::vector<TNode*> FSelection;
  std::unordered_set<const TNode*> FFolded;
  TKRTBoxFlowPaintIndex FPaintIndex;
  std::vector<TKRTBoxFlowPaintIndex::TItem> FPaintItems;
  std::vector<TKRTBoxFlowPaintIndex::TTrunk> FPaintTrunks;
  // Where the splices since the last FinishSplice need layout again: from
  // these boxes, and after the subtrees of those that lost their last child.
  std::vector<TNode*> FSpliceDirty;
  std::vector<TNode*> FSpliceShrunk;
  void SpliceAttach(TNode* X, TNode* AParent, int AIndex);
  // A valid node object's subtree, hanging nowhere yet and not laid out.
  std::unique_ptr<TNode> CreateTree(const TKRTJsonValue& AObject);
  void SpliceDetach(TNode* X);
  // Where layout must start again once AParent lost its child at AIndex.
  void NoteRemovalAt(TNode* AParent, int AIndex);
  // Drops the layout work listed inside the subtrees that go.
  void ForgetSpliceWorkIn(const std::unordered_set<const TNode*>& AGone);

  // What the forest listener is told; nothing while a reset is under way.
  IKRTForestListener* FForestListener = nullptr;
  int FResetDepth = 0;
  IKRTForestListener* Listener() const { return FResetDepth == 0 ? FForestListener : nullptr; }
  void NoteChildrenChanging(const TNode* AParent, int AFirst, int ACount) {
    if (auto* l = Listener()) l->ChildrenChanging(AParent, AFirst, ACount);
  }
  void NoteChildrenChanged(const TNode* AParent, int AFirst, int ACount) {
    if (auto* l = Listener()) l->ChildrenChanged(AParent, AFirst, ACount);
  }
  std::pair<const TNode*, int> DropScope(const TNode* dn, const TNode* tn) const;
  int ChildCountOf(const TNode* AParent) const {
    return AParent ? AParent->ChildCount() : static_cast<int>(FRoots.size());
  }
  // A load or a clear, reported once however they nest.
  class TResetNote {
   public:
    explicit TResetNote(TKRTBoxFlowDiagram& ADiagram);
    ~TResetNote();
    TResetNote(const TResetNote&) = delete;
    TResetNote& operator=(const TResetNote&) = delete;

   private:
    TKRTBoxFlowDiagram& FDiagram;
  };
};
