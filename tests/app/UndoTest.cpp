// Undo and redo through the window: every kind of change taken back and
// made again byte for byte with its selection, a long random session, the
// modified mark, the menu and the keys.
#include <QAction>
#include <QTextStream>
#include <QScrollBar>
#include <QToolBar>
#include <functional>
#include <random>

#include "AppFixture.h"
#include "KRTTabBar.h"
#include "ForestCheck.h"
#include "LMCommandLine.h"

namespace {

// Drives the editor window by keys, menu items and direct calls, then checks that undo and redo
// restore the note exactly. Content() and Where() are the two fingerprints a test takes before and
// after a change; Picture() adds the layout where the sheet was not loaded again. A test first
// builds a known forest, and where adding sheets left steps behind it clears the stack, so that
// the step count belongs to the change alone. Undo and redo mostly go through the window rather
// than the stack, which covers the selection, the sheet on show and a caption still being edited.
class Undo : public AppFixture {
 public:
  // The cases' changes reach the window through the fixture.
  using AppFixture::Form;
  using AppFixture::Keys;
  using AppFixture::Note;
  using AppFixture::View;

  // What saving would write for the note now, every member of it.
  std::string Content() const { return Note()->DocumentText(); }
  // The selected sheet and the path of the selected box: "1:0.2".
  std::string Where() const {
    // Every index is followed by a dot, so path 0, 2 on sheet 1 reads "1:0.2." and an empty path
    // leaves just "1:". Expected values in the case table must carry that last dot.
    const TLNSelection s = Note()->CurrentSelection();
    std::string out = std::to_string(s.Sheet) + ":";
    for (int i : s.Node.Indexes()) out += std::to_string(i) + ".";
    return out;
  }
  // Every box's bounds and outline in forest order: what the sheet looks like.
  std::vector<std::pair<QRect, std::vector<QPoint>>> Picture() const {
    std::vector<std::pair<QRect, std::vector<QPoint>>> p;
    for (const TKRTScreenTransition* n : ForestNodes(D())) p.emplace_back(n->Shape()->BoundsRect(), n->Shape()->OutlinePoints());
    return p;
  }
  TKRTTabBar* Bar() const { return Note()->TabBar(); }
  TLNUndoStack& Stack() const { return Note()->UndoStack(); }
  // Boxes are looked up by caption, so both captions should be unique in the forest. The target
  // goes to the diagram first and the dragged shape second, the reverse of this helper's own
  // order.
  void Drop(const std::string& dragged, const std::string& target) {
    TKRTShape* d = N(dragged)->Shape();
    D().DoOnDragDropShape(N(target)->Shape(), d, 0, 0);
  }
  // The handler runs while the tab still bears its old caption; whatever it leaves in the copy is
  // what the tab then gets.
  void Rename(int index, const std::string& caption) {
    std::string c = caption;
    Bar()->OnTabCaptionChange(Bar(), index, c);
    Bar()->Tabs().Items(index)->SetCaption(c);
  }
  // Sheets "one", "two", "three" each with its own boxes, the second shown.
  void ThreeSheets() {
    Build("one(a)", "a");
    Note()->AddNewSheet();
    Build("two(b,c)", "c");
    Note()->AddNewSheet();
    Build("three", "three");
    // With the middle sheet on show, a sheet can move either way, and deleting sheet 0 differs
    // from deleting the one on show.
    Bar()->SetSelectIndex(1);
    // Adding a sheet is itself a step and a change, so both traces are wiped; otherwise the cases
    // would not count from zero.
    Note()->UndoStack().Clear();
    Note()->SetModified(false);
  }
  void UndoTimes(size_t n) {
    for (size_t i = 0; i < n; ++i) Form->Undo();
  }
  void RedoTimes(size_t n) {
    for (size_t i = 0; i < n; ++i) Form->Redo();
  }
};

// One row of the table: a starting state, a change, and what must hold afterwards. Selected plays
// no part when Forest is null, since the three sheets bring their own selection.
struct TChangeCase {
  const char* Name;
  const char* Forest;  // nullptr: three sheets instead
  const char* Selected;
  // Takes the fixture as an argument because the rows are plain data. A test body is a class
  // derived from Undo and may not reach protected members through an Undo reference, hence the
  // public members above.
  std::function<void(Undo&)> Change;
  // The exact number of steps the change must leave. Typing a caption after Tab gives 2, one for
  // the new box and one for its caption.
  size_t Steps;
  // Children stand in parentheses, roots are parted by spaces, and a box without a caption is
  // empty text: "A(B,)" is A with B and an unnamed child. An empty string is therefore a real
  // expectation, that of a fresh sheet, unlike nullptr.
  const char* TreeAfter;  // nullptr: not looked at
  bool Pad = false;
  // Where undo leaves the selection when the key moved it before the change.
  const char* WhereUndone = nullptr;
};

// Change, undo, redo: the content and the selection before and after come
// back byte for byte, and the mark follows.
TEST_F(Undo, EveryKindOfChangeGoesBackAndComesAgainWithItsSelection) {
  // Both helpers return a function that outlives the call, so the pointers are captured by value;
  // they point to string literals, which stay valid.
  const auto keys = [](const char* k) { return [k](Undo& t) { t.Keys(k); }; };
  const auto drop = [](const char* d, const char* t) { return [d, t](Undo& f) { f.Drop(d, t); }; };
  // The drop rows tell two cases apart. Dropped on its direct child, a box changes places with it
  // and keeps its other children: B on C turns P(B(C,d),c) into P(c,C(B(d))). Dropped deeper, it
  // goes alone and its children move up to its parent: B on g turns P(B(x,y(g)),c) into
  // P(c,x,y(g(B))). In the Ctrl+Insert row the key selects the parent before the change, so undo
  // returns to A at "0:0." and not to B at "0:0.0.".
  const TChangeCase cases[] = {
      {"caption", "A(B)", "B",
       [](Undo& t) { t.Form->ExecuteCommand(MessageCommand("SelectShape.SetCaption", "Z\r\n2")); }, 1,
       "A(Z\r\n2)"},
      {"Tab adds a child", "A(B)", "A", keys("Tab Esc"), 1, "A(B,)"},
      {"Tab adds the case branches", "xcasecasecase(B)", "xcasecasecase", keys("Tab Esc"), 1,
       "xcasecasecase(B,,)", true},
      {"Tab with a caption typed", "A", "A", keys("Tab abc Esc"), 2, "A(abc)"},
      {"Insert above a child", "A(B(C))", "B", keys("Insert Esc"), 1, "A((B(C)))"},
      {"Insert above a root", "A(B) E", "A", keys("Insert Esc"), 1, "(A(B)) E"},
      {"Ctrl+Insert adds a sibling", "A(B,C)", "B", keys("Ctrl+Insert Esc"), 1, "A(B,C,)", false, "0:0."},
      {"Delete a leaf", "A(B,C)", "B", keys("Delete"), 1, "A(C)"},
      {"Delete a box with children", "A(B(x,y),c)", "B", keys("Delete"), 1, "A(c,x,y)"},
      {"Delete a root with children", "R(x(g),y,z) S", "R", keys("Delete"), 1, "S x(g,y,z)"},
      {"Ctrl+X a box with its subtree", "A(B(x,y(g)),c)", "B", keys("Ctrl+X"), 1, "A(c)"},
      {"Ctrl+X a root", "R(x(g),y) S", "R", keys("Ctrl+X"), 1, "S"},
      {"Ctrl+X the last of the roots", "R S(y)", "S", keys("Ctrl+X"), 1, "R"},
      {"Ctrl+B", "A(B)", "B", keys("Ctrl+B"), 1, nullptr},
      {"Alt+Up moves a box with its subtree", "A(B,C(x),D)", "C", keys("Alt+Up"), 1, "A(C(x),B,D)"},
      {"Alt+Down moves a root", "R(x) S T", "R", keys("Alt+Down Alt+Down"), 2, "S T R(x)"},
      {"Ctrl+Delete a box with its subtree", "A(B(x,y(g)),c)", "B", keys("Ctrl+Delete"), 1, "A(c)"},
      {"Ctrl+Delete a root", "R(x(g),y) S", "R", keys("Ctrl+Delete"), 1, "S"},
      {"PAD", "Acasecase(B,C)", "B", [](Undo& t) { t.Form->FPAD_mitem->trigger(); }, 1, nullptr},
      {"drop on another branch", "A(B(x),C)", "x", drop("B", "C"), 1, "A(C(B(x)))"},
      {"drop on an ancestor", "A(B(C))", "C", drop("C", "A"), 1, "A(B,C)"},
      {"drop on its child", "P(B(C,d),c)", "d", drop("B", "C"), 1, "P(c,C(B(d)))"},
      {"drop a root on its child", "R(C(k),m) Z", "k", drop("R", "C"), 1, "C(k,R(m)) Z"},
      {"drop deeper", "P(B(x,y(g)),c)", "P", drop("B", "g"), 1, "P(c,x,y(g(B)))"},
      {"drop a root deeper", "R(x,y(g)) Q", "Q", drop("R", "g"), 1, "Q x y(g(R))"},
      {"drop a root on a later root", "A(a) B C", "B", drop("A", "C"), 1, "B C(A(a))"},
      {"drop into an earlier tree", "A(x) B(y)", "y", drop("y", "x"), 1, "A(x(y)) B"},
      {"add a sheet", nullptr, "", [](Undo& t) { t.Note()->AddNewSheet(); }, 1, ""},
      {"delete the sheet on show", nullptr, "", [](Undo& t) { t.Note()->DeleteSheet(1); }, 1, "three"},
      {"delete a sheet before the one on show", nullptr, "", [](Undo& t) { t.Note()->DeleteSheet(0); }, 1,
       "two(b,c)"},
      {"rename a sheet", nullptr, "", [](Undo& t) { t.Rename(0, "名前"); }, 1, "two(b,c)"},
      {"Ctrl+T adds a sheet", nullptr, "", keys("Ctrl+T"), 1, ""},
      {"the menu deletes the sheet on show", nullptr, "", [](Undo& t) { t.Form->FDeleteSheet_mitem->trigger(); },
       1, "three"},
      {"the menu renames the sheet on show", nullptr, "",
       [](Undo& t) {
         // The menu item only opens the tab's caption for editing; the typed name and Return
         // complete the rename, which must count as a single step.
         t.Form->FRenameSheet_mitem->trigger();
         t.Keys("new Return");
       },
       1, "two(b,c)"},
      {"Ctrl+Shift+PgUp moves the sheet on show", nullptr, "", keys("Ctrl+Shift+PgUp"), 1, "two(b,c)"},
      {"Ctrl+Shift+PgDown moves the sheet on show", nullptr, "", keys("Ctrl+Shift+PgDown"), 1, "two(b,c)"},
  };
  for (const TChangeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh window for each row keeps the history, the mark and the sheets of one case out of
    // the next.
    Start({});
    ShowForm();  // typed text reaches the caption editor
    if (c.Forest) {
      // The kind is set before the forest is built and before the mark is cleared, so it is part
      // of the starting state and not of the change.
      if (c.Pad) View()->SetDiagramType(bfdtPAD);
      Build(c.Forest, c.Selected);
      Note()->SetModified(false);
    } else {
      ThreeSheets();
    }
    // The bar scrolled to its last tab: taking a tab away pulls it back.
    Bar()->SetDrawStartIndex(Note()->SheetCount() - 1);
    const std::string before = Content();
    const std::string whereBefore = Where();
    c.Change(*this);
    // Must hold before going on: with another count, undoing c.Steps would stop short of the start
    // or run past it. A failure here ends the whole test, later rows included.
    ASSERT_EQ(Stack().Count(), c.Steps);
    if (c.TreeAfter) {
      EXPECT_EQ(Tree(), c.TreeAfter);
    }
    const std::string after = Content();
    const std::string whereAfter = Where();
    // Without this a change that did nothing would pass the comparisons below.
    EXPECT_NE(after, before);
    EXPECT_TRUE(Note()->Modified());

    UndoTimes(c.Steps);
    EXPECT_EQ(Content(), before);
    EXPECT_EQ(Where(), c.WhereUndone ? c.WhereUndone : whereBefore);
    EXPECT_FALSE(Note()->Modified());
    // No caption in the table contains '!', so one found here was put there by Tree() itself.
    EXPECT_EQ(Tree().find('!'), std::string::npos) << Tree();

    RedoTimes(c.Steps);
    EXPECT_EQ(Content(), after);
    EXPECT_EQ(Where(), whereAfter);
    EXPECT_TRUE(Note()->Modified());
  }
}

// Changes that change nothing leave no step and no mark.
TEST_F(Undo, AChangeThatChangesNothingLeavesNoStep) {
  // Esc commits a caption rather than dropping it, so the F2 row shows that committing unchanged
  // text is no step. "Sheet1" is the name the first sheet starts with, which makes that rename an
  // empty one.
  const struct {
    const char* Name;
    const char* Forest;
    const char* Selected;
    std::function<void(Undo&)> Change;
  } cases[] = {
      {"Delete on a lone root", "A", "A", [](Undo& t) { t.Keys("Delete"); }},
      {"the same caption", "A(B)", "B",
       [](Undo& t) { t.Form->ExecuteCommand(MessageCommand("SelectShape.SetCaption", "B")); }},
      {"F2 and Escape", "A(B)", "B", [](Undo& t) { t.Keys("F2 Esc"); }},
      {"a drop on its own parent", "A(B)", "B", [](Undo& t) { t.Drop("B", "A"); }},
      {"the kind it has", "A", "A", [](Undo& t) { t.Form->FTransitionDiagram_mitem->trigger(); }},
      {"a tab renamed to its name", "A", "A", [](Undo& t) { t.Rename(0, "Sheet1"); }},
      {"moving the selection", "A(B,C)", "B", [](Undo& t) { t.Keys("Down Left Right Up"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Start({});
    Build(c.Forest, c.Selected);
    Note()->SetModified(false);
    c.Change(*this);
    EXPECT_EQ(Stack().Count(), 0u);
    EXPECT_FALSE(Note()->Modified());
  }
}

// A few thousand random changes over three sheets: each one undone and
// redone at once, then all undone and all redone. Undo and redo draw every
// box where it was, unless the sheet on show was loaded again (a sheet is
// laid out afresh whenever it is shown).
TEST_F(Undo, ARandomSessionUndoesToTheStartAndRedoesToTheEnd) {
  ThreeSheets();
  // A fixed seed repeats the same session on every run with the same library, so the step number
  // in a failure message can be reached again.
  std::mt19937 random(17);
  // Gives 0 to n - 1; n must be at least 1, as the distribution has no empty range.
  const auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
  // Walks the diagram's controls and counts k down: k = 2 passes two and returns the third. The
  // null return is reached only if the list is shorter than ShapeCount().
  const auto anyBox = [&]() -> TKRTScreenTransition* {
    const int n = D().ShapeCount();
    int k = pick(n);
    for (auto* c = D().FirstControl(); c; c = c->NextControl())
      if (k-- == 0) return D().NodeOfShape(static_cast<TKRTShape*>(c));
    return nullptr;
  };
  std::string start;
  std::string startWhere;
  size_t made = 0;
  // i counts attempts and made counts those that left a step, so the loop runs until 2000 real
  // steps exist however many attempts came to nothing.
  for (int i = 0; made < 2000; ++i) {
    // Selecting is no step, so it is done before the state is recorded; undo has to come back to
    // this selection.
    View()->SelectNode(anyBox());
    const size_t steps = Stack().Count();
    const std::string before = Content();
    const auto pictureBefore = Picture();
    // Read before the change, so a load by the change itself, by undo or by redo makes the counts
    // differ and skips the picture comparison.
    const std::uint32_t loads = D().ClearCount();
    // Recorded anew until the first step is made, because attempts without a step can still move
    // the selection or show another sheet.
    if (made == 0) {
      start = before;
      startWhere = Where();
    }
    // Above 40 boxes two of the adding cases delete instead, which keeps the sheets from growing
    // without end.
    const bool big = D().ShapeCount() > 40;
    switch (pick(15)) {
      case 0: Keys("Tab Esc"); break;
      case 1: Keys(big ? "Delete" : "Insert Esc"); break;
      case 2: Keys(big ? "Delete" : "Ctrl+Insert Esc"); break;
      case 3: Keys("Delete"); break;
      case 4: Keys("Ctrl+X"); break;
      case 5: Form->ExecuteCommand(MessageCommand("SelectShape.SetCaption", "c" + std::to_string(i))); break;
      case 6: Keys("Ctrl+B"); break;
      case 7: (D().DiagramType() == bfdtPAD ? Form->FTransitionDiagram_mitem : Form->FPAD_mitem)->trigger(); break;
      case 8:
      // The two picks may be the same box, or a box and its parent; such a drop leaves no step and
      // is passed over below.
      case 9: D().DoOnDragDropShape(anyBox()->Shape(), anyBox()->Shape(), 0, 0); break;
      case 10: Bar()->SetSelectIndex(pick(Note()->SheetCount())); break;
      case 11:
        // Adding stops at 5 sheets and deleting at 2, so a deletion never meets the last sheet.
        if (Note()->SheetCount() < 5) Note()->AddNewSheet();
        break;
      case 12:
        if (Note()->SheetCount() > 2) Note()->DeleteSheet(Bar()->SelectIndex());
        break;
      // Only four names are in use, so some renames give a tab the name it already has.
      case 13: Rename(pick(Note()->SheetCount()), "s" + std::to_string(pick(4))); break;
      case 14: Bar()->SetDrawStartIndex(pick(Note()->SheetCount())); break;
    }
    // Attempts that leave no step, such as switching sheets or scrolling the tabs, are not
    // compared.
    if (Stack().Count() == steps) continue;
    ASSERT_EQ(Stack().Count(), steps + 1) << i;
    ++made;
    const std::string after = Content();
    const auto pictureAfter = Picture();
    // Undoing and redoing at once leaves the history at its end, so the next change adds a step
    // without dropping one.
    Form->Undo();
    ASSERT_EQ(Content(), before) << "step " << i << " " << Stack().UndoName();
    if (D().ClearCount() == loads) { ASSERT_EQ(Picture(), pictureBefore) << "step " << i << " " << Stack().RedoName(); }
    Form->Redo();
    ASSERT_EQ(Content(), after) << "step " << i;
    if (D().ClearCount() == loads) { ASSERT_EQ(Picture(), pictureAfter) << "step " << i << " " << Stack().UndoName(); }
    ASSERT_EQ(Tree().find('!'), std::string::npos) << Tree();
  }
  const std::string end = Content();
  // The pairs above only ever step back once; this takes the whole history back in one go, across
  // sheets added, deleted and renamed on the way.
  UndoTimes(made);
  EXPECT_FALSE(Stack().CanUndo());
  EXPECT_EQ(Content(), start);
  EXPECT_EQ(Where(), startWhere);
  RedoTimes(made);
  EXPECT_FALSE(Stack().CanRedo());
  EXPECT_EQ(Content(), end);
}

TEST_F(Undo, TheMarkFollowsTheCleanStateAcrossSaveUndoAndRedo) {
  const std::string file = WriteNote("n.lumo", "A");
  Form->OpenFile(file);
  // Reads the mark where the user sees it, as " *" in the caption of the last page.
  const auto marked = [&] { return PageCaptions().back().find(" *") != std::string::npos; };
  EXPECT_FALSE(marked());
  Keys("Tab Esc");
  EXPECT_TRUE(marked());
  Form->Undo();
  EXPECT_FALSE(marked()) << "back at the state opened";
  Form->Redo();
  EXPECT_TRUE(marked());
  Form->Save();
  EXPECT_FALSE(marked());
  const std::string saved = ReadFile(file);
  Form->Undo();
  EXPECT_TRUE(marked()) << "the file holds the change";
  Form->Redo();
  EXPECT_FALSE(marked());
  // A new change where the clean state was undone away never comes back clean.
  Form->Undo();
  // The saved state was at one step. After the undo, Ctrl+B makes the count one again but with
  // other content, so a clean state known by its position alone would wrongly match here.
  Keys("Ctrl+B");
  EXPECT_TRUE(marked());
  Form->Undo();
  EXPECT_TRUE(marked());
  EXPECT_EQ(Stack().RedoName(), "太字の切り替え");
  EXPECT_EQ(ReadFile(file), saved);
}

TEST_F(Undo, ANewChangeAfterUndoingDropsTheStepsToRedo) {
  Build("A", "A");
  Keys("Tab Esc Tab Esc");
  Form->Undo();
  ASSERT_TRUE(Stack().CanRedo());
  Keys("Ctrl+B");
  EXPECT_FALSE(Stack().CanRedo());
  // Of the two steps one was undone and dropped, so the one kept and the new one make 2.
  EXPECT_EQ(Stack().Count(), 2u);
  Form->Redo();
  EXPECT_EQ(Tree(), "A()");
}

// Undoing a change made on another sheet first shows that sheet, and the
// caption being edited is committed (as a step of its own) before.
TEST_F(Undo, UndoShowsTheSheetOfTheChangeAndCommitsTheCaptionFirst) {
  ShowForm();
  ThreeSheets();
  Bar()->SetSelectIndex(0);
  Keys("Delete");
  Bar()->SetSelectIndex(2);
  Keys("F2 x");
  ASSERT_TRUE(Editing());
  // Commits the "x" as a step on the third sheet and takes that same step back, so the sheet on
  // show stays. The next undo reaches the deletion on the first sheet.
  Form->Undo();
  EXPECT_EQ(Bar()->SelectIndex(), 2);
  EXPECT_EQ(Tree(), "three") << "the committed caption was the step undone";
  Form->Undo();
  EXPECT_EQ(Bar()->SelectIndex(), 0);
  EXPECT_EQ(Tree(), "one(a)");
  EXPECT_EQ(Selected(), "a");
}

TEST_F(Undo, KeysActOnlyOutsideTheCaptionEditorAndTheTabRename) {
  ShowForm();
  Build("A", "A");
  Note()->SetModified(false);
  Keys("Tab abc Ctrl+Z");
  EXPECT_TRUE(Editing()) << "Ctrl+Z belongs to the caption editor";
  EXPECT_NE(Note()->EditorText(), "abc");
  EXPECT_EQ(D().ShapeCount(), 2) << "the box stays";
  // Only the new box is a step so far; its caption has not been committed.
  EXPECT_EQ(Stack().Count(), 1u);
  Keys("Esc");
  // Whether Esc adds a caption step depends on what Ctrl+Z left in the editor, so the number of
  // undos is read from the stack, once, before the loop.
  for (size_t n = Stack().Index(); n > 0; --n) Keys("Ctrl+Z");
  EXPECT_EQ(Tree(), "A");
  Keys("Ctrl+Y");
  EXPECT_EQ(Tree(), "A()");
  View()->SelectNode(N("A"));
  Keys("Tab Esc");
  EXPECT_EQ(Tree(), "A(,)");
  Keys("Ctrl+Z");
  EXPECT_EQ(Tree(), "A()");
  Keys("Ctrl+Y");
  EXPECT_EQ(Tree(), "A(,)");
  Keys("Ctrl+Z Ctrl+Shift+Z");
  EXPECT_EQ(Tree(), "A(,)");

  // Pending layout has to be done before the tab's rectangle is read, or the double click could
  // miss it.
  QApplication::processEvents();
  const TRect r = Bar()->Tabs().Items(0)->Rect();
  QTest::mouseDClick(Bar(), Qt::LeftButton, {}, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  ASSERT_TRUE(Bar()->IsEditing());
  // Acting on the diagram would turn the tree into "A()".
  Keys("Ctrl+Z");
  EXPECT_EQ(Tree(), "A(,)") << "no key of the map acts while a tab is renamed";
}

TEST_F(Undo, TheMenuAndTheButtonsNameTheStepAndFollowTheNoteOnShow) {
  const auto text = [](QAction* a) { return a->text().toStdString(); };
  EXPECT_FALSE(Form->FUndo_mitem->isEnabled());
  EXPECT_FALSE(Form->FRedo_btn->isEnabled());
  // With no step to undo the item shows its plain label with the access key; with one, the step's
  // name takes that place. The part after the tab character is the shortcut, which the tool tip
  // leaves out.
  EXPECT_EQ(text(Form->FUndo_mitem), "元に戻す(&U)\tCtrl+Z");
  Build("A(B)", "B");
  Keys("Delete");
  EXPECT_TRUE(Form->FUndo_mitem->isEnabled());
  EXPECT_TRUE(Form->FUndo_btn->isEnabled());
  EXPECT_EQ(text(Form->FUndo_mitem), "元に戻す: 図形の削除\tCtrl+Z");
  EXPECT_EQ(Form->FUndo_btn->toolTip().toStdString(), "元に戻す: 図形の削除");
  Form->FUndo_btn->trigger();
  EXPECT_EQ(Tree(), "A(B)");
  EXPECT_EQ(text(Form->FRedo_mitem), "やり直し: 図形の削除\tCtrl+Y");
  EXPECT_FALSE(Form->FUndo_mitem->isEnabled());

  Form->FNewFile_mitem->trigger();
  EXPECT_FALSE(Form->FRedo_mitem->isEnabled()) << "the new note has no history";
  // Each note has its own history, so going back to the first page must bring its redo step back
  // to the menu.
  Notes().SetSelectIndex(0);
  EXPECT_TRUE(Form->FRedo_mitem->isEnabled());
  Form->FRedo_mitem->trigger();
  EXPECT_EQ(Tree(), "A");
}

TEST_F(Undo, TheHistoryKeepsAThousandOneBoxStepsInLittleMemory) {
  Build("A", "A");
  for (int i = 0; i < 1000; ++i) Form->ExecuteCommand("SelectShape.AddToShape");
  EXPECT_EQ(Stack().Count(), 1000u);
  // The bound is 1,024,000 bytes, on average under 1 KiB a step. Steps that stored the whole
  // diagram would grow with every box added.
  EXPECT_LT(Stack().Bytes(), 1000u * 1024) << "a step keeps what it touched, not the diagram";
  UndoTimes(1000);
  EXPECT_EQ(Tree(), "A");
}

TEST_F(Undo, ScriptsRunUndoAndRedo) {
  const std::string note = WriteNote("in.lumo", "A");
  const std::string script = Path("s.txt");
  QFile f(QString::fromStdString(script));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Two boxes added, both undone, one redone: a single unnamed child remains, which reads "A()".
  f.write("SelectShape.AddToShape\nSelectShape.AddToShape\nLumora.Undo\nLumora.Undo\nLumora.Redo\n");
  f.close();
  Form.reset();  // the run's own window is the one the notes talk to meanwhile
  QString out, err;
  QTextStream o(&out), e(&err);
  const auto code = LMRunCommandLine({"lumora", "--run", QString::fromStdString(script),
                                      QString::fromStdString(note), "--output", QString::fromStdString(Path("o.lumo"))},
                                     o, e);
  ASSERT_EQ(code, std::optional<int>(0)) << err.toStdString();
  Start({QString::fromStdString(Path("o.lumo"))});
  EXPECT_EQ(Tree(), "A()");
}

// Changes that used to leave the note unmarked: closing or opening a file
// into the note would have lost them without a question.
TEST_F(Undo, EveryChangeOfTheContentMarksTheNote) {
  const struct {
    const char* Name;
    std::function<void(Undo&)> Change;
  } cases[] = {
      {"a caption committed", [](Undo& t) { t.Keys("F2 x Esc"); }},
      {"Ctrl+B", [](Undo& t) { t.Keys("Ctrl+B"); }},
      {"PAD図", [](Undo& t) { t.Form->FPAD_mitem->trigger(); }},
      {"遷移図", [](Undo& t) {
         // A new note already has the transition kind, and choosing the kind it has changes
         // nothing, so it is made PAD first and the mark cleared again.
         t.View()->SetDiagramType(bfdtPAD);
         t.Note()->SetModified(false);
         t.Form->FTransitionDiagram_mitem->trigger();
       }},
      {"a sheet renamed", [](Undo& t) { t.Rename(0, "計画"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Start({});
    ShowForm();
    Build("A", "A");
    Note()->SetModified(false);
    c.Change(*this);
    EXPECT_TRUE(Note()->Modified());
    EXPECT_EQ(PageCaptions().back(), "(None) *");
  }
  // The caption typed into an unnamed note stays when a file is opened.
  Start({});
  ShowForm();
  Keys("F2 typed Esc");
  Form->OpenFile(WriteNote("other.lumo", "B"));
  // The marked note keeps its page and the file gets a second one.
  ASSERT_EQ(Notes().NoteCount(), 2);
  Notes().SetSelectIndex(0);
  EXPECT_EQ(Tree(), "typed");
}

// The caption typed on a sheet that is deleted belongs to that sheet: not
// to the sheet shown next, neither its diagram nor its command history.
TEST_F(Undo, DeletingTheSheetWhoseCaptionIsEditedKeepsTheEditWithIt) {
  ShowForm();
  Build("one(a)", "a");
  Note()->AddNewSheet();
  Build("two", "two");
  Note()->SetModified(false);
  Note()->UndoStack().Clear();
  // Taken before the edit, so a caption command landing in the first sheet's history would show as
  // a larger size.
  const auto firstHistory = Note()->Sheets(0)->CommandList().History().size();
  Keys("F2 typed");
  ASSERT_TRUE(Editing());
  Note()->DeleteSheet(1);
  EXPECT_EQ(Bar()->SelectIndex(), 0);
  EXPECT_EQ(Tree(), "one(a)");
  EXPECT_EQ(Note()->Sheets(0)->CommandList().History().size(), firstHistory);
  EXPECT_EQ(Note()->Sheets(0)->DiagramText().find("typed"), std::string::npos);
  // Brings the sheet back with "typed" in it: the caption was committed as its own step before the
  // deletion, and the second undo takes that one back.
  Form->Undo();
  EXPECT_EQ(Bar()->SelectIndex(), 1);
  EXPECT_NE(Tree().find("typed"), std::string::npos);
  Form->Undo();
  EXPECT_EQ(Tree(), "two");
  EXPECT_FALSE(Note()->Modified());
}

}  // namespace

namespace {

// A tab dragged to another place, the selected one or another: undo puts
// the sheet back and shows the sheet that was on show, redo moves it again.
TEST_F(Undo, ASheetMovedByDraggingItsTabGoesBackAndComesAgain) {
  ShowForm();
  // Sheet 1 is on show, so the first pair drags the selected tab, and the other two drag another
  // tab to the right and to the left.
  for (const auto& [from, to] : {std::pair{1, 2}, {0, 2}, {2, 0}}) {
    SCOPED_TRACE(std::to_string(from) + ">" + std::to_string(to));
    ThreeSheets();
    QApplication::processEvents();
    const std::string before = Content();
    const std::string whereBefore = Where();
    const auto center = [&](int i) {
      const TRect r = Bar()->Tabs().Items(i)->Rect();
      return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    };
    const QPoint start = center(from);
    QTest::mousePress(Bar(), Qt::LeftButton, {}, start);
    // Moves straight down just past the drag distance, so the drag starts before the pointer heads
    // for another tab.
    QTest::mouseMove(Bar(), start + QPoint(0, QApplication::startDragDistance() + 1));
    QTest::mouseMove(Bar(), center(to));
    QTest::mouseRelease(Bar(), Qt::LeftButton, {}, center(to));
    ASSERT_EQ(Stack().UndoName(), "シートの移動");
    const std::string after = Content();
    const std::string whereAfter = Where();
    EXPECT_NE(after, before);
    Form->Undo();
    EXPECT_EQ(Content(), before);
    EXPECT_EQ(Where(), whereBefore);
    Form->Redo();
    EXPECT_EQ(Content(), after);
    EXPECT_EQ(Where(), whereAfter);
    while (Stack().CanUndo()) Form->Undo();
    Note()->UndoStack().Clear();
  }
}

}  // namespace

namespace {

// The box undo selects is scrolled into view, as any selected box is.
TEST_F(Undo, UndoScrollsTheSelectionItRestoresIntoView) {
  ShowForm();
  std::string forest = "A(";
  for (int i = 0; i < 60; ++i) forest += (i ? ",b" : "b") + std::to_string(i);
  Build(forest + ")", "b59");
  QApplication::processEvents();
  QScrollBar* bar = View()->verticalScrollBar();
  // If everything fitted the window the bar would stay at 0 and the last check could not tell
  // anything.
  ASSERT_GT(bar->value(), 0) << "the last box is far down";
  Keys("Delete");
  // Scrolled to the top by hand, so a value above 0 at the end can only come from the undo.
  bar->setValue(0);
  Form->Undo();
  QApplication::processEvents();
  EXPECT_EQ(Selected(), "b59");
  EXPECT_GT(bar->value(), 0);
}

}  // namespace
