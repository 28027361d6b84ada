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

#include "KRTCanvas.h"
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
  if (e->button() == Qt::LeftButton) {
    FLeftPressed = true;
    FPressPos = e->position().toPoint();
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
  if (e->button() == Qt::LeftButton) {
    // A drag cancelled by Escape took this press with it.
    if (!FLeftPressed) return;
    FLeftPressed = false;
    if (FDragging) {
      // The release ends the drag: a drop where it is accepted, else nothing.
      if (DragOver(pos)) DragDrop(pos);
      else FDragFromIndex = -1;
      EndDrag();
      return;
    }
  }
  if (OnMouseUp) OnMouseUp(this, e->button(), e->modifiers(), pos.x(), pos.y());
  const int t = OnStrip(pos) ? TabAt(pos) : -1;
  if (t < 0) return;
  if (e->button() == Qt::LeftButton) {
    SetSelectIndex(t);
  } else if (e->button() == Qt::RightButton && OnPopup) {
    const QPoint screen = mapToGlobal(pos);
    OnPopup(this, t, screen.x(), screen.y());
  }
}

void TKRTTabBar::mouseDoubleClickEvent(QMouseEvent* e) {
  // Like the platform, the second press of a double click is a press too.
  mousePressEvent(e);
  if (e->button() != Qt::LeftButton || !FIsRenameCaption) return;
  const QPoint pos = e->position().toPoint();
  const int t = OnStrip(pos) ? TabAt(pos) : -1;
  if (t < 0) return;
  SetSelectIndex(t);
  // The selection handlers may have taken the tab away.
  if (FTabs->Items(t)) ShowInplaceEditor(t);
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
  MoveTab(t, FDragFromIndex);
  FDragFromIndex = -1;
  // The moved tab is selected without the selection events.
  FSelectIndex = t;
  update();
}

void TKRTTabBar::EndDrag() {
  FDragging = false;
  FDropIndex = -1;
  unsetCursor();
  qApp->removeEventFilter(this);
  update();
}

// ---------------------------------------------------------------------------
// Renaming in place

void TKRTTabBar::ShowInplaceEditor(int AIndex) {
  FEditorIndex = AIndex;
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
  const TRect r = TabRect(FEditorIndex);
  const QString text = FEditor->text().isEmpty() ? QStringLiteral("TEST") : FEditor->text();
  const int textWidth = QFontMetrics(FFont.ToQFont()).horizontalAdvance(text);
  FEditor->resize(std::max(textWidth, r.Right + 8 - r.Left), FEditor->height());
}

void TKRTTabBar::DoExitEditor() {
  if (!FEditorShown) return;
  const int index = FEditorIndex;
  // Taken at once, so that a focus change inside the handler commits nothing twice.
  FEditorIndex = -1;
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
  FEditorIndex = -1;
  FEditor->hide();
  if (OnHideInplaceEditor) OnHideInplaceEditor(this);
}

bool TKRTTabBar::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (FDragging && AEvent->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Escape) {
    FDragFromIndex = -1;
    FLeftPressed = false;
    EndDrag();
    return true;
  }
  if (AWatched != FEditor) return QWidget::eventFilter(AWatched, AEvent);
  if (AEvent->type() == QEvent::FocusOut) {
    // Another window or a popup menu taking the focus does not end the rename.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(AEvent)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) DoExitEditor();
  } else if (AEvent->type() == QEvent::KeyPress) {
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
