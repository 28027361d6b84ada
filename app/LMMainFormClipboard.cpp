// Boxes through the clipboard: a copy offers every form at once (Lumora's
// trees, an outline, PNG and SVG), so any program takes what it can.
#include <QApplication>
#include <QClipboard>
#include <QStatusBar>

#include "LMClipboard.h"
#include "LMDiagramPicture.h"
#include "LMMainForm.h"
#include "LMNotebook.h"

void TFLMMainForm::CopyShape() {
  TKRTBoxFlowScrollDiagram* D = CurrentDiagram();
  const TKRTBoxFlowDiagram::TNode* node = D ? D->SelectedNode() : nullptr;
  if (!node) return;
  auto data = std::make_unique<QMimeData>();
  LNClipboard::PutTrees(*data, *node);
  PutSubtreePictures(*data, *node, D->DiagramType());
  QApplication::clipboard()->setMimeData(data.release());
}

// Cut takes away exactly what it copied, the subtree, in one step.
void TFLMMainForm::CutShape() {
  TKRTBoxFlowScrollDiagram* D = CurrentDiagram();
  if (!D || !D->SelectedNode()) return;
  CopyShape();
  if (!DeleteSelectedSubtree("切り取り"))
    StatusBar1->showMessage(QStringLiteral("シートの最後の図形は切り取れないので、コピーだけしました。"));
}

void TFLMMainForm::PasteShapes() {
  TLNNote* note = CurrentNote();
  TKRTBoxFlowScrollDiagram* D = CurrentDiagram();
  TKRTBoxFlowDiagram::TNode* parent = D ? D->SelectedNode() : nullptr;
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!note || !parent || !data) return;
  const LNClipboard::TTrees trees = LNClipboard::TreesOf(*data);
  if (trees.Empty()) {
    StatusBar1->showMessage(QStringLiteral("貼り付けられるものがクリップボードにありません。図形か文字列をコピーしてください。"));
    return;
  }
  // Refused before anything changes: a note past the limit would not open again.
  note->RequireRoomFor(LNClipboard::PastedTextSize(*D->Diagram(), parent, trees));
  TLNDiagramEdit edit(*note, "貼り付け");
  D->SelectNode(LNClipboard::Paste(edit, parent, trees));
  edit.Commit();
}

void TFLMMainForm::CopySheetPicture() {
  TKRTBoxFlowScrollDiagram* D = CurrentDiagram();
  if (!D) return;
  auto data = std::make_unique<QMimeData>();
  PutDiagramPictures(*data, *D->Diagram());
  QApplication::clipboard()->setMimeData(data.release());
}
