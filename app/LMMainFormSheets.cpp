// The sheets from the keyboard and the document menu: add, rename, delete
// and move the sheet on show. Each does what the tab bar's mouse actions and
// its popup do, so each is one step of the note's history.
#include <QAction>
#include <QMenu>
#include <QStatusBar>

#include "KRTTabBar.h"
#include "LMMainForm.h"
#include "LMNotebook.h"

void TFLMMainForm::CreateSheetItems() {
  const auto item = [this](const char* ACaption, const QKeySequence& AKey, void (TFLMMainForm::*AWork)()) {
    QAction* action = FDocument_menu->addAction(QString::fromUtf8(ACaption));
    action->setShortcut(AKey);
    connect(action, &QAction::triggered, this, [this, AWork] { Guard([this, AWork] { (this->*AWork)(); }); });
    return action;
  };
  FDocument_menu->addSeparator();
  FAddSheet_mitem = item("シートの追加(&T)", Qt::CTRL | Qt::Key_T, &TFLMMainForm::AddSheet);
  FRenameSheet_mitem = item("シート名の変更(&R)...", QKeySequence(), &TFLMMainForm::RenameSheet);
  FDeleteSheet_mitem = item("シートの削除(&D)", QKeySequence(), &TFLMMainForm::DeleteSheet);
  FMoveSheetLeft_mitem =
      item("シートを前へ移動(&B)", Qt::CTRL | Qt::SHIFT | Qt::Key_PageUp, &TFLMMainForm::MoveSheetLeft);
  FMoveSheetRight_mitem =
      item("シートを後ろへ移動(&F)", Qt::CTRL | Qt::SHIFT | Qt::Key_PageDown, &TFLMMainForm::MoveSheetRight);
}

void TFLMMainForm::AddSheet() {
  if (TLNNote* note = CurrentNote()) note->AddNewSheet();
}

void TFLMMainForm::RenameSheet() {
  TLNNote* note = CurrentNote();
  if (!note || !note->TabBar()) return;
  CommitCaption();
  note->TabBar()->RenameTab(note->TabBar()->SelectIndex());
}

void TFLMMainForm::DeleteSheet() {
  TLNNote* note = CurrentNote();
  if (!note || !note->TabBar()) return;
  if (note->SheetCount() <= 1) {
    StatusBar1->showMessage(QStringLiteral("ノートの最後のシートは削除できません。"));
    return;
  }
  note->DeleteSheet(note->TabBar()->SelectIndex());
}

void TFLMMainForm::MoveSheetBy(int AStep) {
  TLNNote* note = CurrentNote();
  if (!note || !note->TabBar()) return;
  const int from = note->TabBar()->SelectIndex();
  note->TabBar()->DropTab(from + AStep, from);
}

void TFLMMainForm::MoveSheetLeft() { MoveSheetBy(-1); }
void TFLMMainForm::MoveSheetRight() { MoveSheetBy(+1); }
