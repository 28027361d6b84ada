// The window's components, its command table and the routing of commands.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "AppFixture.h"

namespace {

using Strings = std::vector<std::string>;
using MainForm = AppFixture;

// Separators become "-", so a menu's grouping is compared along with its captions. The text stays
// raw: an access key keeps its "(&F)", and key text after a tab stays part of the caption.
Strings Captions(const QList<QAction*>& actions) {
  Strings out;
  for (QAction* a : actions) out.push_back(a->isSeparator() ? "-" : a->text().toStdString());
  return out;
}

// Each item as "caption" plus " [key]" for a real short cut.
Strings Items(const QList<QAction*>& actions) {
  // Captions yields exactly one entry per action, separators included, so index i means the same
  // item in both lists. PortableText spells the keys the same way on every platform, which keeps
  // the expected strings fixed.
  Strings out = Captions(actions);
  for (int i = 0; i < actions.size(); ++i)
    if (!actions[i]->shortcut().isEmpty())
      out[size_t(i)] += " [" + actions[i]->shortcut().toString(QKeySequence::PortableText).toStdString() + "]";
  return out;
}

TEST_F(MainForm, MenusCarryTheirCaptionsAccessKeysAndShortCuts) {
  EXPECT_EQ(Captions(Form->menuBar()->actions()), (Strings{"ファイル(&F)", "編集(&E)", "ドキュメント(&D)", "表示(&V)", "ヘルプ(&H)"}));
  // Two notations show who handles a key. "開く(&O) [Ctrl+O]" is a short cut held by the action
  // itself, while "上書き保存(&S)\tCtrl+S" merely displays the key after the tab and has no short cut
  // of its own.
  EXPECT_EQ(Items(Form->FFile_menu->actions()),
            (Strings{"新規作成(&N) [Ctrl+N]", "開く(&O) [Ctrl+O]", "上書き保存(&S)\tCtrl+S",
                     "名前を付けて保存(&A) [Ctrl+Shift+S]", "閉じる(&C) [Ctrl+W]", "-", "エクスポート(&E)",
                     "ソースコードから取り込み(&I)…", "コードとして書き出し(&K)…", "印刷(&P)...\tCtrl+P", "-",
                     "比較(&D)...", "次の違い [F7]", "前の違い [Shift+F7]", "比較を終える", "-",
                     "最近開いたファイル", "-", "終了(&X) [Ctrl+Q]"}));
  EXPECT_EQ(Captions(Form->FExportAs_mitem->actions()), (Strings{"画像形式(&I)", "PDF形式(&P)", "SVG形式(&S)"}));
  EXPECT_EQ(Items(Form->FEdit_menu->actions()),
            (Strings{"元に戻す(&U)\tCtrl+Z", "やり直し(&R)\tCtrl+Y", "-", "切り取り(&T)\tCtrl+X", "コピー(&C)\tCtrl+C",
                     "貼り付け(&P)\tCtrl+V", "シートを画像としてコピー\tCtrl+Shift+C", "-", "遷移先の図形を作成\tTab",
                     "兄弟図形を作成\tCtrl+Insert", "遷移先との間に図形を作成\tInsert", "図形の削除\tDelete",
                     "図形を部分木ごと削除\tCtrl+Delete", "図形を上へ移動\tAlt+Up", "図形を下へ移動\tAlt+Down", "-",
                     "検索(&F) [Ctrl+F]", "次を検索(&N) [F3]", "前を検索(&P) [Shift+F3]"}));
  // The items of the key map's keys carry no short cut: the key map decides, once.
  std::vector<int> shortCuts;
  for (QAction* a : {Form->FUndo_mitem, Form->FRedo_mitem, Form->FAppendShape_mitem, Form->FInsertSiblingShape_mitem,
                     Form->FInsertShape_mitem, Form->FDeleteShape_mitem, Form->FDeleteSubtree_mitem,
                     Form->FMoveShapeUp_mitem, Form->FMoveShapeDown_mitem, Form->FFold_mitem, Form->FUnfold_mitem}) {
    // The action's data carries the key instead. The numbers are collected in the order of the
    // list above, so an action moved there needs its number moved in the expected vector too.
    shortCuts.push_back(a->data().toInt());
    EXPECT_TRUE(a->shortcut().isEmpty());
  }
  EXPECT_EQ(shortCuts, (std::vector<int>{16474, 16473, 9, 16429, 45, 46, 16430, 32806, 32808, 32805, 32807}));
  EXPECT_EQ(Items(Form->FDocument_menu->actions()),
            (Strings{"遷移図", "PAD図", "-", "PAD モード (構造化チャート)", "-", "次のシート(&N) [Ctrl+PgDown]",
                     "前のシート(&P) [Ctrl+PgUp]", "-", "シートの追加(&T) [Ctrl+T]", "シート名の変更(&R)...", "シートの削除(&D)",
                     "シートを前へ移動(&B) [Ctrl+Shift+PgUp]", "シートを後ろへ移動(&F) [Ctrl+Shift+PgDown]"}));
  EXPECT_EQ(Items(Form->FView_menu->actions()),
            (Strings{"拡大(&I) [Ctrl++]", "縮小(&O) [Ctrl+-]", "100 %(&A) [Ctrl+0]", "ウィンドウに合わせる", "-",
                     "部分木を折りたたむ\tAlt+Left", "部分木を展開\tAlt+Right", "-", "アウトライン(&L)",
                     "アウトラインと図の間を移動 [F6]"}));
  EXPECT_EQ(Items(Form->FHelp_menu->actions()), (Strings{"キー操作一覧(&K) [F1]", "Lumora について(&A)"}));
  // The tool bar's context menu names it as the user knows it, and brings
  // back the import warnings' list.
  const std::unique_ptr<QMenu> toolBars(Form->createPopupMenu());
  // createPopupMenu hands the new menu to its caller, hence the unique_ptr. The two panels come
  // before the separator, the tool bar after it.
  EXPECT_EQ(Captions(toolBars->actions()), (Strings{"取り込みの警告", "アウトライン", "-", "ツールバー"}));
}

TEST_F(MainForm, ToolBarHasSevenButtonsWithHintsAndPictures) {
  Strings hints;
  for (QAction* a : Form->ToolBar1->actions()) {
    hints.push_back(a->isSeparator() ? "-" : a->toolTip().toStdString());
    if (!a->isSeparator()) { EXPECT_FALSE(a->icon().isNull()) << a->toolTip().toStdString(); }
  }
  // Seven buttons and one separator make eight entries; the separator has no hint or picture to
  // check.
  EXPECT_EQ(hints, (Strings{"新規作成", "開く", "保存", "全て保存", "元に戻す", "やり直し", "-", "太字"}));
  EXPECT_EQ(Form->StatusBar1->height(), 24);
}

TEST_F(MainForm, CommandTableInItsOrderWithUndoFlags) {
  // The same commands exist twice: in the list of the current sheet and in the window's own list,
  // which serves when no note is open. Both are held against one table, so a command added to one
  // list must be added to the other at the same place.
  const auto& commands = Notes().CurrentSheet()->CommandList().Commands();
  const auto& own = Form->CommandList().Commands();
  const struct {
    const char* Keyword;
    bool Undo;
  } table[] = {
      {"Lumora.NewFile", false},
      {"Lumora.Open", false},
      {"Lumora.Save", false},
      {"Lumora.SaveAs", false},
      {"SelectShape.SetCaption", true},
      {"SelectShape.AddToShape", true},
      {"SelectShape.AddToCaseShape", true},
      {"SelectShape.InsertShape", true},
      {"SelectShape.PriorSelectShape", false},
      {"SelectShape.NextSelectShape", false},
      {"SelectShape.ClickShape", false},
      {"SelectShape.ShowInplaceEditor", false},
      {"SelectShape.NextSelectShapeSibling", false},
      {"SelectShape.PriorSelectShapeSibling", false},
      {"SelectShape.DeleteShape", true},
      {"Lumora.Undo", false},
      {"Lumora.Redo", false},
  };
  // ASSERT rather than EXPECT, because the loop below indexes both lists by the table's size and
  // must not run past a shorter one.
  ASSERT_EQ(commands.Count(), std::size(table));
  ASSERT_EQ(own.Count(), std::size(table));
  for (size_t i = 0; i < std::size(table); ++i) {
    for (const auto* list : {&commands, &own}) {
      const TKRTCommandItem& item = list->Items(i);
      EXPECT_EQ(item.Keyword(), table[i].Keyword);
      EXPECT_EQ(item.IsUndo(), table[i].Undo) << table[i].Keyword;
      // The flag and the handler have to agree: a command marked for undo has an OnUndo, and one
      // that is not marked has none.
      EXPECT_EQ(bool(item.OnUndo), table[i].Undo) << table[i].Keyword;
    }
  }
}

TEST_F(MainForm, CommandsRunThroughTheCurrentSheetOrTheWindowsOwnList) {
  Build("A", "A");
  // The keyword is given in lower case although the table registers "SelectShape.SetCaption": the
  // lookup ignores case, and the history keeps the spelling that was passed in.
  Form->ExecuteCommand(R"(selectshape.setcaption {"message":"Z"})");
  EXPECT_EQ(Tree(), "Z");
  EXPECT_EQ(History(), Strings{"selectshape.setcaption"});
  // An empty history here shows that the sheet's list ran the command, not the window's own.
  EXPECT_TRUE(Form->CommandList().History().empty());

  // Without any note the window's own list creates the first one.
  Start({QStringLiteral("/no/such.lumo")});
  // With no current note these calls have nothing to act on. None may ask anything either, so
  // Q.Log must still be empty after the save calls and the close query.
  Form->ToggleBold();
  Form->UpdateDiagramTypeMenu();
  Form->FPAD_mitem->trigger();
  Form->Save();
  Form->SaveAs();
  Form->SaveAll();
  EXPECT_TRUE(Form->FormCloseQuery());
  EXPECT_TRUE(Q.Log.empty());
  Form->FNewFile_mitem->trigger();
  EXPECT_EQ(Notes().NoteCount(), 1);
}

TEST_F(MainForm, ShapeCommandsWithoutASelectionDoNothing) {
  View()->Clear();  // no box, so nothing is selected
  for (const char* command : {"SelectShape.AddToShape", "SelectShape.AddToCaseShape", "SelectShape.InsertShape",
                              "SelectShape.PriorSelectShape", "SelectShape.NextSelectShape", "SelectShape.ClickShape",
                              "SelectShape.ShowInplaceEditor", "SelectShape.NextSelectShapeSibling",
                              "SelectShape.PriorSelectShapeSibling", "SelectShape.DeleteShape"})
    Form->ExecuteCommand(command);
  // SetCaption stands apart from the loop because it needs a message argument; without one it
  // would fail for that reason and not show how it treats a missing selection.
  Form->ExecuteCommand(R"(SelectShape.SetCaption {"message":"x"})");
  EXPECT_EQ(Tree(), "");
  EXPECT_TRUE(D().Roots().empty());
  // ShowInplaceEditor was among the commands, so an editor opened without a box would show here.
  EXPECT_FALSE(Editing());
}

TEST_F(MainForm, ASetCaptionWithoutItsMessageFailsClearly) {
  Build("A", "A");
  // Guard turns the failure into one reported error instead of letting it leave the test, and the
  // caption stays as it was.
  Form->Guard([&] { Form->ExecuteCommand("SelectShape.SetCaption"); });
  EXPECT_EQ(Q.Errors().size(), 1u);
  EXPECT_EQ(Tree(), "A");
}

TEST_F(MainForm, OpenRunsFromTheListOfTheSheetItReplaces) {
  const std::string a = WriteNote("a.lumo", "A"), b = WriteNote("b.lumo", "B");
  // This makes a.lumo's sheet the current one, so its list is the one that runs the next command.
  Form->OpenFile(a);
  // The current sheet's own list runs the open that frees that very sheet.
  Form->ExecuteCommand(FileNameCommand("Lumora.Open", b));
  EXPECT_EQ(Tree(), "B");
  EXPECT_EQ(Note()->FileName(), b);
}

}  // namespace

namespace {

TEST_F(MainForm, VectorExportsWriteTheDiagramOnShowUnderTheChosenName) {
  // SaveFiles holds the answers for the coming save dialogs. The note gets its name first, because
  // the exports derive their proposal from it: n.lumo becomes n.pdf.
  Q.SaveFiles = {Path("n.lumo")};
  Form->SaveAs();
  const struct {
    QAction* TFLMMainForm::*Item;
    const char* Name;
    const char* Start;
  } cases[] = {{&TFLMMainForm::FExportPDF_mitem, "n.pdf", "%PDF"}, {&TFLMMainForm::FExportSVG_mitem, "n.svg", "<?xml"}};
  for (const auto& c : cases) {
    // The answer differs from the proposal, out-n.pdf against n.pdf. The log can then prove what
    // was proposed and the file what was really written.
    Q.SaveFiles = {Path(std::string("out-") + c.Name)};
    (Form.get()->*c.Item)->trigger();
    EXPECT_EQ(Q.Log.back(), "save? " + Path(c.Name));  // the note's name with the picture's extension
    // rfind with position 0 can match only at the very start, so this is a "starts with" check;
    // any other content gives npos.
    EXPECT_EQ(ReadFile(Path(std::string("out-") + c.Name)).rfind(c.Start, 0), 0u) << c.Name;
  }
  Form->FExportImage_mitem->trigger();  // no image dialog was given: nothing
  EXPECT_TRUE(Q.Errors().empty());
}

}  // namespace
