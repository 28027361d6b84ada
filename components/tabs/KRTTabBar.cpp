#include "KRTTabBar.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <algorithm>
#include <utility>

#include "KRTComposition.h"
#include "KRTPageControl.h"
#include "KRTTabScrollButtons.h"

namespace {

constexpr int DefaultWidth = 100;
constexpr int DefaultHeight = 26;
constexpr TColor EditorColor = 0xDEC4B0;

}  // namespace

// ---------------------------------------------------------------------------
// TKRTTabCollectionItem

TKRTTabCollectionItem::TKRTTabCollectionItem(TKRTTabCollection& ACollection, int AIndex)
    : FCollection(ACollection), FIndex(AIndex) {}

void TKRTTabCollectionItem::SetCaption(const std::string& ACaption) {
  if (ACaption == FCaption) return;
  FCaption = ACaption;
  FShapedCaption.reset();
  FCollection.Owner().update();
}

TRect TKRTTabCollectionItem::Rect() const { return FCollection.Owner().TabRect(FIndex); }

// ---------------------------------------------------------------------------
// TKRTTabCollection

TKRTTabCollection::TKRTTabCollection(TKRTTabBar& AOwner) : FOwner(AOwner) {}

TKRTTabCollection::~TKRTTabCollection() = default;

TKRTTabCollectionItem* TKRTTabCollection::Items(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return nullptr;
  return FItems[size_t(AIndex)].get();
}

TKRTTabCollectionItem* TKRTTabCollection::Add() {
  FItems.push_back(std::unique_ptr<TKRTTabCollectionItem>(new TKRTTabCollectionItem(*this, Count())));
  TKRTTabCollectionItem* item = FItems.back().get();
  FOwner.TabAdded(Count());
  return item;
}

void TKRTTabCollection::Delete(int AIndex) {
  const TKRTTabCollectionItem* item = Items(AIndex);
  if (!item) return;
  FOwner.TabDeleting(item, Count());
  // The bar's handlers ran in between: find the item again.
  const auto it = std::find_if(FItems.begin(), FItems.end(),
                               [item](const auto& p) { return p.get() == item; });
  if (it == FItems.end()) return;
  const int index = int(it - FItems.begin());
  FItems.erase(it);
  Renumber(index);
  FOwner.TabsChanged();
}

void TKRTTabCollection::Clear() {
  FOwner.HideInplaceEditor();
  FOwner.FClickedItem = nullptr;
  FItems.clear();
  FOwner.TabsChanged();
}

void TKRTTabCollection::Exchange(int AIndex1, int AIndex2) {
  if (!Items(AIndex1) || !Items(AIndex2)) return;
  std::swap(FItems[size_t(AIndex1)], FItems[size_t(AIndex2)]);
  FItems[size_t(AIndex1)]->FIndex = AIndex1;
  FItems[size_t(AIndex2)]->FIndex = AIndex2;
}

void TKRTTabCollection::Renumber(int AFrom) {
  for (int i = AFrom; i < Count(); ++i) FItems[size_t(i)]->FIndex = i;
}

// ---------------------------------------------------------------------------
// TKRTTabBar: properties, selection, collection notifications

TKRTTabBar::TKRTTabBar(QWidget* AParent)
    : QWidget(AParent),
      FTabs(std::make_unique<TKRTTabCollection>(*this)),
      FScrollButtons(new TKRTTabScrollButtons(this)),
      FEditor(new QLineEdit(this)) {
  resize(DefaultWidth, DefaultHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  FEditor->setFrame(false);
  QPalette palette = FEditor->palette();
  palette.setColor(QPalette::Base, ColorToQColor(EditorColor));
  FEditor->setPalette(palette);
  FEditor->hide();
  connect(FEditor, &QLineEdit::textChanged, this, [this] { DoChangeEditor(); });
  FEditor->installEventFilter(this);
  TKRTComposition::Instance();
  DoChangeFont();

  // Twice as wide as the bar is high, one pixel in from the top and two from the right.
  const int buttonsWidth = 2 * height();
  const int buttonsHeight = height() - 2;
  FScrollButtons->setGeometry(width() - buttonsWidth - 2, 1, buttonsWidth, buttonsHeight);
  FButtonsRightGap = width() - FScrollButtons->geometry().right() - 1;
  FButtonsBottomGap = height() - FScrollButtons->geometry().bottom() - 1;
  FScrollButtons->OnClick = [this](TKRTObject* Sender) { DoOnClickTabLRBtn(Sender); };
}

TKRTTabBar::~TKRTTabBar() {
  // The editor outlives this part of the bar (Qt frees the children later):
  // nothing it does then may reach the bar's handlers.
  FEditor->removeEventFilter(this);
  disconnect(FEditor, nullptr, this, nullptr);
  if (FDragging) qApp->removeEventFilter(this);
}

QSize TKRTTabBar::sizeHint() const { return QSize(DefaultWidth, DefaultHeight); }

void TKRTTabBar::SetFont(const TKRTFont& AFont) {
  if (AFont == FFont) return;
  FFont = AFont;
  for (int i = 0; i < FTabs->Count(); ++i) FTabs->Items(i)->FShapedCaption.reset();
  DoChangeFont();
}

void TKRTTabBar::DoChangeFont() {
  FEditor->setFont(FFont.ToQFont());
  QPalette palette = FEditor->palette();
  palette.setColor(QPalette::Text, ColorToQColor(FFont.Color));
  FEditor->setPalette(palette);
}

void TKRTTabBar::SetBackColor(TColor AColor) {
  if (AColor == FBackColor) return;
  FBackColor = AColor;
  update();
}

void TKRTTabBar::SetTabColor(TColor AColor) {
  if (AColor == FTabColor) return;
  FTabColor = AColor;
  update();
}

void TKRTTabBar::SetTabPosition(TTabPosition APosition) {
  if (APosition == FTabPosition) return;
  FTabPosition = APosition;
  update();
}

void TKRTTabBar::SetPaddingText(int APadding) {
  if (APadding == FPaddingText) return;
  FPaddingText = APadding;
  update();
}

void TKRTTabBar::SetIsMoveTab(bool AValue) {
  FIsMoveTab = AValue;
  if (AValue) FDragMode = TKRTDragMode::Automatic;
}

void TKRTTabBar::SetPageControl(TKRTPageControl* APageControl) {
  if (APageControl == FPageControl) return;
  FPageControl = APageControl;
  if (FPageControl) FPageControl->SetSelectIndex(FSelectIndex);
}

void TKRTTabBar::SetTabPageControl(QTabWidget* ATabPageControl) {
  if (ATabPageControl == FTabPageControl) return;
  FTabPageControl = ATabPageControl;
  if (FTabPageControl) FTabPageControl->setCurrentIndex(FSelectIndex);
}

int TKRTTabBar::DrawStartIndex() const { return FScrollButtons->Position(); }

void TKRTTabBar::SetDrawStartIndex(int AIndex) {
  if (AIndex == DrawStartIndex()) return;
  FScrollButtons->SetPosition(AIndex);
  ApplyPosition();
}

void TKRTTabBar::DoOnClickTabLRBtn(TKRTObject*) {
  if (FScrollButtons->Position() == FAppliedPosition) return;
  // A rename stays with its tab: scrolling the tab away from under the editor ends it.
  DoExitEditor();
  ApplyPosition();
}

// The picture, and with it hit testing, starts at the position applied last;
// any change of the buttons' position the bar makes itself is applied at once.
void TKRTTabBar::ApplyPosition() {
  FAppliedPosition = FScrollButtons->Position();
  update();
}

void TKRTTabBar::SetSelectIndex(int AIndex) {
  if (AIndex == FSelectIndex) return;
  const int count = FTabs->Count();
  if (count == 0) {
    FSelectIndex = -1;
    return;
  }
  int n = AIndex >= count ? 0 : AIndex;
  // The handler may redirect the selection; its answer is taken as it is.
  if (OnSelectChangeing) OnSelectChangeing(this, FSelectIndex, n);
  FSelectIndex = n;
  if (FPageControl && FPageControl->Pages().Count() == FTabs->Count())
    FPageControl->SetSelectIndex(n);
  if (FTabPageControl && FTabPageControl->count() == FTabs->Count())
    FTabPageControl->setCurrentIndex(n);
  if (OnSelectChange) OnSelectChange(this, n);
  // A tab scrolled out or cut at the left edge becomes the first one drawn whole.
  if (n >= 0 && n < FTabs->Count() && TabRect(n).Left < 0) FScrollButtons->SetPosition(n);
  ApplyPosition();
}

TKRTTabCollectionItem* TKRTTabBar::AddTab() {
  TKRTTabCollectionItem* item = FTabs->Add();
  update();
  return item;
}

void TKRTTabBar::TabAdded(int ACount) {
  FScrollButtons->SetMax(ACount - 1);
  SetSelectIndex(ACount - 1);
  ApplyPosition();
}

void TKRTTabBar::TabDeleting(const TKRTTabCollectionItem* AItem, int ACount) {
  // A rename belongs to its tab: when that tab goes, the rename goes with it.
  if (AItem == FEditorItem) HideInplaceEditor();
  if (AItem == FClickedItem) FClickedItem = nullptr;
  const int remaining = ACount - 1;
  FScrollButtons->SetMax(remaining - 1);
  if (FScrollButtons->Position() >= remaining) FScrollButtons->SetPosition(remaining - 1);
  if (FSelectIndex >= remaining) SetSelectIndex(remaining - 1);
  ApplyPosition();
}

int TKRTTabBar::IndexOfCaption(const std::string& ACaption) const {
  for (int i = 0; i < FTabs->Count(); ++i) {
    if (FTabs->Items(i)->Caption() == ACaption) return i;
  }
  return -1;
}

void TKRTTabBar::MoveTab(int AToIndex, int AFromIndex) {
  if (AToIndex == AFromIndex) return;
  if (!FTabs->Items(AToIndex) || !FTabs->Items(AFromIndex)) return;
  HideInplaceEditor();
  // Neighbours change places one step at a time; each place keeps its rectangle.
  const int step = AToIndex < AFromIndex ? -1 : 1;
  for (int d = AFromIndex; d != AToIndex; d += step) FTabs->Exchange(d, d + step);
  if (OnMoveTab) OnMoveTab(this, AToIndex, AFromIndex);
  update();
}

TRect TKRTTabBar::TabRect(int AIndex) const {
  const int drawn = AIndex - FDrawnFirst;
  if (drawn >= 0 && drawn < int(FDrawnRects.size())) return FDrawnRects[size_t(drawn)];
  if (AIndex < FPaintStart) return TRect{-1, -1, -1, -1};
  return TRect{};
}

int TKRTTabBar::TabAt(QPoint APoint) const {
  // Tabs deleted since the last paint are not hit.
  const int drawn = std::min(int(FDrawnRects.size()), FTabs->Count() - FDrawnFirst);
  for (int i = 0; i < drawn; ++i) {
    if (FDrawnRects[size_t(i)].Contains(APoint)) return FDrawnFirst + i;
  }
  return -1;
}
