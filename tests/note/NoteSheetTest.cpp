// Notes and their sheets: construction, the page caption, adding, deleting,
// moving and switching sheets, and the notebook of notes.
#include <QMenu>
#include <QTest>

#include "NoteFixture.h"

namespace {

// Tests of one note with its tab bar and diagram at hand. All sheets share the one View: a switch
// stores the sheet being left as text and loads the text of the sheet entered. Tests therefore
// mark the box on show, switch, and look at Captions or at a sheet's stored DiagramText.
class NoteSheets : public NoteFixture {
 protected:
  // View and Bar are read from Note, so Note has to stay declared before them: members are
  // initialised in the order of their declaration, not of this list.
  NoteSheets() : Note(NewNote()), View(Note->Diagram()), Bar(Note->TabBar()) {}

  // The box on show gets a caption that tells the sheets apart.
  void Mark(const std::string& ACaption) { View->SelectedNode()->SetCaption(ACaption); }

  // A tab whose caption differs from that of the sheet at the same index gets a "!", as in
  // "Sheet1,Sheet2!". Each expected text without one thus also checks that sheets and tabs stand
  // in the same order.
  std::string TabCaptions() const {
    std::string out;
    for (int i = 0; i < Bar->Tabs().Count(); ++i) {
      if (i > 0) out += ",";
      out += Bar->Tabs().Items(i)->Caption();
      if (Note->Sheets(i)->Caption() != Bar->Tabs().Items(i)->Caption()) out += "!";
    }
    return out;
  }

  // Reads what the tab widget really shows, to be held against GetCaption, which is the note's own
  // answer.
  std::string PageCaption() const {
    return Control.tabText(Control.indexOf(Note->Page())).toStdString();
  }

  // Records the switch protocol: the bar's two selection events, the window's
  // caption commits and the diagram's change events, in order.
  void LogProtocol() {
    // Each handler is copied first and called from its wrapper after the entry is logged, so an
    // event stands before what it sets off. Leaving out the inner call would cut the note off from
    // its bar.
    auto changeing = Bar->OnSelectChangeing;
    Bar->OnSelectChangeing = [this, changeing](TKRTObject* s, int AOld, int& ANew) {
      Form.Log.push_back("changeing " + std::to_string(AOld) + ">" + std::to_string(ANew));
      changeing(s, AOld, ANew);
    };
    auto change = Bar->OnSelectChange;
    Bar->OnSelectChange = [this, change](TKRTObject* s, int AIndex) {
      Form.Log.push_back("select " + std::to_string(AIndex));
      change(s, AIndex);
    };
    auto diagramChange = View->OnChange();
    View->SetOnChange([this, diagramChange](TKRTObject* s) {
      Form.Log.push_back("change");
      diagramChange(s);
    });
    // Drops the commits that setting up the sheets has logged, so the protocol starts with the
    // next action.
    Form.Log.clear();
  }

  // Clicks the middle of a tab as the bar last painted it.
  void ClickTab(int AIndex, Qt::MouseButton AButton) {
    // The tab rectangles come from painting, so the bar must be on screen and painted after the
    // latest change of tabs. Repaint paints at once, where update would wait for the event loop.
    Control.show();
    // A failed ASSERT leaves just this helper; the test that called it goes on and fails at its
    // next expectations.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Control));
    Bar->repaint();
    const TRect r = Bar->Tabs().Items(AIndex)->Rect();
    ASSERT_FALSE(r.IsEmpty()) << "tab " << AIndex << " not painted; bar " << Bar->width() << "x" << Bar->height();
    QTest::mouseClick(Bar, AButton, {}, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  }

  TLNNote* Note;
  TKRTBoxFlowScrollDiagram* View;
  TKRTTabBar* Bar;
};

TEST_F(NoteSheets, NewNoteHasOneSheetWithOneEmptyBox) {
  EXPECT_EQ(TabCaptions(), "Sheet1");
  EXPECT_EQ(Bar->SelectIndex(), 0);
  EXPECT_EQ(Note->CurrentSheet(), Note->Sheets(0));
  // One box with an empty caption gives the same text as no box at all, hence the count on the
  // next line.
  EXPECT_EQ(Captions(Note), "");
  EXPECT_EQ(View->Diagram()->ShapeCount(), 1);
  // The sheet has its stored text from the start, before a switch has stored anything.
  EXPECT_EQ(Note->Sheets(0)->DiagramText(), View->JSONText());
  EXPECT_FALSE(Note->Modified());
  EXPECT_EQ(PageCaption(), "(None)");
  EXPECT_EQ(View->Font().Name, "ＭＳ ゴシック");
  EXPECT_EQ(View->Font().Size, 9);
  EXPECT_EQ(View->Font().CharSet, SHIFTJIS_CHARSET);
  EXPECT_EQ(View->PaddingLeft(), 20);
  EXPECT_EQ(View->PaddingBottom(), 20);
  EXPECT_TRUE(View->Edited());
  EXPECT_TRUE(View->IsShapeDragDrop());
  EXPECT_NE(Note->CaptionEditor(), nullptr);
  EXPECT_FALSE(Note->IsEditingCaption());
}

TEST_F(NoteSheets, PageCaptionFollowsFileNameAndModifiedMark) {
  struct Case {
    std::string file;
    bool modified;
    std::string caption;
  };
  // The folder ends at a slash, a backslash or a drive colon, and just the last ending is cut:
  // "plan.final.lumo" gives "plan.final", while the dot in the folder "b.c" leaves "readme" whole.
  for (const Case& c : {Case{"", false, "(None)"}, Case{"", true, "(None) *"},
                        Case{"C:\\docs\\plan.final.lumo", false, "plan.final"},
                        Case{"D:\\a\\b.c\\readme", false, "readme"},
                        Case{"D:\\a\\x.lumo", true, "x *"}, Case{"/home/u/計画 表.lumo", false, "計画 表"},
                        Case{"C:name.lumo", false, "name"}}) {
    // The two setters alone must bring the page's tab up to date; nothing else is called before it
    // is read.
    Note->SetFileName(c.file);
    Note->SetModified(c.modified);
    EXPECT_EQ(Note->GetCaption(), c.caption) << c.file;
    EXPECT_EQ(PageCaption(), c.caption) << c.file;
  }
}

TEST_F(NoteSheets, AddSheetNamesTheFirstFreeNumber) {
  Note->AddSheet("Sheet3", true);
  // Sheet1 and Sheet3 are taken, so the new name is Sheet2. It goes to the end, not into the gap.
  Note->AddNewSheet();
  EXPECT_EQ(TabCaptions(), "Sheet1,Sheet3,Sheet2");
  std::string renamed = "A";
  // Stands in for a rename in the bar: first the event, then the tab's own caption. The missing
  // "!" below shows that the sheet took the name too. With "Sheet1" given up, the next new sheet
  // gets it.
  Bar->OnTabCaptionChange(Bar, 0, renamed);
  Bar->Tabs().Items(0)->SetCaption(renamed);
  Note->AddNewSheet();
  EXPECT_EQ(TabCaptions(), "A,Sheet3,Sheet2,Sheet1");
  EXPECT_TRUE(Note->Modified()) << "added and renamed sheets are changes of the note";
}

TEST_F(NoteSheets, AddSheetSelectsItAndShowsOneEmptyBox) {
  Mark("first");
  Note->AddSheet("Two", true);
  EXPECT_EQ(Bar->SelectIndex(), 1);
  EXPECT_EQ(Captions(Note), "");
  // Looks in the stored text, since the view already shows the new sheet.
  EXPECT_EQ(Note->Sheets(0)->DiagramText().find("first") != std::string::npos, true)
      << "the sheet left was stored";
  EXPECT_FALSE(Note->Modified()) << "a note without changes stays without the mark";
}

TEST_F(NoteSheets, AddSheetKeepsTheMarkOfUnsavedChanges) {
  // Adding a box through the view counts as a change of the note, which the Mark helper of the
  // test above does not.
  View->AddChild(View->SelectedNode());
  ASSERT_TRUE(Note->Modified());
  Note->AddNewSheet();
  EXPECT_TRUE(Note->Modified());
  EXPECT_EQ(PageCaption(), "(None) *");
}

TEST_F(NoteSheets, SwitchingStoresTheSheetLeftAndLoadsTheSheetEntered) {
  Mark("one");
  Note->AddSheet("Sheet2", true);
  Mark("two");
  // Cleared so that the mark found after the switch can have come from the switch alone.
  Note->SetModified(false);
  LogProtocol();
  Bar->SetSelectIndex(0);
  // Stored before the selection moves (with the caption committed), loaded
  // after; the load clears the diagram (committing again) and rebuilds it.
  const std::vector<std::string> protocol{"changeing 1>0", "commit", "select 0", "commit", "change"};
  // Guards the iterator range on the next line, which would run past the end of a shorter log.
  ASSERT_GE(Form.Log.size(), protocol.size());
  EXPECT_EQ(std::vector<std::string>(Form.Log.begin(), Form.Log.begin() + protocol.size()), protocol);
  // How many change events the load sends is left open; that no other kind of event follows is
  // not.
  for (std::size_t i = protocol.size(); i < Form.Log.size(); ++i) EXPECT_EQ(Form.Log[i], "change");
  EXPECT_EQ(Captions(Note), "one");
  EXPECT_NE(Note->Sheets(1)->DiagramText().find("two"), std::string::npos);
  EXPECT_TRUE(Note->Modified()) << "loading a sheet is a change of the diagram";
  EXPECT_EQ(PageCaption(), "(None) *");
  Bar->SetSelectIndex(1);
  EXPECT_EQ(Captions(Note), "two");
}

TEST_F(NoteSheets, ClickingAnotherTabShowsItsSheetAndMarksTheNote) {
  Mark("one");
  Note->AddSheet("Sheet2", true);
  Mark("two");
  // Goes the whole way from a mouse press through the bar's own events, where the test above calls
  // SetSelectIndex.
  ClickTab(0, Qt::LeftButton);
  EXPECT_EQ(Bar->SelectIndex(), 0);
  EXPECT_EQ(Captions(Note), "one");
  EXPECT_EQ(PageCaption(), "(None) *");
  ClickTab(1, Qt::LeftButton);
  EXPECT_EQ(Captions(Note), "two");
}

TEST_F(NoteSheets, ACaptionBeingEditedReachesTheSheetLeft) {
  Note->AddSheet("Sheet2", true);
  View->EditNode(View->SelectedNode());
  ASSERT_TRUE(Note->IsEditingCaption());
  Note->CaptionEditor()->SetEditText("typed");
  // The typed text is still in the editor alone. The switch has to commit it before the sheet is
  // stored, or it would be lost when the view loads the other sheet.
  Bar->SetSelectIndex(0);
  EXPECT_FALSE(Note->IsEditingCaption());
  Bar->SetSelectIndex(1);
  EXPECT_EQ(Captions(Note), "typed");
}

TEST_F(NoteSheets, ShowingTheEditorFillsItWithTheCaptionAndFont) {
  Mark("ログイン\r\n画面");
  TKRTFont bold = View->SelectedNode()->Shape()->Font();
  bold.Bold = true;
  bold.Size = 14;
  View->SelectedNode()->Shape()->SetFont(bold);
  View->EditNode(View->SelectedNode());
  EXPECT_EQ(Note->EditorText(), "ログイン\r\n画面");
  // ASSERT, because the pointer is dereferenced on the next line.
  ASSERT_NE(Note->EditorFont(), nullptr);
  EXPECT_EQ(*Note->EditorFont(), bold);
}

TEST_F(NoteSheets, DeleteSheet) {
  Note->DeleteSheet(0);
  EXPECT_EQ(TabCaptions(), "Sheet1") << "the only sheet stays";
  EXPECT_FALSE(Note->Modified());

  Mark("one");
  Note->AddSheet("Sheet2", true);
  Mark("two");
  Note->AddSheet("Sheet3", true);
  Mark("three");
  // Three sheets have the indexes 0 to 2, so 3 and -1 are the nearest values outside.
  Note->DeleteSheet(3);
  Note->DeleteSheet(-1);
  EXPECT_EQ(TabCaptions(), "Sheet1,Sheet2,Sheet3") << "indexes outside the tabs do nothing";
  // Removes the selected last sheet: the selection falls to index 1, and the view has to load that
  // sheet, which "two" proves.
  Note->DeleteSheet(2);
  EXPECT_EQ(TabCaptions(), "Sheet1,Sheet2");
  EXPECT_EQ(Bar->SelectIndex(), 1);
  EXPECT_EQ(Captions(Note), "two");
  EXPECT_TRUE(Note->Modified());
}

TEST_F(NoteSheets, PopupDeletesTheSelectedSheetNotTheClickedOne) {
  Note->AddSheet("Sheet2", true);
  Note->AddSheet("Sheet3", true);
  Bar->SetSelectIndex(1);
  ClickTab(2, Qt::RightButton);
  EXPECT_TRUE(Note->SheetPopup()->isVisible());
  EXPECT_EQ(Bar->SelectIndex(), 1) << "the right button selects nothing";
  // The list is kept for both triggers, so the menu must go on using these two actions while
  // sheets come and go.
  const QList<QAction*> items = Note->SheetPopup()->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->text().toStdString(), "シートの追加");
  EXPECT_EQ(items[1]->text().toStdString(), "シートの削除");
  items[1]->trigger();
  EXPECT_EQ(TabCaptions(), "Sheet1,Sheet3");
  // Sheet2 was just deleted, so its number is free again; the new sheet is appended at index 2 and
  // selected.
  items[0]->trigger();
  EXPECT_EQ(TabCaptions(), "Sheet1,Sheet3,Sheet2");
  EXPECT_EQ(Bar->SelectIndex(), 2);
}

TEST_F(NoteSheets, MovingTheSelectedTabKeepsItsDiagramOnShow) {
  Mark("one");
  Note->AddSheet("Sheet2", true);
  Mark("two");
  Note->AddSheet("Sheet3", true);
  Mark("three");
  // The target comes first and the source second: the tab at 2 goes to 0, and the others move up
  // by one.
  Bar->MoveTab(0, 2);
  EXPECT_EQ(TabCaptions(), "Sheet3,Sheet1,Sheet2");
  EXPECT_EQ(Captions(Note), "three");
  Bar->SetSelectIndex(0);  // as the bar does after a drop, without its events
}

TEST_F(NoteSheets, MovingAnotherTabShowsTheMovedSheetAndKeepsTheChanges) {
  Mark("one");
  Note->AddSheet("Sheet2", true);
  Mark("two");
  Note->AddSheet("Sheet3", true);
  Mark("three changed");
  // Takes the unselected tab at 0 to the end. The edit of Sheet3 lives in the view alone at this
  // point, so it must be stored before the moved sheet is loaded; afterwards Sheet3 is found at
  // index 1.
  Bar->MoveTab(2, 0);
  EXPECT_EQ(TabCaptions(), "Sheet2,Sheet3,Sheet1");
  EXPECT_EQ(Captions(Note), "one");
  EXPECT_NE(Note->Sheets(1)->DiagramText().find("three changed"), std::string::npos);
}

TEST_F(NoteSheets, EachSheetRunsCommandsInItsOwnList) {
  Note->AddSheet("Sheet2", true);
  // The form passes the command to the current sheet, here the second. The free function below,
  // given the name in small letters and a parameter text, ends in the same list.
  Form.ExecuteCommand("Test.Run");
  ExecuteCommand("test.run {\"message\" : \"x\"}");
  EXPECT_EQ(Note->Sheets(1)->CommandList().History().size(), 2u);
  EXPECT_EQ(Note->Sheets(0)->CommandList().History().size(), 0u);
  // Called on a sheet that is not on show: the history follows the sheet called, not the
  // selection.
  Note->Sheets(0)->ExecuteCommand("Test.Run");
  EXPECT_EQ(Note->Sheets(0)->CommandList().History().size(), 1u);
}

TEST_F(NoteSheets, AFailingSheetSwitchIsReportedNotThrownThroughQt) {
  Note->AddSheet("Sheet2", true);
  // Breaks the stored text of the sheet not on show, so the error comes up while the switch loads
  // it. Qt does not support exceptions passing through its event handling, so it has to be caught
  // and reported before that.
  Note->Sheets(0)->SetDiagramText("{ broken");
  Bar->SetSelectIndex(0);
  ASSERT_EQ(Form.Errors.size(), 1u);
  EXPECT_NE(Form.Errors[0].find("JSON"), std::string::npos) << Form.Errors[0];
}

// --- the notebook

using Notebooks = NoteFixture;

TEST_F(Notebooks, StartsEmptyWithoutTheControlsOwnPages) {
  QTabWidget control;
  control.addTab(new QWidget, QStringLiteral("design time"));
  // The constructor empties the tab widget it is given. Declared after the control, the notebook
  // is destroyed first.
  TLNNotebook notebook(&control);
  EXPECT_EQ(control.count(), 0);
  EXPECT_EQ(notebook.NoteCount(), 0);
  EXPECT_EQ(notebook.CurrentNote(), nullptr);
  EXPECT_EQ(notebook.CurrentDiagram(), nullptr);
  EXPECT_EQ(notebook.CurrentSheet(), nullptr);
}

TEST_F(Notebooks, AddNoteAppendsAPageAndShowsIt) {
  TLNNote* a = Notebook.AddNote("/notes/a.lumo");
  TLNNote* b = Notebook.NewNote();
  EXPECT_EQ(Control.count(), 2);
  // The note added last is the one on show, so the current note, diagram and sheet all belong to
  // b.
  EXPECT_EQ(Notebook.SelectIndex(), 1);
  EXPECT_EQ(Notebook.CurrentNote(), b);
  EXPECT_EQ(Notebook.CurrentDiagram(), b->Diagram());
  EXPECT_EQ(Notebook.CurrentSheet(), b->Sheets(0));
  EXPECT_EQ(a->Notebook(), &Notebook);
  EXPECT_EQ(Control.tabText(0).toStdString(), "a");
  EXPECT_EQ(Control.tabText(1).toStdString(), "(None)");
  Notebook.SetSelectIndex(0);
  EXPECT_EQ(Notebook.CurrentNote(), a);
}

TEST_F(Notebooks, IndexOfFileIgnoresLetterCase) {
  Notebook.AddNote("/notes/Plan.lumo");
  Notebook.NewNote();
  Notebook.AddNote("/notes/ÄRGER.lumo");
  EXPECT_EQ(Notebook.IndexOfFile("/NOTES/plan.LUMO"), 0);
  // Needs Unicode case rules: in UTF-8, Ä and ä differ in their second byte, which lowering just
  // the ASCII letters would leave unequal.
  EXPECT_EQ(Notebook.IndexOfFile("/notes/ärger.lumo"), 2);
  // An unsaved note has an empty file name, so a search for an empty name finds it.
  EXPECT_EQ(Notebook.IndexOfFile(""), 1);
  EXPECT_EQ(Notebook.IndexOfFile("/notes/other.lumo"), -1);
}

TEST_F(Notebooks, ClearFreesPagesAndNotes) {
  Notebook.NewNote();
  Notebook.NewNote();
  Notebook.Clear();
  EXPECT_EQ(Control.count(), 0);
  EXPECT_EQ(Notebook.NoteCount(), 0);
}

TEST_F(Notebooks, PagesOutlivingTheirNotesDoNotCallBack) {
  auto control = std::make_unique<QTabWidget>();
  auto notebook = std::make_unique<TLNNotebook>(control.get());
  TLNNote* note = notebook->NewNote();
  TKRTTabBar* bar = note->TabBar();
  TKRTBoxFlowScrollDiagram* view = note->Diagram();
  // Destroys the note, so that pointer is dead from here on. The bar and the view live on, as
  // their page belongs to the control.
  notebook.reset();
  // Both calls set off events the note used to handle; a handler still attached would run on a
  // destroyed note. The bar itself goes on working and selects the tab it adds.
  view->AddChild(view->SelectedNode());
  bar->AddTab();
  EXPECT_EQ(bar->SelectIndex(), 1);
}

}  // namespace
