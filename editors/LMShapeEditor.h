#pragma once
// The caption editor shown in place over a box: a frame with a small tool
// bar of PAD templates above a multi-line text area. The diagram places and
// shows it, the note fills it, the main window stores its text and hides it;
// the frame itself fits its look to the diagram kind, grows by the diagram's
// Gap when shown and puts the caret at the start of the text.

#include <QFrame>
#include <QPointer>
#include <string>
#include <string_view>

#include "KRTFont.h"
#include "KRTObject.h"
#include "LMCaptionEdit.h"

class QAction;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;
class TKRTBoxFlowScrollDiagram;

class TFLMShapeEditor : public QFrame, public TKRTObject {
  Q_OBJECT

 public:
  // Given a scrolling diagram view, the frame goes onto the view's client
  // area, where it scrolls together with the diagram.
  explicit TFLMShapeEditor(QWidget* AOwner = nullptr);

  // A PAD selection (a condition and one line per branch) and a PAD loop.
  static constexpr std::string_view CaseTemplate = "条件\r\ncase 値1\r\ncase 値2";
  static constexpr std::string_view LoopTemplate = "| 繰返条件";

  // The text area's whole text, lines joined by CR LF.
  std::string EditText() const { return FEditor->Text(); }
  void SetEditText(const std::string& AText) { FEditor->SetText(AText); }

  // The text area's font; its colour is the colour of the text. The text
  // area shows it scaled to the view's zoom.
  const TKRTFont& EditorFont() const { return FEditorFont; }
  void SetEditorFont(const TKRTFont& AFont);

  // Where Ctrl+Space opens FPAD_pop, in screen coordinates: at the caret's x,
  // below the top of the caret's line by the font's height.
  QPoint PADPopupPoint() const;

  // Follows every change of visibility: becoming visible fits the frame to
  // the view and starts the caret timer; hiding stops the timer.
  void setVisible(bool visible) override;
  // Where the focus goes when this edit ends while the frame has it (the
  // outline the edit was started from); without one, the diagram.
  void SetFocusAfterEdit(QWidget* AWidget) { FFocusAfterEdit = AWidget; }

  // --- handlers of the frame's own components
  void FCase_btnClick() { FEditor->InsertTextAtCaret(CaseTemplate); }
  void FCase_mitemClick() { FEditor->InsertTextAtCaret(CaseTemplate); }
  void FLoop_btnClick() { FEditor->InsertTextAtCaret(LoopTemplate); }
  void FLoop_mitemClick() { FEditor->InsertTextAtCaret(LoopTemplate); }
  // Ctrl+Space (Shift and Alt do not matter) in a PAD diagram opens FPAD_pop
  // and types nothing; every other key goes on to the text area.
  void FEditorKeyDown(TKRTObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
  // Showing puts the caret at line 1, column 1; 50 ms later the text area
  // takes the focus (when the diagram did not already give it).
  void FVisibled_timerTimer();

  // --- the frame's components; Qt frees them with the frame
  QFrame* const FBase_pnl;
  QToolBar* const FToolBar;
  QToolButton* const FCase_btn;
  QToolButton* const FLoop_btn;
  TFLMCaptionEdit* const FEditor;
  QTimer* const FVisibled_timer;
  QMenu* const FPAD_pop;
  QAction* const FCaptionType_mitem;
  QAction* const FCase_mitem;
  QAction* const FLoop_mitem;

 private:
  // The view the frame lies on: its parent, or the view whose client area
  // is its parent. None when the frame was placed elsewhere.
  TKRTBoxFlowScrollDiagram* ParentView() const;
  // The zoom of that view, 1 without one.
  double ViewZoom() const;
  void FitToView();
  // Hands the focus back to the diagram the frame was editing on, or to the
  // widget named for this edit.
  void FocusDiagram();
  void SetBaseBevels(bool AOn);
  // The text area shows EditorFont at the view's zoom.
  void ApplyZoomToFont();
  void ApplyEditorSettings();

  TKRTFont FEditorFont;
  QPointer<QWidget> FFocusAfterEdit;
};
