#pragma once
// A plain container of pages, each a borderless panel that fills it; only
// the page at SelectIndex is shown. It has no tabs of its own: a tab bar
// drives it with its selection.

#include <QWidget>
#include <memory>
#include <vector>

#include "KRTObject.h"

class TKRTPageControl;

// One page: a panel without a bevel that fills the page control.
class TKRTPage : public QWidget {
  Q_OBJECT

 public:
  explicit TKRTPage(QWidget* AParent = nullptr);
};

class TKRTPageCollectionItem {
 public:
  explicit TKRTPageCollectionItem(TKRTPage* APage) : FPage(APage) {}
  // The panel made for the item; the page control owns it.
  TKRTPage* Page() const { return FPage; }

 private:
  TKRTPage* FPage;
};

class TKRTPageCollection {
 public:
  explicit TKRTPageCollection(TKRTPageControl& AOwner) : FOwner(AOwner) {}
  TKRTPageCollection(const TKRTPageCollection&) = delete;
  TKRTPageCollection& operator=(const TKRTPageCollection&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  // nullptr for an index outside the pages.
  TKRTPageCollectionItem* Items(int AIndex) const;
  // Appends an item; its page is made on the spot.
  TKRTPageCollectionItem* Add();

 private:
  TKRTPageControl& FOwner;
  std::vector<std::unique_ptr<TKRTPageCollectionItem>> FItems;
};

class TKRTPageControl : public QWidget, public TKRTObject {
  Q_OBJECT

 public:
  explicit TKRTPageControl(QWidget* AParent = nullptr);
  ~TKRTPageControl() override;

  TKRTPageCollection& Pages() { return *FPages; }
  const TKRTPageCollection& Pages() const { return *FPages; }

  // Shows the child control at the index and hides the others. The pages
  // are counted as the control's child widgets, so a control placed
  // directly on the container counts as a page too. An index past them is
  // ignored; a negative one hides every page.
  int SelectIndex() const { return FSelectIndex; }
  void SetSelectIndex(int AIndex);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  friend class TKRTPageCollection;
  // The collection's notification for an added item.
  TKRTPage* PageAdded();
  std::vector<QWidget*> ChildControls() const;

  std::unique_ptr<TKRTPageCollection> FPages;
  int FSelectIndex = -1;
};
