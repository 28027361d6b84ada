#pragma once
// The owner-drawn strip of captioned tabs that shows a note's sheets: select
// by click, rename in place by double click, reorder by dragging, scroll with
// two arrows, ask for a context menu with the right button. It can drive a
// page container with its selection.
//
// A bar may hold thousands of tabs: painting measures and draws only the
// tabs from the scroll position to the right edge, and hit testing looks only
// at the tabs the last paint drew.

#include <QPointer>
#include <QTabWidget>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KRTCanvas.h"
#include "KRTColor.h"
#include "KRTControl.h"
#include "KRTFont.h"
#include "KRTObject.h"
#include "KRTPageControl.h"
#include "KRTRect.h"

class QLineEdit;
class TKRTTabBar;
class TKRTTabCollection;
class TKRTTabScrollButtons;

// The side on which the tabs open towards the page. tpTop draws the tabs
// along the bottom edge of the bar, tpBottom along its top edge; tpLeft and
// tpRight draw like tpTop.
enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };

using TKRTTabCaptionChangeEvent =
    std::function<void(TKRTObject* Sender, int AIndex, std::string& ACaption)>;
using TKRTTabPopupEvent = std::function<void(TKRTObject* Sender, int AIndex, int X, int Y)>;
using TKRTTabSelectChangeEvent = std::function<void(TKRTObject* Sender, int AIndex)>;
using TKRTTabSelectChangeingEvent =
    std::function<void(TKRTObject* Sender, int AOldIndex, int& ANewIndex)>;
using TKRTTabMoveChangeEvent = std::function<void(TKRTObject* Sender, int AToIndex, int AFromIndex)>;
using TKRTMouseEvent = std::function<void(TKRTObject* Sender, Qt::MouseButton Button,
                                          Qt::KeyboardModifiers Shift, int X, int Y)>;

class TKRTTabCollectionItem {
 public:
  TKRTTabCollectionItem(const TKRTTabCollectionItem&) = delete;
  TKRTTabCollectionItem& operator=(const TKRTTabCollectionItem&) = delete;

  const std::string& Caption() const { return FCaption; }
  // A different text (compared byte for byte) is stored and repaints the bar.
  void SetCaption(const std::string& ACaption);
  int Index() const { return FIndex; }
  // Where the last paint drew the tab, in the bar's client coordinates;
  // (-1,-1,-1,-1) for a tab scrolled out to the left and (0,0,0,0) for one
  // that paint has not drawn (new, or past the right edge). Neither is hit.
  TRect Rect() const;

 private:
  friend class TKRTTabCollection;
  friend class TKRTTabBar;
  TKRTTabCollectionItem(TKRTTabCollection& ACollection, int AIndex);

  TKRTTabCollection& FCollection;
  int FIndex;
  std::string FCaption;
  // The caption shaped in the bar's font, kept until the caption or the
  // font changes: paints then measure and shape no text again.
  std::optional<TKRTShapedText> FShapedCaption;
};

// The bar's tabs. Adding and deleting notify the bar, which moves its
// selection and scroll range (and raises its selection events).
class TKRTTabCollection {
 public:
  explicit TKRTTabCollection(TKRTTabBar& AOwner);
  ~TKRTTabCollection();
  TKRTTabCollection(const TKRTTabCollection&) = delete;
  TKRTTabCollection& operator=(const TKRTTabCollection&) = delete;

  TKRTTabBar& Owner() const { return FOwner; }
  int Count() const { return static_cast<int>(FItems.size()); }
  // nullptr for an index outside the tabs.
  TKRTTabCollectionItem* Items(int AIndex) const;

  // Appends a tab with an empty caption; the bar selects it at once.
  TKRTTabCollectionItem* Add();
  // Deletes one tab; an index outside the tabs does nothing.
  void Delete(int AIndex);
  // Removes every tab; the bar's selection and scroll position stay.
  void Clear();
  void Exchange(int AIndex1, int AIndex2);

 private:
  void Renumber(int AFrom);

  TKRTTabBar& FOwner;
  std::vector<std::unique_ptr<TKRTTabCollectionItem>> FItems;
};

class TKRTTabBar : public QWidget, public TKRTObject {
  Q_OBJECT

 public:
  explicit TKRTTabBar(QWidget* AParent = nullptr);
  ~TKRTTabBar() override;

  // --- properties
  // The captions' font, copied into the rename editor; the bar repaints at
  // its next paint.
  const TKRTFont& Font() const { return FFont; }
  void SetFont(const TKRTFont& AFont);
  TKRTTabCollection& Tabs() { return *FTabs; }
  const TKRTTabCollection& Tabs() const { return *FTabs; }
  TColor BackColor() const { return FBackColor; }
  void SetBackColor(TColor AColor);
  TColor TabColor() const { return FTabColor; }
  void SetTabColor(TColor AColor);
  // Page containers shown at the selected index; not owned.
  TKRTPageControl* PageControl() const { return FPageControl; }
  void SetPageControl(TKRTPageControl* APageControl);
  QTabWidget* TabPageControl() const { return FTabPageControl; }
  void SetTabPageControl(QTabWidget* ATabPageControl);
  int SelectIndex() const { return FSelectIndex; }
  void SetSelectIndex(int AIndex);
  TTabPosition TabPosition() const { return FTabPosition; }
  void SetTabPosition(TTabPosition APosition);
  TColor DevColor() const { return FDevColor; }
  void SetDevColor(TColor AColor) { FDevColor = AColor; }
  int PaddingText() const { return FPaddingText; }
  void SetPaddingText(int APadding);
  bool IsRenameCaption() const { return FIsRenameCaption; }
  void SetIsRenameCaption(bool AValue) { FIsRenameCaption = AValue; }
  bool IsMoveTab() const { return FIsMoveTab; }
  void SetIsMoveTab(bool AValue);
  TKRTDragMode DragMode() const { return FDragMode; }
  void SetDragMode(TKRTDragMode AMode) { FDragMode = AMode; }

  // The index of the first tab drawn whole: the scroll buttons' position.
  int DrawStartIndex() const;
  void SetDrawStartIndex(int AIndex);
  // The tab a move-drag started on; -1 while no such drag is under way.
  int DragFromIndex() const { return FDragFromIndex; }

  // --- operations
  // Appends a tab (which selects it) and answers it; the caller sets its caption.
  TKRTTabCollectionItem* AddTab();
  void DeleteTab(int AIndex) { FTabs->Delete(AIndex); }
  // The first tab, in index order, whose rectangle holds the client point; -1 if none.
  int TabAt(QPoint APoint) const;
  // The first tab whose caption equals the text byte for byte; -1 if none.
  int IndexOfCaption(const std::string& ACaption) const;
  // Moves tab AFromIndex to AToIndex; the tabs between shift towards
  // AFromIndex. An index outside the tabs does nothing.
  void MoveTab(int AToIndex, int AFromIndex);

  // Moves tab AFromIndex to AToIndex as a drop there does: OnMoveTab, then
  // the moved tab is selected without the selection events.
  void DropTab(int AToIndex, int AFromIndex);

  // --- renaming in place
  // Selects the tab and opens its rename editor, as a double click does.
  void RenameTab(int AIndex);
  bool IsEditing() const { return FEditorShown; }
  // Hides the rename editor without taking its text.
  void HideInplaceEditor();
  QLineEdit* InplaceEditor() const { return FEditor; }
  TKRTTabScrollButtons* ScrollButtons() const { return FScrollButtons; }

  // Paints the strip (its child controls aside) and records where each tab
  // went, as the widget's own paint does.
  void PaintTo(QPainter& APainter);

  QSize sizeHint() const override;

  // --- handlers hooked into the inner controls
  void DoChangeEditor();
  // Takes the editor's text as the caption of the tab it renames.
  void DoExitEditor();
  void DoOnClickTabLRBtn(TKRTObject* Sender);
  void DoChangeFont();

  // --- events
  TNotifyEvent OnHideInplaceEditor;
  TKRTTabCaptionChangeEvent OnTabCaptionChange;
  TKRTTabPopupEvent OnPopup;
  TKRTTabSelectChangeEvent OnSelectChange;
  TKRTTabSelectChangeingEvent OnSelectChangeing;
  TKRTTabMoveChangeEvent OnMoveTab;
  TKRTMouseEvent OnMouseUp;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  friend class TKRTTabCollection;
  friend class TKRTTabCollectionItem;

  // Collection notifications; ACount is the number of tabs at the time.
  void TabAdded(int ACount);
  void TabDeleting(const TKRTTabCollectionItem* AItem, int ACount);
  void TabsChanged() { update(); }
  TRect TabRect(int AIndex) const;

  // Renaming
  void ShowInplaceEditor(int AIndex);

  void ApplyPosition();

  // Reordering by dragging, inside the bar only
  bool DragOver(QPoint APoint);
  void DragDrop(QPoint APoint);
  // Ends a drag without a drop, whatever ended it.
  void CancelDrag();
  void EndDrag();
  bool EndsDrag(QObject* AWatched, QEvent* AEvent) const;
  // The part of the bar where tabs are clicked and dropped: less its scroll buttons.
  bool OnStrip(QPoint APoint) const;

  // Painting
  void DrawTabs(TKRTCanvas& ACanvas);
  const TKRTShapedText& ShapedCaption(TKRTTabCollectionItem& ATab, const TKRTCanvas& ACanvas);
  void DrawDropMark(TKRTCanvas& ACanvas);

  std::unique_ptr<TKRTTabCollection> FTabs;
  TKRTFont FFont;
  TColor FBackColor = clWindow;
  TColor FTabColor = clBtnFace;
  TColor FDevColor = 10267309;
  QPointer<TKRTPageControl> FPageControl;
  QPointer<QTabWidget> FTabPageControl;
  int FSelectIndex = -1;
  TTabPosition FTabPosition = tpTop;
  int FPaddingText = 4;
  bool FIsRenameCaption = false;
  bool FIsMoveTab = false;
  TKRTDragMode FDragMode = TKRTDragMode::Manual;

  // The scroll buttons and the position the bar last took from them.
  TKRTTabScrollButtons* FScrollButtons;
  int FAppliedPosition = 0;
  // Keep their distance to the right and bottom edges on a resize.
  int FButtonsRightGap = 0;
  int FButtonsBottomGap = 0;

  // What the last paint drew: tabs below FPaintStart were scrolled out; the
  // tabs from FDrawnFirst on have the rectangles in FDrawnRects.
  int FPaintStart = 0;
  int FDrawnFirst = 0;
  std::vector<TRect> FDrawnRects;

  // The rename editor and the tab it renames: the tab itself, not its
  // index, which deleting or moving another tab changes.
  QLineEdit* FEditor;
  bool FEditorShown = false;
  TKRTTabCollectionItem* FEditorItem = nullptr;

  // The left button's press and the drag it may start.
  bool FLeftPressed = false;
  QPoint FPressPos;
  bool FDragging = false;
  // The tab the last click selected, and whether the next release ends a double click.
  TKRTTabCollectionItem* FClickedItem = nullptr;
  bool FDoubleClickRelease = false;
  int FDragFromIndex = -1;
  int FDropIndex = -1;  // where the dragged tab would land, -1 for a refused place
};
