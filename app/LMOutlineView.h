#pragma once
// The outline's rows as a list view of rows of one height: each row
// indented by its depth with a mark that shows whether its subtree is
// expanded, and the keys of a tree (Up and Down between rows; Left and Right
// collapse and expand, or go to the parent and the first child). Every other
// key is left to the window, and typing searches nothing: it acts as on the
// diagram.
//
// A list view because Qt's accessibility reads a list view's rows; but it
// places its rows itself, from the row number alone: a list view lays out
// every row again after each change of the model, which on 100,000 rows
// costs milliseconds an edit.

#include <QListView>
#include <algorithm>
#include <functional>

#include "LMOutlineModel.h"

class TFLMOutlineView : public QListView {
  Q_OBJECT

 public:
  explicit TFLMOutlineView(QWidget* AParent = nullptr);

  void SetOutline(TLMOutlineModel* AModel);
  TLMOutlineModel* Outline() const { return FModel; }
  // Where a row's mark is drawn, in the viewport.
  QRect MarkRect(const QModelIndex& AIndex) const;
  static int Indentation() { return 16; }
  // A row's indentation: its depth's, but no more than half the row, so a
  // caption deep in a long chain still shows.
  static int Indent(int ADepth, int ARowWidth) { return std::min(ADepth * Indentation(), std::max(0, ARowWidth / 2)); }
  int RowHeight() const;

  QRect visualRect(const QModelIndex& AIndex) const override;
  QModelIndex indexAt(const QPoint& APoint) const override;
  void scrollTo(const QModelIndex& AIndex, ScrollHint AHint = EnsureVisible) override;
  void doItemsLayout() override;

  // A row double-clicked: the window edits its box's caption.
  std::function<void(TKRTScreenTransition* ANode)> OnEdit;

 protected:
  void keyPressEvent(QKeyEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
  void paintEvent(QPaintEvent* AEvent) override;
  void updateGeometries() override;
  void scrollContentsBy(int ADx, int ADy) override;
  int horizontalOffset() const override { return 0; }
  int verticalOffset() const override;
  QModelIndex moveCursor(CursorAction AAction, Qt::KeyboardModifiers AModifiers) override;
  void setSelection(const QRect& ARect, QItemSelectionModel::SelectionFlags AFlags) override;
  QRegion visualRegionForSelection(const QItemSelection& ASelection) const override;
  void currentChanged(const QModelIndex& ACurrent, const QModelIndex& APrevious) override;
  void selectionChanged(const QItemSelection& ASelected, const QItemSelection& ADeselected) override;
  void dragMoveEvent(QDragMoveEvent* AEvent) override;
  void dragLeaveEvent(QDragLeaveEvent* AEvent) override;
  void dropEvent(QDropEvent* AEvent) override;

 private:
  void SetRowExpanded(const QModelIndex& AIndex, bool AExpanded);
  void Collapse(const QModelIndex& AIndex);
  void Expand(const QModelIndex& AIndex);
  int FirstRow() const;
  int RowsOnShow() const;
  void ShowDropTarget(const QModelIndex& AIndex);

  TLMOutlineModel* FModel = nullptr;
  QPersistentModelIndex FDropTarget;
};
