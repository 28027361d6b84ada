/*
 * Shows one child widget at a time, chosen by index, and creates the pages that fill it. Adding an
 * item to the collection calls back into the control, which makes the page as its own child and
 * hands it over for the new item. The selection index counts all non-window child widgets in child
 * order, not just pages, so other controls placed inside shift it.
 */
#include "KRTPageControl.h"

TKRTPage::TKRTPage(QWidget* AParent) : QWidget(AParent) { setAutoFillBackground(true); }

// ---------------------------------------------------------------------------
// TKRTPageCollection

TKRTPageCollectionItem* TKRTPageCollection::Items(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return nullptr;
  return FItems[size_t(AIndex)].get();
}

TKRTPageCollectionItem* TKRTPageCollection::Add() {
  FItems.push_back(std::make_unique<TKRTPageCollectionItem>(FOwner.PageAdded()));
  return FItems.back().get();
}

// ---------------------------------------------------------------------------
// TKRTPageControl

TKRTPageControl::TKRTPageControl(QWidget* AParent)
    : QWidget(AParent), FPages(std::make_unique<TKRTPageCollection>(*this)) {
  setAutoFillBackground(true);
}

// The page panels go with the widget (Qt frees the children), then the items.
TKRTPageControl::~TKRTPageControl() = default;

TKRTPage* TKRTPageControl::PageAdded() {
  auto* page = new TKRTPage();
  page->hide();
  page->setParent(this);
  // resizeEvent sizes pages only when the control changes size, so a new page needs its first
  // geometry here.
  page->setGeometry(rect());
  // Runs after setParent, because SetSelectIndex looks the page up among the children. Later pages
  // stay hidden until selected.
  if (FSelectIndex == -1) SetSelectIndex(0);
  return page;
}

std::vector<QWidget*> TKRTPageControl::ChildControls() const {
  std::vector<QWidget*> controls;
  for (QObject* child : children()) {
    if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow()) controls.push_back(w);
  }
  return controls;
}

void TKRTPageControl::SetSelectIndex(int AIndex) {
  if (AIndex == FSelectIndex) return;
  const std::vector<QWidget*> controls = ChildControls();
  if (controls.empty()) FSelectIndex = -1;
  // The signed comparison lets -1 through, which matches no control below and so hides them all.
  // With three controls, index 3 returns here and the selection stays.
  if (AIndex >= int(controls.size())) return;
  FSelectIndex = AIndex;
  for (size_t i = 0; i < controls.size(); ++i) controls[i]->setVisible(int(i) == AIndex);
}

void TKRTPageControl::resizeEvent(QResizeEvent*) {
  // Pages fill the container; other child controls keep their own place.
  for (QWidget* w : ChildControls()) {
    if (qobject_cast<TKRTPage*>(w)) w->setGeometry(rect());
  }
}
