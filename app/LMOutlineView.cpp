// The outline's list view and the delegate that indents its rows. The view
// keeps no state per row: a row's place is its number times the row height,
// the scroll bar counts rows, and a paint asks only for the rows on show.
#include "LMOutlineView.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "KRTComposition.h"

namespace {

// Turns keys, clicks and drags into changes of the current row and of the expanded rows, and
// paints the result. RowHeight, FirstRow and RowsOnShow are the shared measure: visualRect goes
// from row to pixels, indexAt back, and painting, hit tests and scrolling build on them. The
// delegate draws a mark where MarkRect looks for clicks, so both must indent alike. Left, Right
// and clicks on a mark reach the model through SetRowExpanded.
class TOutlineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override {
    const auto branch = TLMOutlineModel::TBranch(AIndex.data(TLMOutlineModel::BranchRole).toInt());
    QStyleOptionViewItem option = AOption;
    // At depth 3 in a row 200 wide the mark starts at 48 and the caption at 64; at depth 10 the
    // indentation of 160 is cut to 100.
    const int left =
        option.rect.left() + TFLMOutlineView::Indent(AIndex.data(TLMOutlineModel::DepthRole).toInt(), option.rect.width());
    if (branch != TLMOutlineModel::brLeaf) {
      QStyleOption mark;
      mark.initFrom(option.widget);
      mark.rect = QRect(left, option.rect.top(), TFLMOutlineView::Indentation(), option.rect.height());
      mark.state = QStyle::State_Item | QStyle::State_Children;
      if (branch == TLMOutlineModel::brExpanded) mark.state |= QStyle::State_Open;
      option.widget->style()->drawPrimitive(QStyle::PE_IndicatorBranch, &mark, APainter, option.widget);
    }
    // A leaf leaves the mark's width free too, so captions of one depth line up.
    option.rect.setLeft(left + TFLMOutlineView::Indentation());
    QStyledItemDelegate::paint(APainter, option, AIndex);
  }
};

}  // namespace

TFLMOutlineView::TFLMOutlineView(QWidget* AParent) : QListView(AParent) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Letters act as on the diagram, which takes no composition either.
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  setDropIndicatorShown(true);
  setItemDelegate(new TOutlineDelegate(this));
}

void TFLMOutlineView::SetOutline(TLMOutlineModel* AModel) {
  FModel = AModel;
  setModel(AModel);
}

// The same sum as in the delegate's paint: change one and clicks miss the drawn mark.
QRect TFLMOutlineView::MarkRect(const QModelIndex& AIndex) const {
  const QRect row = visualRect(AIndex);
  return QRect(row.left() + Indent(AIndex.data(TLMOutlineModel::DepthRole).toInt(), row.width()), row.top(),
               Indentation(), row.height());
}

// The current row does not go into hiding with the rows below a collapsed
// one: it moves up to that row first, so the selection moves with it.
void TFLMOutlineView::SetRowExpanded(const QModelIndex& AIndex, bool AExpanded) {
  const TKRTScreenTransition* node = TLMOutlineModel::NodeOf(AIndex);
  // Null when there is no current row, as an invalid index carries no pointer.
  const TKRTScreenTransition* current = TLMOutlineModel::NodeOf(currentIndex());
  if (!AExpanded && current)
    for (const TKRTScreenTransition* a = current->Parent(); a; a = a->Parent())
      if (a == node) {
        // Done while the model is not yet busy, so the panel takes it as a move of the user's and
        // the diagram's selection follows. The search starts at the parent: collapsing the current
        // row itself moves nothing.
        setCurrentIndex(AIndex);
        break;
      }
  FModel->SetExpanded(node, AExpanded);
}

// A leaf or an already collapsed row goes to its parent instead; a root without one stays. The
// parent's row lies above, so the search starts from this one.
void TFLMOutlineView::Collapse(const QModelIndex& AIndex) {
  const TKRTScreenTransition* node = TLMOutlineModel::NodeOf(AIndex);
  if (AIndex.data(TLMOutlineModel::BranchRole).toInt() == TLMOutlineModel::brExpanded)
    SetRowExpanded(AIndex, false);
  else if (node->Parent())
    setCurrentIndex(FModel->IndexOf(node->Parent(), AIndex.row()));
}

// Rows stand in the forest's order, so the first child of an expanded row is the next row. A leaf
// does nothing.
void TFLMOutlineView::Expand(const QModelIndex& AIndex) {
  const int branch = AIndex.data(TLMOutlineModel::BranchRole).toInt();
  if (branch == TLMOutlineModel::brCollapsed)
    SetRowExpanded(AIndex, true);
  else if (branch == TLMOutlineModel::brExpanded)
    setCurrentIndex(FModel->index(AIndex.row() + 1));
}

void TFLMOutlineView::keyPressEvent(QKeyEvent* AEvent) {
  const QModelIndex current = currentIndex();
  // Arrow keys carry the keypad modifier on some platforms and still count as plain.
  const bool plain = (AEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  // A key of a composition is the input method's.
  if (!plain || !FModel || TKRTComposition::Instance().OwnsKeys()) {
    AEvent->ignore();
    return;
  }
  switch (AEvent->key()) {
    case Qt::Key_Up:
    // The base class asks moveCursor for the new row.
    case Qt::Key_Down: QListView::keyPressEvent(AEvent); return;
    case Qt::Key_Left:
      if (current.isValid()) Collapse(current);
      return;
    case Qt::Key_Right:
      if (current.isValid()) Expand(current);
      return;
    default: AEvent->ignore();
  }
}

void TFLMOutlineView::mousePressEvent(QMouseEvent* AEvent) {
  const QModelIndex index = indexAt(AEvent->position().toPoint());
  if (index.isValid() && FModel && AEvent->button() == Qt::LeftButton &&
      index.data(TLMOutlineModel::BranchRole).toInt() != TLMOutlineModel::brLeaf &&
      MarkRect(index).contains(AEvent->position().toPoint())) {
    // The press ends here, so a click on the mark does not make its row current; only a collapse
    // above the current row moves it.
    SetRowExpanded(index, index.data(TLMOutlineModel::BranchRole).toInt() == TLMOutlineModel::brCollapsed);
    return;
  }
  QListView::mousePressEvent(AEvent);
}

void TFLMOutlineView::mouseDoubleClickEvent(QMouseEvent* AEvent) {
  const QModelIndex index = indexAt(AEvent->position().toPoint());
  // The first press on a mark has already toggled the row, so a double click there is no edit.
  if (!index.isValid() || MarkRect(index).contains(AEvent->position().toPoint()) || !OnEdit) return;
  OnEdit(TLMOutlineModel::NodeOf(index));
}

// --- placing the rows

int TFLMOutlineView::RowHeight() const { return std::max(fontMetrics().height(), Indentation()) + 4; }
int TFLMOutlineView::FirstRow() const { return verticalScrollBar()->value(); }
// Whole rows only, but at least one, so that a very low viewport still has a page step.
int TFLMOutlineView::RowsOnShow() const { return std::max(1, viewport()->height() / RowHeight()); }
int TFLMOutlineView::verticalOffset() const { return FirstRow() * RowHeight(); }

// With rows 20 high and row 10 first, row 12 is at y 40 and row 8 at -40: rows out of sight get a
// place too.
QRect TFLMOutlineView::visualRect(const QModelIndex& AIndex) const {
  if (!AIndex.isValid() || AIndex.model() != model()) return {};
  return QRect(0, (AIndex.row() - FirstRow()) * RowHeight(), viewport()->width(), RowHeight());
}

QModelIndex TFLMOutlineView::indexAt(const QPoint& APoint) const {
  // Division rounds towards zero, so a y of -5 would otherwise hit the first row.
  if (!model() || APoint.y() < 0) return {};
  return model()->index(FirstRow() + APoint.y() / RowHeight(), 0);
}

// With 5 rows shown from row 10, row 8 makes the top 8, row 17 makes it 13 and row 12 leaves it.
// The scroll bar clamps a top outside its range.
void TFLMOutlineView::scrollTo(const QModelIndex& AIndex, ScrollHint AHint) {
  if (!AIndex.isValid()) return;
  const int row = AIndex.row(), first = FirstRow(), shown = RowsOnShow();
  int top = first;
  if (AHint == PositionAtTop || (AHint == EnsureVisible && row < first))
    top = row;
  else if (AHint == PositionAtBottom || (AHint == EnsureVisible && row >= first + shown))
    top = row - shown + 1;
  else if (AHint == PositionAtCenter)
    top = row - shown / 2;
  verticalScrollBar()->setValue(top);
}

// The base version still calls updateGeometries, which keeps the scroll range in step with the row
// count.
void TFLMOutlineView::doItemsLayout() {
  // The list view's own layout walks every row: skipped.
  QAbstractItemView::doItemsLayout();
}

void TFLMOutlineView::updateGeometries() {
  const int rows = model() ? model()->rowCount() : 0;
  verticalScrollBar()->setSingleStep(1);
  verticalScrollBar()->setPageStep(RowsOnShow());
  // 100 rows with 5 shown give 0 to 95, so the last page ends on the last row. The list view's own
  // updateGeometries is passed over, as it would set a range from its layout.
  verticalScrollBar()->setRange(0, std::max(0, rows - RowsOnShow()));
  QAbstractItemView::updateGeometries();
}

// The distances come in rows, not pixels, so the viewport is painted anew rather than shifted.
void TFLMOutlineView::scrollContentsBy(int, int) { viewport()->update(); }

void TFLMOutlineView::paintEvent(QPaintEvent* AEvent) {
  if (!model()) return;
  QPainter painter(viewport());
  const QRect exposed = AEvent->rect();
  // With row 10 first and rows 20 high, an exposed strip from y 30 to 69 paints rows 11 to 13. In
  // an empty model last is -1 and the loop does not run.
  const int first = FirstRow() + std::max(0, exposed.top()) / RowHeight();
  const int last = std::min(model()->rowCount() - 1, FirstRow() + exposed.bottom() / RowHeight());
  const QModelIndex current = currentIndex();
  for (int row = first; row <= last; ++row) {
    const QModelIndex index = model()->index(row, 0);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    if (selectionModel()->isSelected(index)) option.state |= QStyle::State_Selected;
    if (index == current && hasFocus()) option.state |= QStyle::State_HasFocus;
    if (!hasFocus()) option.palette.setCurrentColorGroup(QPalette::Inactive);
    itemDelegate()->paint(&painter, option, index);
  }
  // After the rows, or they would paint over the frame. The rectangle is one pixel smaller because
  // drawRect's outline reaches one past its width and height.
  if (FDropTarget.isValid()) {
    painter.setPen(palette().color(QPalette::Highlight));
    painter.drawRect(visualRect(FDropTarget).adjusted(0, 0, -1, -1));
  }
}

// Stops at both ends without wrapping; a cursor action other than up or down leaves the current
// row.
QModelIndex TFLMOutlineView::moveCursor(CursorAction AAction, Qt::KeyboardModifiers) {
  if (!model() || model()->rowCount() == 0) return {};
  const int row = currentIndex().isValid() ? currentIndex().row() : 0;
  switch (AAction) {
    case MoveUp: return model()->index(std::max(0, row - 1), 0);
    case MoveDown: return model()->index(std::min(model()->rowCount() - 1, row + 1), 0);
    default: return currentIndex();
  }
}

void TFLMOutlineView::setSelection(const QRect& ARect, QItemSelectionModel::SelectionFlags AFlags) {
  // One row is enough under single selection: the one at the rectangle's top.
  const QModelIndex index = indexAt(ARect.normalized().topLeft());
  if (index.isValid()) selectionModel()->select(index, AFlags);
}

QRegion TFLMOutlineView::visualRegionForSelection(const QItemSelection& ASelection) const {
  QRegion region;
  for (const QItemSelectionRange& range : ASelection) {
    const int top = std::max(range.top(), FirstRow());
    // The extra rows cover one only partly in view at the bottom. Clipping keeps a long range to
    // one rectangle: with row 10 first, rows 8 to 12 give three rows from y 0.
    const int bottom = std::min(range.bottom(), FirstRow() + RowsOnShow() + 1);
    if (top <= bottom)
      region += QRect(0, (top - FirstRow()) * RowHeight(), viewport()->width(), (bottom - top + 1) * RowHeight());
  }
  return region;
}

// The list view names a row to a screen reader by its place in its own
// layout, which this view does not make: the row number is that place.
void TFLMOutlineView::currentChanged(const QModelIndex& ACurrent, const QModelIndex& APrevious) {
  if (QAccessible::isActive() && ACurrent.isValid() && hasFocus()) {
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(ACurrent.row());
    QAccessible::updateAccessibility(&event);
  }
  // Not the list view's version, which would send its own accessibility event as well.
  QAbstractItemView::currentChanged(ACurrent, APrevious);
}

void TFLMOutlineView::selectionChanged(const QItemSelection& ASelected, const QItemSelection& ADeselected) {
  if (QAccessible::isActive()) {
    for (const auto& [indexes, type] : {std::pair{ASelected.indexes(), QAccessible::SelectionAdd},
                                        std::pair{ADeselected.indexes(), QAccessible::SelectionRemove}}) {
      // One side is empty when a selection is first made or cleared, and front() needs an element.
      if (indexes.isEmpty()) continue;
      QAccessibleEvent event(this, type);
      event.setChild(indexes.front().row());
      QAccessible::updateAccessibility(&event);
    }
  }
  QAbstractItemView::selectionChanged(ASelected, ADeselected);
}

// --- dropping: onto a row only, the row that would take the drop framed

void TFLMOutlineView::ShowDropTarget(const QModelIndex& AIndex) {
  if (FDropTarget == AIndex) return;
  // Held as a persistent index: it moves with its row when rows change and turns invalid when the
  // row goes, which ends the frame.
  FDropTarget = AIndex;
  viewport()->update();
}

void TFLMOutlineView::dragMoveEvent(QDragMoveEvent* AEvent) {
  // First, since it settles both the acceptance and the indicator position read next.
  QAbstractItemView::dragMoveEvent(AEvent);
  const bool onto = AEvent->isAccepted() && dropIndicatorPosition() == OnItem;
  ShowDropTarget(onto ? indexAt(AEvent->position().toPoint()) : QModelIndex());
}

void TFLMOutlineView::dragLeaveEvent(QDragLeaveEvent* AEvent) {
  // No drop follows a leave, so the frame has to go here.
  ShowDropTarget({});
  QAbstractItemView::dragLeaveEvent(AEvent);
}

void TFLMOutlineView::dropEvent(QDropEvent* AEvent) {
  // Before the base class hands the drop to the model, which may move the rows.
  ShowDropTarget({});
  QAbstractItemView::dropEvent(AEvent);
}
