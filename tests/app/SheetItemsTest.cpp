// The sheets from the keyboard and the document menu: each item does what
// the tab bar's mouse actions do, as one step, and does nothing at the ends.
#include <QAction>
#include <QLineEdit>
#include <QStatusBar>
#include <functional>

#include "AppFixture.h"
#include "KRTTabBar.h"

namespace {

// The using-declarations have to be public: the lambdas in a test body take a SheetItems&, and C++
// does not let a derived test class reach protected members through a reference to its base.
class SheetItems : public AppFixture {
 public:
  // The cases' actions reach the window through the fixture.
  using AppFixture::Form;
  using AppFixture::Keys;

 protected:
  void SetUp() override { ShowForm(); }

  // Sheets "a", "b", "c", the one at AShown on show, no history.
  void ThreeSheets(int AShown) {
    // A caption is held both by the tab and by the sheet. Both are set here because Sheets() reads
    // the sheet's, while the rename editor opens with the tab's.
    Note()->TabBar()->Tabs().Items(0)->SetCaption("a");
    Note()->Sheets(0)->SetCaption("a");
    Build("a", "a");
    for (const char* caption : {"b", "c"}) {
      // The new sheet is appended and becomes the current one, so the last tab and CurrentSheet()
      // below are the same sheet.
      Note()->AddNewSheet();
      Note()->TabBar()->Tabs().Items(Note()->SheetCount() - 1)->SetCaption(caption);
      Note()->CurrentSheet()->SetCaption(caption);
      Build(caption, caption);
    }
    Note()->TabBar()->SetSelectIndex(AShown);
    // Cleared last, so that building the sheets leaves no steps and the tests can count from 0.
    Note()->UndoStack().Clear();
    Form->StatusBar1->clearMessage();
  }
  // Gives for example "a b* c ", with a space after every caption. Captions come from the sheets
  // but the star from the tab bar, so the two getting out of step shows up in the text.
  std::string Sheets() const {
    std::string out;
    for (int i = 0; i < Note()->SheetCount(); ++i) {
      out += Note()->Sheets(i)->Caption();
      if (i == Note()->TabBar()->SelectIndex()) out += "*";
      out += " ";
    }
    return out;
  }
};

TEST_F(SheetItems, AddDeleteAndMoveTheSheetOnShowAsOneStep) {
  const auto keys = [](const char* k) { return [k](SheetItems& t) { t.Keys(k); }; };
  // Holds a pointer to the member, not the action itself: the table is built before Start({}) runs
  // for a case, and the action must be looked up in the window of that moment.
  const auto item = [](QAction* TFLMMainForm::*AItem) {
    return [AItem](SheetItems& t) { (t.Form.get()->*AItem)->trigger(); };
  };
  // A new sheet goes to the end whichever is shown. Deleting "b" selects "c", which takes its
  // place, but deleting the last sheet selects the one before it.
  const struct {
    const char* Name;
    int Shown;
    std::function<void(SheetItems&)> Act;
    const char* After;
    std::size_t Steps;
  } cases[] = {
      {"Ctrl+T", 1, keys("Ctrl+T"), "a b c Sheet1* ", 1},
      {"add item", 0, item(&TFLMMainForm::FAddSheet_mitem), "a b c Sheet1* ", 1},
      {"delete item", 1, item(&TFLMMainForm::FDeleteSheet_mitem), "a c* ", 1},
      {"delete the last sheet in place", 2, item(&TFLMMainForm::FDeleteSheet_mitem), "a b* ", 1},
      {"Ctrl+Shift+PgUp", 1, keys("Ctrl+Shift+PgUp"), "b* a c ", 1},
      {"Ctrl+Shift+PgDown", 1, keys("Ctrl+Shift+PgDown"), "a c b* ", 1},
      {"move-back item", 2, item(&TFLMMainForm::FMoveSheetLeft_mitem), "a c* b ", 1},
      {"move-forward item", 0, item(&TFLMMainForm::FMoveSheetRight_mitem), "b a* c ", 1},
      {"Ctrl+Shift+PgUp on the first", 0, keys("Ctrl+Shift+PgUp"), "a* b c ", 0},
      {"Ctrl+Shift+PgDown on the last", 2, keys("Ctrl+Shift+PgDown"), "a b c* ", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Start({});
    ShowForm();
    ThreeSheets(c.Shown);
    const std::string before = Sheets();
    c.Act(*this);
    EXPECT_EQ(Sheets(), c.After);
    EXPECT_EQ(Note()->UndoStack().Count(), c.Steps);
    // The diagram on show is the selected sheet's.
    if (Note()->CurrentSheet()->Caption() != "Sheet1") { EXPECT_EQ(Tree(), Note()->CurrentSheet()->Caption()); }
    // Moves past either end leave the stack empty, so there is no step to undo.
    if (c.Steps == 0) continue;
    Keys("Ctrl+Z");
    // The star is part of the text, so one undo must bring back the selection as well as the
    // order.
    EXPECT_EQ(Sheets(), before);
    EXPECT_EQ(Tree(), Note()->CurrentSheet()->Caption());
  }
}

TEST_F(SheetItems, TheLastSheetStaysAndTheStatusBarSaysSo) {
  Form->FDeleteSheet_mitem->trigger();
  EXPECT_EQ(Note()->SheetCount(), 1);
  EXPECT_EQ(Note()->UndoStack().Count(), 0u);
  EXPECT_FALSE(Form->StatusBar1->currentMessage().isEmpty());
}

TEST_F(SheetItems, RenameOpensTheTabsEditorWhichCommitsOrCancels) {
  ThreeSheets(1);
  View()->SelectNode(N("b"));
  // F2 opens the node's caption editor and "x" goes in before "b". The editor is left open on
  // purpose, to see what the rename does with it.
  Keys("F2 x");
  Form->FRenameSheet_mitem->trigger();
  ASSERT_TRUE(Note()->TabBar()->IsEditing());
  EXPECT_FALSE(Editing());  // the caption went in first
  EXPECT_EQ(Tree(), "xb");
  EXPECT_EQ(Note()->TabBar()->InplaceEditor()->text().toStdString(), "b");
  // Counted after the node's caption was committed, so that the difference below belongs to the
  // rename alone.
  const std::size_t steps = Note()->UndoStack().Count();
  // The typed text replaces the old caption, giving "new" and not "bnew".
  Keys("new Return");
  EXPECT_EQ(Sheets(), "a new* c ");
  EXPECT_EQ(Note()->UndoStack().Count(), steps + 1);
  Form->FRenameSheet_mitem->trigger();
  Keys("other Esc");
  EXPECT_FALSE(Note()->TabBar()->IsEditing());
  EXPECT_EQ(Sheets(), "a new* c ");
}

TEST_F(SheetItems, ASheetAddedBesideAnImportedOneIsPadButHoldsNoneOfItsCode) {
  D().SetPadModeText(R"({"language":"c","role":"function","captions":["x"]})");
  Keys("Ctrl+T");
  ASSERT_EQ(Note()->SheetCount(), 2);
  // D() now gives the new sheet's document, whose pad mode is on but empty. The saved text must
  // therefore have the "padMode" key without the first sheet's role.
  EXPECT_EQ(D().PadModeText(), "{}");
  const std::string& text = Note()->Sheets(1)->DiagramText();
  EXPECT_NE(text.find("\"padMode\""), std::string::npos) << text;
  EXPECT_EQ(text.find("function"), std::string::npos) << text;
  Keys("Ctrl+Z");
  EXPECT_NE(D().PadModeText().find("function"), std::string::npos);
}

}  // namespace
