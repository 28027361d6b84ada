// The tab bar's mouse and keys: selection on release, the context-menu
// event, renaming in place and reordering by an in-process drag (press, move
// past the platform's drag distance, release on another tab; Escape or a
// release off the strip cancels).

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <utility>

#include "KRTCanvas.h"
#include "KRTComposition.h"
#include "KRTTabBar.h"
#include "KRTTabScrollButtons.h"

void TKRTTabBar::resizeEvent(QResizeEvent*) {
  // The scroll buttons stay anchored to the right and bottom edges.
  const QSize size = FScrollButtons->size();
  FScrollButtons->move(width() - FButtonsRightGap - size.width(),
                       height() - FButtonsBottomGap - size.height());
}

bool TKRTTabBar::OnStrip(QPoint APoint) const {
  return rect().contains(APoint) &&
         !(FScrollButtons->isVisible() && FScrollButtons->geometry().contains(APoint));
}

void TKRTTabBar::mousePressEvent(QMouseEvent* e) {
  e->accept();
  // Another button pressed during a drag ends it: its release may go to a popup.
  if (FDragging && e->button() != Qt::LeftButton) CancelDrag();
  if (e->button() == Qt::LeftButton) {
    FLeftPressed = true;
    FPressPos = e->position().toPoint();
    FClickedItem = nullptr;
  }
  // The press takes the focus from a rename in progress, which commits it.
  if (IsEditing()) DoExitEditor();
  HideInplaceEditor();
}

void TKRTTabBar::mouseMoveEvent(QMouseEvent* e) {
  e->accept();
  if (!FLeftPressed || !(e->buttons() & Qt::LeftButton)) return;
  const QPoint pos = e->position().toPoint();
  if (!FDragging) {
    if (FDragMode != TKRTDragMode::Automatic) return;
    if ((pos - FPressPos).manhattanLength() < QApplication::startDragDistance()) return;
    FDragging = true;
    // Escape cancels the drag wherever the focus is.
    qApp->installEventFilter(this);
  }
  DragOver(pos);
}

void TKRTTabBar::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  const QPoint pos = e->position().toPoint();
  if (FDragging && e->button() != Qt::LeftButton) CancelDrag();
  if (e->button() == Qt::LeftButton) {
    // A drag cancelled by Escape took this press with it.
    if (!FLeftPressed) return;
    FLeftPressed = false;
    if (FDragging) {
      // The release ends the drag: a drop where it is accepted, else nothing.
      if (DragOver(pos)) DragDrop(pos);
      else CancelDrag();
      EndDrag();
      return;
    }
  }
  if (OnMouseUp) OnMouseUp(this, e->button(), e->modifiers(), pos.x(), pos.y());
  // The release that ends a double click selected its tab already.
  if (std::exchange(FDoubleClickRelease, false) && e->button() == Qt::LeftButton) return;
  const int t = OnStrip(pos) ? TabAt(pos) : -1;
  if (t < 0) return;
  if (e->button() == Qt::LeftButton) {
    SetSelectIndex(t);
    FClickedItem = FTabs->Items(t);
  } else if (e->button() == Qt::RightButton && OnPopup) {
    const QPoint screen = mapToGlobal(pos);
    OnPopup(this, t, screen.x(), screen.y());
  }
}

void TKRTTabBar::mouseDoubleClickEvent(QMouseEvent* e) {
  // The first click of the pair may have scrolled its tab in whole, so
  // another tab now lies under the pointer: the pair is about the first one.
  TKRTTabCollectionItem* clicked = FClickedItem;
  // Like the platform, the second press of a double click is a press too.
  mousePressEvent(e);
  if (e->button() != Qt::LeftButton) return;
  FDoubleClickRelease = true;
  if (!FIsRenameCaption) return;
  const QPoint pos = e->position().toPoint();
  RenameTab(clicked ? clicked->Index() : OnStrip(pos) ? TabAt(pos) : -1);
}

void TKRTTabBar::RenameTab(int AIndex) {
  if (!FIsRenameCaption || !FTabs->Items(AIndex)) return;
  SetSelectIndex(AIndex);
  // The selection handlers may have taken the tab away.
  if (!FTabs->Items(AIndex)) return;
  // The selection may have scrolled the bar: the editor goes where the tab is now drawn.
  repaint();
  ShowInplaceEditor(AIndex);
}

// ---------------------------------------------------------------------------
// Reordering by dragging

bool TKRTTabBar::DragOver(QPoint APoint) {
  bool accept = false;
  const int t = FIsMoveTab && OnStrip(APoint) ? TabAt(APoint) : -1;
  if (t >= 0) {
    // The tab being moved is the one the drag started on.
    if (FDragFromIndex < 0) FDragFromIndex = TabAt(FPressPos);
    accept = FDragFromIndex >= 0 && t != FDragFromIndex;
  }
  const int dropIndex = accept ? t : -1;
  if (dropIndex != FDropIndex) {
    FDropIndex = dropIndex;
    update();
  }
  setCursor(accept ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
  return accept;
}

void TKRTTabBar::DragDrop(QPoint APoint) {
  const int t = TabAt(APoint);
  const int from = FDragFromIndex;
  FDragFromIndex = -1;
  // Tabs deleted during the drag: nothing moves, and the selection stays
  // with the sheet on show.
  DropTab(t, from);
}

void TKRTTabBar::DropTab(int AToIndex, int AFromIndex) {
  if (AToIndex == AFromIndex || !FTabs->Items(AToIndex) || !FTabs->Items(AFromIndex)) return;
  MoveTab(AToIndex, AFromIndex);
  // The moved tab is selected without the selection events: the sheets
  // followed the move, so the tab at AToIndex is the one on show.
  FSelectIndex = AToIndex;
  update();
}

void TKRTTabBar::CancelDrag() {
  FDragFromIndex = -1;
  FLeftPressed = false;
  if (FDragging) EndDrag();
}

void TKRTTabBar::EndDrag() {
  FDragging = false;
  FDropIndex = -1;
  unsetCursor();
  qApp->removeEventFilter(this);
  update();
}

// Whatever takes the mouse or the focus from the bar ends a drag: Escape, a
// release that the bar does not see (a popup menu took it), a popup, the
// window losing the focus or the bar going away.
bool TKRTTabBar::EndsDrag(QObject* AWatched, QEvent* AEvent) const {
  switch (AEvent->type()) {
    case QEvent::KeyPress: return static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Escape;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonPress: return AWatched != this && AWatched->isWidgetType();
    case QEvent::ApplicationDeactivate: return true;
    case QEvent::ContextMenu:
    case QEvent::WindowDeactivate:
    case QEvent::Hide: return AWatched == this || AWatched == window();
    default: return false;
  }
}

// ---------------------------------------------------------------------------
// Renaming in place

void TKRTTabBar::ShowInplaceEditor(int AIndex) {
  FEditorItem = FTabs->Items(AIndex);
  const TRect r = TabRect(AIndex);
  FEditor->setGeometry(r.Left, r.Top + 1, r.Width(), r.Height() - 2);
  {
    // The width follows the text once, below, whether or not the text changed.
    const QSignalBlocker blocker(FEditor);
    FEditor->setText(QString::fromStdString(FTabs->Items(AIndex)->Caption()));
  }
  DoChangeEditor();
  FEditor->selectAll();
  FEditorShown = true;
  FEditor->show();
  FEditor->raise();
  FEditor->setFocus(Qt::MouseFocusReason);
}

void TKRTTabBar::DoChangeEditor() {
  const TRect r = TabRect(FEditorItem ? FEditorItem->Index() : -1);
  const QString text = FEditor->text().isEmpty() ? QStringLiteral("TEST") : FEditor->text();
  const int textWidth = QFontMetrics(FFont.ToQFont()).horizontalAdvance(text);
  FEditor->resize(std::max(textWidth, r.Right + 8 - r.Left), FEditor->height());
}

void TKRTTabBar::DoExitEditor() {
  if (!FEditorShown || !FEditorItem) return;
  const int index = FEditorItem->Index();
  // Taken at once, so that a focus change inside the handler commits nothing twice.
  FEditorItem = nullptr;
  if (FTabs->Items(index)) {
    std::string caption = FEditor->text().toStdString();
    if (OnTabCaptionChange) OnTabCaptionChange(this, index, caption);
    if (TKRTTabCollectionItem* item = FTabs->Items(index)) item->SetCaption(caption);
  }
  // A rename whose tab has gone is dropped.
  HideInplaceEditor();
}

void TKRTTabBar::HideInplaceEditor() {
  if (!FEditorShown) return;
  FEditorShown = false;
  FEditorItem = nullptr;
  FEditor->hide();
  if (OnHideInplaceEditor) OnHideInplaceEditor(this);
}

bool TKRTTabBar::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (FDragging && EndsDrag(AWatched, AEvent)) {
    const bool escape = AEvent->type() == QEvent::KeyPress;
    CancelDrag();
    // Escape is the drag's own key; everything else goes on as usual.
    if (escape) return true;
  }
  if (AWatched != FEditor) return QWidget::eventFilter(AWatched, AEvent);
  if (AEvent->type() == QEvent::FocusOut) {
    // Another window or a popup menu taking the focus does not end the rename.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(AEvent)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) DoExitEditor();
  } else if (AEvent->type() == QEvent::KeyPress && !TKRTComposition::Instance().OwnsKeys()) {
    const int key = static_cast<QKeyEvent*>(AEvent)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      DoExitEditor();
      return true;
    }
    if (key == Qt::Key_Escape) {
      HideInplaceEditor();
      return true;
    }
  }
  return QWidget::eventFilter(AWatched, AEvent);
}
