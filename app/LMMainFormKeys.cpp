// The key map and the key preview: an application event filter hands every
// key press meant for this window to FormKeyDown before the focused control
// sees it, and claims the keys the map consumes ahead of any short cut.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>

#include "KRTBoxFlowScrollDiagram.h"
#include "KRTComposition.h"
#include "KRTTabBar.h"
#include "LMFindBar.h"
#include "LMImportWarnings.h"
#include "LMMainForm.h"
#include "LMNotebook.h"

bool TFLMMainForm::KeyMapActive() const {
  TLNNote* note = CurrentNote();
  return note && note->CurrentSheet() && !(note->TabBar() && note->TabBar()->IsEditing());
}

// Whether FormKeyDown would consume the key, without acting.
bool TFLMMainForm::KeyMapConsumes(TLMKey AKey, TLMShiftState AShift) const {
  if (!KeyMapActive()) return false;
  switch (AKey) {
    case VK_INSERT:
    case VK_TAB: return true;
    // Ctrl+Shift+S is the save-as item's own short cut.
    case VK_S: return (AShift & (ssCtrl | ssShift)) == ssCtrl;
    case VK_P:
    case VK_B: return AShift & ssCtrl;
    case VK_RETURN:
    case VK_F2:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_DELETE: return !CurrentNote()->IsEditingCaption();
    case VK_Z:
    case VK_Y:
    case VK_X:
    case VK_C:
    case VK_V: return AShift & ssCtrl && !CurrentNote()->IsEditingCaption();
    default: return false;
  }
}

void TFLMMainForm::FormKeyDown(TKRTObject*, TLMKey& AKey, TLMShiftState AShift) {
  if (!KeyMapActive()) return;
  const bool ctrl = AShift & ssCtrl;
  const bool shift = AShift & ssShift;
  const bool alt = AShift & ssAlt;
  const auto consume = [&AKey] { AKey = 0; };
  switch (AKey) {
    case VK_INSERT:
      consume();
      CommitCaption();
      if (ctrl) {
        PriorSelectShape();
        AddToShape();
      } else {
        InsertShape();
      }
      ShowInplaceEditor();
      return;
    case VK_TAB:
      consume();
      if (shift) {
        PriorSelectShape();
        return;
      }
      CommitCaption();
      if (TKRTBoxFlowScrollDiagram* D = CurrentDiagram(); D && D->SelectedIsCase())
        AddToCaseShape();
      else
        AddToShape();
      ShowInplaceEditor();
      return;
    case VK_ESCAPE:
      CommitCaption();
      return;
    // Consumed, so that a key press acts once also when a dialog took the
    // focus meanwhile and the press would travel on to another receiver.
    case VK_S:
      if (ctrl && !shift) {
        consume();
        Save();
        return;
      }
      break;
    case VK_P:
      if (ctrl) {
        consume();
        Print();
        return;
      }
      break;
    case VK_B:
      if (ctrl) {
        consume();
        ToggleBold();
        return;
      }
      break;
    default:
      break;
  }
  // While a caption is edited every other key belongs to the caption editor.
  TLNNote* note = CurrentNote();
  if (!note || note->IsEditingCaption()) return;
  switch (AKey) {
    case VK_RETURN:
    case VK_F2:
      consume();
      ClickShape();
      ShowInplaceEditor();
      return;
    // With Alt the arrows change the structure or the folding instead.
    case VK_LEFT: consume(); alt ? FoldShape(true) : PriorSelectShape(); return;
    case VK_RIGHT: consume(); alt ? FoldShape(false) : NextSelectShape(); return;
    case VK_UP: consume(); alt ? MoveShapeAmongSiblings(-1) : PriorSelectShapeSibling(); return;
    case VK_DOWN: consume(); alt ? MoveShapeAmongSiblings(+1) : NextSelectShapeSibling(); return;
    case VK_DELETE: consume(); ctrl ? DeleteShapeWithSubtree() : DeleteShape(); return;
    // The caption editor keeps its own text undo: these act only here.
    case VK_Z:
      if (!ctrl) return;
      consume();
      if (shift)
        Redo();
      else
        Undo();
      return;
    case VK_Y:
      if (!ctrl) return;
      consume();
      Redo();
      return;
    // The caption editor's own clipboard keys act on text; these on boxes.
    case VK_X:
    case VK_C:
    case VK_V:
    {
      if (!ctrl) return;
      const TLMKey key = AKey;
      consume();
      if (key == VK_X)
        CutShape();
      else if (key == VK_C && shift)
        CopySheetPicture();
      else if (key == VK_C)
        CopyShape();
      else
        PasteShapes();
      return;
    }
    default: return;
  }
}

void TFLMMainForm::FClickEditMenu_mitemClick(QAction* Sender) {
  TLMKey key = 0;
  TLMShiftState shift = 0;
  ShortCutToKey(TLMShortCut(Sender->data().toInt()), key, shift);
  CommitCaption();
  FormKeyDown(this, key, shift);
}

// A key event travels from the focused widget up through its parents; only
// its first receiver, inside this window, is looked at, so each press acts once.
bool TFLMMainForm::IsFirstKeyReceiver(QObject* AWatched) const {
  if (!AWatched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(AWatched);
  if (widget->window() != this) return false;
  QWidget* focus = QApplication::focusWidget();
  return focus && focus->window() == this ? widget == focus : widget == this;
}

bool TFLMMainForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (NavigationFilter(AWatched, AEvent)) return true;
  const QEvent::Type type = AEvent->type();
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
  if (!IsFirstKeyReceiver(AWatched)) return false;
  // Text typed into the find bar is not for the key map.
  if (FFind_bar->isAncestorOf(static_cast<QWidget*>(AWatched))) return false;
  // Nor are the keys of the import warnings' list (Return goes to a warning's box).
  if (FImportWarnings->isAncestorOf(static_cast<QWidget*>(AWatched))) return false;
  // A claimed short cut comes as a key press to the rename or the composition.
  if (type == QEvent::ShortcutOverride && ShortCutsPaused()) AEvent->accept();
  // A key of a composition is the input method's, never the key map's.
  if (TKRTComposition::Instance().OwnsKeys()) return false;
  auto* keyEvent = static_cast<QKeyEvent*>(AEvent);
  TLMKey key = KeyCodeOf(*keyEvent);
  if (key == 0) return false;
  const TLMShiftState shift = ShiftStateOf(*keyEvent);
  if (type == QEvent::ShortcutOverride) {
    // A consumed key comes as a key press, never as some short cut.
    if (KeyMapConsumes(key, shift)) AEvent->accept();
    return false;
  }
  if (!Guard([&] { FormKeyDown(this, key, shift); })) return true;
  return key == 0;
}
