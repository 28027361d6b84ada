// The outline's list view and the delegate that indents its rows. A list
// view with rows of one height keeps no state per row, so a change of a
// run of rows costs the view little more than the run.
#include "LMOutlineView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "KRTComposition.h"

namespace {

class TOutlineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override {
    const auto branch = TLMOutlineModel::TBranch(AIndex.data(TLMOutlineModel::BranchRole).toInt());
    QStyleOptionViewItem option = AOption;
    const int left = option.rect.left() + AIndex.data(TLMOutlineModel::DepthRole).toInt() * TFLMOutlineView::Indentation();
    if (branch != TLMOutlineModel::brLeaf) {
      QStyleOption mark;
      mark.initFrom(option.widget);
      mark.rect = QRect(left, option.rect.top(), TFLMOutlineView::Indentation(), option.rect.height());
      mark.state = QStyle::State_Item | QStyle::State_Children;
      if (branch == TLMOutlineModel::brExpanded) mark.state |= QStyle::State_Open;
      option.widget->style()->drawPrimitive(QStyle::PE_IndicatorBranch, &mark, APainter, option.widget);
    }
    option.rect.setLeft(left + TFLMOutlineView::Indentation());
    QStyledItemDelegate::paint(APainter, option, AIndex);
  }
};

}  // namespace

TFLMOutlineView::TFLMOutlineView(QWidget* AParent) : QListView(AParent) {
  setUniformItemSizes(true);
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

QRect TFLMOutlineView::MarkRect(const QModelIndex& AIndex) const {
  const QRect row = visualRect(AIndex);
  return QRect(row.left() + AIndex.data(TLMOutlineModel::DepthRole).toInt() * Indentation(), row.top(),
               Indentation(), row.height());
}

void TFLMOutlineView::Collapse(const QModelIndex& AIndex) {
  const TKRTScreenTransition* node = TLMOutlineModel::NodeOf(AIndex);
  if (AIndex.data(TLMOutlineModel::BranchRole).toInt() == TLMOutlineModel::brExpanded)
    FModel->SetExpanded(node, false);
  else if (node->Parent())
    setCurrentIndex(FModel->IndexOf(node->Parent(), AIndex.row()));
}

void TFLMOutlineView::Expand(const QModelIndex& AIndex) {
  const int branch = AIndex.data(TLMOutlineModel::BranchRole).toInt();
  if (branch == TLMOutlineModel::brCollapsed)
    FModel->SetExpanded(TLMOutlineModel::NodeOf(AIndex), true);
  else if (branch == TLMOutlineModel::brExpanded)
    setCurrentIndex(FModel->index(AIndex.row() + 1));
}

void TFLMOutlineView::keyPressEvent(QKeyEvent* AEvent) {
  const QModelIndex current = currentIndex();
  const bool plain = (AEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  // A key of a composition is the input method's.
  if (!plain || !FModel || TKRTComposition::Instance().OwnsKeys()) {
    AEvent->ignore();
    return;
  }
  switch (AEvent->key()) {
    case Qt::Key_Up:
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
    FModel->SetExpanded(TLMOutlineModel::NodeOf(index),
                        index.data(TLMOutlineModel::BranchRole).toInt() == TLMOutlineModel::brCollapsed);
    return;
  }
  QListView::mousePressEvent(AEvent);
}

void TFLMOutlineView::mouseDoubleClickEvent(QMouseEvent* AEvent) {
  const QModelIndex index = indexAt(AEvent->position().toPoint());
  if (!index.isValid() || MarkRect(index).contains(AEvent->position().toPoint()) || !OnEdit) return;
  OnEdit(TLMOutlineModel::NodeOf(index));
}
