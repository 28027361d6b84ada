#pragma once
// The outline's rows as a list view: each row indented by its depth with a
// mark that shows whether its subtree is expanded, and the keys of a tree
// (Up and Down between rows; Left and Right collapse and expand, or go to
// the parent and the first child). Every other key is left to the window,
// and typing searches nothing: it acts as on the diagram.

#include <QListView>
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

  // A row double-clicked: the window edits its box's caption.
  std::function<void(TKRTScreenTransition* ANode)> OnEdit;

 protected:
  void keyPressEvent(QKeyEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override;

 private:
  void Collapse(const QModelIndex& AIndex);
  void Expand(const QModelIndex& AIndex);

  TLMOutlineModel* FModel = nullptr;
};
