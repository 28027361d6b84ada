// New, open, save, save as, save all, dropped and recent files, and the
// question before closing, with scripted answers.
#include <QAction>
#include <QMenu>
#include <optional>

#include "AppFixture.h"
#include "HostileFiles.h"
#include "LMSettings.h"
#include "LMStatusInfo.h"

namespace {

using Strings = std::vector<std::string>;

const char* const AlreadyOpen = "ask: 編集中のドキュメントです / 編集中のドキュメントを開こうとしています。\r\nよろしいですか？";
const std::string QuitQuestion = "close: 終了の確認 / 編集中のドキュメントがあります。\r\n終了してもよろしいですか？ / ";
const std::string CloseQuestion = "close: 閉じる確認 / 編集中のドキュメントがあります。\r\n閉じてもよろしいですか？ / ";

using FileCommands = AppFixture;

TEST_F(FileCommands, StartsWithOneEmptyUnnamedNote) {
  ASSERT_EQ(Notes().NoteCount(), 1);
  EXPECT_EQ(PageCaptions(), Strings{"(None)"});
  ASSERT_EQ(Note()->SheetCount(), 1);
  EXPECT_EQ(Note()->Sheets(0)->Caption(), "Sheet1");
  EXPECT_EQ(Tree(), "");  // one root with an empty caption
  EXPECT_EQ(D().Roots().size(), 1u);
  EXPECT_TRUE(Form->FTransitionDiagram_mitem->isChecked());
  EXPECT_TRUE(Q.Log.empty());
}

// Ctrl+O starts where the note on show lies; an unnamed one, where the user last went.
TEST_F(FileCommands, OpenStartsInTheShownNotesFolderElseTheLastOneUsed) {
  ASSERT_TRUE(QDir(Dir.path()).mkpath("a") && QDir(Dir.path()).mkpath("b"));
  const std::string x = WriteNote("a/x.lumo", "X"), y = WriteNote("b/y.lumo", "Y");
  ShowForm();
  Q.OpenFiles = {x, y};
  Keys("Ctrl+O");  // the unnamed note of the start: nowhere yet
  ASSERT_EQ(Note()->FileName(), x);
  Keys("Ctrl+O");
  ASSERT_EQ(Note()->FileName(), y);
  Keys("Ctrl+O");  // cancelled
  Keys("Ctrl+N Ctrl+O");
  EXPECT_EQ(Q.Log, (Strings{"open? ", "open? " + Path("a"), "open? " + Path("b"), "open? " + Path("b")}));
}

TEST_F(FileCommands, CommandLineFilesOpenInOrderAndMissingOnesAreSkipped) {
  const std::string a = WriteNote("a.lumo", "A"), b = WriteNote("b.lumo", "B");
  Start({QString::fromStdString(a), QStringLiteral("/no/such.lumo"), QString::fromStdString(b)});
  EXPECT_EQ(PageCaptions(), (Strings{"a", "b"}));
  EXPECT_EQ(Notes().SelectIndex(), 1);
  EXPECT_EQ(Recent(), (Strings{b, a}));
  EXPECT_TRUE(Q.Log.empty());

  Start({QStringLiteral("/no/such.lumo")});
  EXPECT_EQ(Notes().NoteCount(), 0);
  EXPECT_TRUE(Q.Log.empty());
}

TEST_F(FileCommands, AnUnreadableCommandLineFileIsReportedOnceShownAndTheOthersOpen) {
  const std::string bad = Path("bad.lumo");
  QFile f(QString::fromStdString(bad));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a note");
  f.close();
  const std::string good = WriteNote("good.lumo", "G");
  Start({QString::fromStdString(bad), QString::fromStdString(good)});
  EXPECT_EQ(Form->StartErrors().size(), 1u);
  EXPECT_TRUE(Q.Log.empty());
  EXPECT_EQ(Recent(), Strings{good});
  Form->show();
  QTest::qWait(20);
  EXPECT_EQ(Q.Errors().size(), 1u);
  // The note made for the bad file stayed unnamed and unchanged, so it took the good one.
  ASSERT_EQ(Notes().NoteCount(), 1);
  EXPECT_EQ(Note()->FileName(), good);
}

TEST_F(FileCommands, OpeningFillsTheUnnamedNoteOnlyWhileItHoldsNothingUnsaved) {
  const std::string a = WriteNote("a.lumo", "A"), b = WriteNote("b.lumo", "B"), c = WriteNote("c.lumo", "C");
  Form->OpenFile(a);
  EXPECT_EQ(PageCaptions(), Strings{"a"});
  Form->OpenFile(b);
  EXPECT_EQ(PageCaptions(), (Strings{"a", "b"}));
  Form->NewFile();
  Build("X", "X");  // the new unnamed note now has changes
  Form->OpenFile(c);
  EXPECT_EQ(PageCaptions(), (Strings{"a", "b", "(None) *", "c"}));
  EXPECT_EQ(Notes().SelectIndex(), 3);
}

TEST_F(FileCommands, OpeningAnOpenFileAsksFirst) {
  const std::string a = WriteNote("a.lumo", "A"), b = WriteNote("b.lumo", "B"), c = WriteNote("c.lumo", "C");
  for (const auto& f : {a, b, c}) Form->OpenFile(f);
  Notes().SetSelectIndex(1);
  Build("changed", "changed");
  Notes().SetSelectIndex(2);

  Form->OpenFile(b);  // Cancel: nothing changes
  EXPECT_EQ(Q.Log, Strings{AlreadyOpen});
  EXPECT_EQ(Notes().SelectIndex(), 2);
  EXPECT_EQ(Recent(), (Strings{c, b, a}));

  Q.Answers.push_back(true);
  Form->OpenFile(QDir(Dir.path()).filePath("./b.lumo").toStdString());  // the same file, written otherwise
  EXPECT_EQ(Notes().SelectIndex(), 1);
  EXPECT_EQ(Tree(), "B");
  EXPECT_EQ(PageCaptions()[1], "b");
  EXPECT_EQ(Recent()[0], QDir(Dir.path()).filePath("./b.lumo").toStdString());
}

TEST_F(FileCommands, NamesDifferingInLetterCaseAreTwoFiles) {
  const std::string lower = WriteNote("plan.lumo", "lower"), upper = WriteNote("Plan.lumo", "upper");
  Form->OpenFile(lower);
  Form->OpenFile(upper);
  EXPECT_TRUE(Q.Log.empty());
  EXPECT_EQ(PageCaptions(), (Strings{"plan", "Plan"}));
  EXPECT_EQ(Tree(), "upper");
  EXPECT_EQ(Recent(), (Strings{upper, lower}));
}

TEST_F(FileCommands, AFailedOpenIsShownAndStaysOutOfTheRecentFiles) {
  Form->Guard([&] { Form->OpenFile(Path("missing.lumo")); });
  EXPECT_EQ(Q.Errors().size(), 1u);
  EXPECT_TRUE(Recent().empty());
  EXPECT_EQ(PageCaptions(), Strings{"(None)"});
}

TEST_F(FileCommands, SaveWritesANamedNoteAtOnceAndAsksANameOtherwise) {
  Form->FSave_btn->trigger();  // unnamed: the dialog, cancelled
  EXPECT_EQ(Q.Log, Strings{"save? "});
  EXPECT_EQ(PageCaptions(), Strings{"(None)"});

  Q.SaveFiles.push_back(Path("n.lumo"));
  Form->FSaveAs_mitem->trigger();
  EXPECT_EQ(PageCaptions(), Strings{"n"});
  Build("Q", "Q");
  Form->FSave_mitem->trigger();  // named: no dialog
  EXPECT_EQ(Q.Log, (Strings{"save? ", "save? "}));
  EXPECT_NE(ReadFile(Path("n.lumo")).find(R"("caption" : "Q")"), std::string::npos);
  EXPECT_EQ(PageCaptions(), Strings{"n"});
  EXPECT_EQ(Recent(), Strings{Path("n.lumo")});
}

TEST_F(FileCommands, AFailedSaveKeepsTheNoteModifiedAndTheRecentFilesAsTheyWere) {
  Q.SaveFiles.push_back(Path("no/such/folder/n.lumo"));
  Build("Q", "Q");
  Form->FSaveAs_mitem->trigger();
  EXPECT_EQ(Q.Errors().size(), 1u);
  EXPECT_TRUE(Note()->Modified());
  EXPECT_EQ(Note()->FileName(), Path("no/such/folder/n.lumo"));  // the new name stays
  EXPECT_TRUE(Recent().empty());
}

// Save and Save As onto a pipe or a link to it: refused with the cause, and
// the pipe stays a pipe (a save replaces its target by a new file).
TEST_F(FileCommands, SavingOntoWhatIsNoRegularFileIsRefused) {
  const std::string pipe = Path("pipe.lumo"), link = Path("link.lumo");
  ASSERT_TRUE(hostile::MakeFifo(QString::fromStdString(pipe)));
  ASSERT_TRUE(QFile::link(QString::fromStdString(pipe), QString::fromStdString(link)));
  Build("Q", "Q");
  for (const std::string& target : {pipe, link}) {
    Q.SaveFiles.push_back(target);
    Form->FSaveAs_mitem->trigger();
    Form->FSave_mitem->trigger();
  }
  ASSERT_EQ(Q.Errors().size(), 4u);
  for (const std::string& error : Q.Errors())
    EXPECT_NE(error.find("通常のファイルではないので上書きできません"), std::string::npos) << error;
  EXPECT_NE(Q.Errors()[0].find(pipe), std::string::npos) << Q.Errors()[0];
  EXPECT_EQ(hostile::FileType(QString::fromStdString(pipe)), S_IFIFO);
  EXPECT_EQ(hostile::FileType(QString::fromStdString(link)), S_IFLNK);
  EXPECT_TRUE(Note()->Modified());
}

// Failures met before the window (arguments that could not be used) are
// shown once it is on screen, with those of the files it opened.
TEST_F(FileCommands, EarlierStartFailuresAreShownWithTheOthers) {
  const std::string bad = Path("bad.lumo");
  QFile f(QString::fromStdString(bad));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a note");
  f.close();
  Start({QString::fromStdString(bad)}, {"引数 \"\\xFE.lumo\" は使えません"});
  Form->show();
  QTest::qWait(20);
  ASSERT_EQ(Q.Errors().size(), 2u);
  EXPECT_EQ(Q.Errors()[0], "引数 \"\\xFE.lumo\" は使えません");
  EXPECT_NE(Q.Errors()[1].find(bad), std::string::npos) << Q.Errors()[1];
}

TEST_F(FileCommands, SaveAllWritesEveryNamedNoteAndReturnsToTheShownOne) {
  Q.SaveFiles = {Path("1.lumo")};
  Form->SaveAll();  // a single unnamed note: the dialog
  Form->NewFile();
  Q.SaveFiles = {Path("2.lumo")};
  Form->SaveAs();
  Form->NewFile();
  Q.SaveFiles = {Path("3.lumo")};
  Form->SaveAs();
  for (const char* name : {"1.lumo", "2.lumo", "3.lumo"}) QFile::remove(QString::fromStdString(Path(name)));
  Notes().SetSelectIndex(1);
  Form->FSaveAll_btn->trigger();
  for (const char* name : {"1.lumo", "2.lumo", "3.lumo"})
    EXPECT_NE(ReadFile(Path(name)), "(missing)") << name;
  EXPECT_EQ(Notes().SelectIndex(), 1);
}

TEST_F(FileCommands, SaveAllWithUnnamedNotesShowsTheFirstAndSavesNothing) {
  Q.SaveFiles = {Path("a.lumo")};
  Form->SaveAs();
  QFile::remove(QString::fromStdString(Path("a.lumo")));
  Form->NewFile();
  Form->NewFile();
  Form->SaveAll();
  EXPECT_EQ(Notes().SelectIndex(), 1);
  EXPECT_EQ(Q.Log.back(), "message: ファイル名を付けて保存して下さい。");
  EXPECT_EQ(ReadFile(Path("a.lumo")), "(missing)");
}

TEST_F(FileCommands, ClosingAsksOncePerModifiedNoteUntilRefused) {
  EXPECT_TRUE(Form->FormCloseQuery());  // nothing modified: no question
  EXPECT_TRUE(Q.Log.empty());
  Build("X", "X");
  Form->NewFile();
  Form->NewFile();
  Build("Y", "Y");
  Q.CloseAnswers = {TLMCloseAnswer::Discard, TLMCloseAnswer::Cancel};
  EXPECT_FALSE(Form->FormCloseQuery());
  EXPECT_EQ(Q.Log, (Strings{QuitQuestion + "(None)", QuitQuestion + "(None) 3"}));
  EXPECT_EQ(Notes().NoteCount(), 3);
  Q.CloseAnswers = {TLMCloseAnswer::Discard, TLMCloseAnswer::Discard};
  EXPECT_TRUE(Form->FormCloseQuery());
  EXPECT_EQ(ReadFile(Path("X.lumo")), "(missing)");
}

// The answer to save saves the note first, named or not; the note closes
// only once its changes are on disk, for the window and for one page alike.
TEST_F(FileCommands, TheAnswerToSaveClosesOnlyAfterASuccessfulSave) {
  const struct {
    const char* What;
    bool Named;
    bool FolderGone;  // the named note's folder was removed: its save fails
    bool NameGiven;   // the unnamed note's save dialog is answered
    bool Closes;
  } cases[] = {
      {"named", true, false, false, true},
      {"named, unwritable", true, true, false, false},
      {"unnamed, named in the dialog", false, false, true, true},
      {"unnamed, dialog cancelled", false, false, false, false},
  };
  for (const bool whole : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.What) + (whole ? ", window" : ", page"));
      Start({});
      const std::string folder = Path("sub"), file = Path("sub/n.lumo");
      ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
      if (c.Named) {
        Q.SaveFiles = {file};
        Form->SaveAs();
      }
      Form->NewFile();  // the note asked about is not the one on show
      Notes().SetSelectIndex(0);
      Build("mine", "mine");
      Note()->SetModified(true);
      Notes().SetSelectIndex(1);
      if (c.FolderGone) {
        ASSERT_TRUE(QDir(QString::fromStdString(folder)).removeRecursively());
      }
      if (c.NameGiven) Q.SaveFiles = {file};
      Q.Log.clear();
      Q.CloseAnswers = {TLMCloseAnswer::Save};
      const std::string name = c.Named ? "n" : "(None)";
      if (whole) {
        EXPECT_EQ(Form->FormCloseQuery(), c.Closes);
      } else {
        Notes().SetSelectIndex(0);
        Form->FClose_mitem->trigger();
        EXPECT_EQ(Notes().NoteCount(), c.Closes ? 1 : 2);
      }
      ASSERT_FALSE(Q.Log.empty());
      EXPECT_EQ(Q.Log.front(), (whole ? QuitQuestion : CloseQuestion) + name);
      EXPECT_EQ(ReadFile(file).find("mine") != std::string::npos, c.Closes);
      if (!c.Named) {
        EXPECT_EQ(Q.Log.at(1), "save? ");
      }
      EXPECT_EQ(Q.Errors().size(), c.FolderGone ? 1u : 0u);
      if (!c.Closes) {  // the note kept open is shown with its changes
        EXPECT_EQ(Notes().SelectIndex(), 0);
        EXPECT_TRUE(Note()->Modified());
      }
      QDir(QString::fromStdString(folder)).removeRecursively();
    }
  }
}

// Unnamed pages carry numbers on their tabs and in the title, the smallest
// no other unnamed page shows; the notes themselves stay unnamed.
TEST_F(FileCommands, UnnamedPagesAreNumberedOnScreenOnly) {
  Form->NewFile();
  Form->NewFile();
  EXPECT_EQ(PageCaptions(), (Strings{"(None)", "(None) 2", "(None) 3"}));
  EXPECT_EQ(LMWindowTitle(Note()).toStdString(), "(None) 3 - Lumora");
  Notes().CloseNote(1);
  Form->NewFile();
  EXPECT_EQ(PageCaptions(), (Strings{"(None)", "(None) 3", "(None) 2"}));
  Notes().SetSelectIndex(0);
  Q.SaveFiles = {Path("a.lumo")};
  Form->SaveAs();
  Form->NewFile();
  Build("x", "x");
  Note()->SetModified(true);
  EXPECT_EQ(PageCaptions(), (Strings{"a", "(None) 3", "(None) 2", "(None) *"}));
  EXPECT_EQ(LMWindowTitle(Note()).toStdString(), "(None) * - Lumora");
  for (int i = 1; i < Notes().NoteCount(); ++i) EXPECT_EQ(Notes().Notes(i)->FileName(), "") << i;
  // Saving a numbered page proposes no name and writes what any note writes.
  Notes().SetSelectIndex(1);
  Q.Log.clear();
  Q.SaveFiles = {Path("b.lumo")};
  Form->Save();
  EXPECT_EQ(Q.Log, Strings{"save? "});
  EXPECT_EQ(PageCaptions()[1], "b");
  Note()->SaveToFile();
  Notes().SetSelectIndex(0);
  Note()->SaveToFile();
  EXPECT_EQ(ReadFile(Path("b.lumo")), ReadFile(Path("a.lumo")));
}

TEST_F(FileCommands, DroppedAndRecentFilesOpenLikeAnyOther) {
  const std::string a = WriteNote("a.lumo", "A"), b = WriteNote("b.lumo", "B"), c = WriteNote("c.lumo", "C");
  Form->FormDropFiles({QString::fromStdString(a), QString::fromStdString(b), QString::fromStdString(c)});
  EXPECT_EQ(PageCaptions(), (Strings{"a", "b", "c"}));
  EXPECT_EQ(Recent(), (Strings{c, b, a}));
  Q.Answers.push_back(true);
  Form->FOpenHistory_mitem->actions().at(2)->trigger();  // a
  EXPECT_EQ(Notes().SelectIndex(), 0);
  EXPECT_EQ(Recent(), (Strings{a, c, b}));
}

TEST_F(FileCommands, HandedOverFilesOpenAsOnTheCommandLineEachUnderItsOwnGuard) {
  const std::string a = WriteNote("a.lumo", "A"), b = WriteNote("b.lumo", "B");
  const std::string bad = Path("bad.lumo");
  QFile f(QString::fromStdString(bad));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a note");
  f.close();
  Form->OpenFile(a);
  Form->OpenHandedOverFiles({QString::fromStdString(bad), QStringLiteral("/no/such.lumo"), QString::fromStdString(b)});
  // The bad file is reported and its unnamed page takes the next file; the missing one is skipped.
  EXPECT_EQ(Q.Errors().size(), 1u);
  EXPECT_EQ(Q.Log.size(), 1u);
  EXPECT_EQ(PageCaptions(), (Strings{"a", "b"}));
  EXPECT_EQ(Notes().SelectIndex(), 1);
  EXPECT_EQ(Recent(), (Strings{b, a}));

  Form->OpenHandedOverFiles({QString::fromStdString(a)});  // already open: the question, Cancel
  EXPECT_EQ(Q.Log.back(), AlreadyOpen);
  EXPECT_EQ(Notes().SelectIndex(), 1);

  Form->OpenHandedOverFiles({});  // a start without files: a new note
  EXPECT_EQ(PageCaptions(), (Strings{"a", "b", "(None)"}));
  EXPECT_EQ(Notes().SelectIndex(), 2);
}

TEST_F(FileCommands, TheRecentFilesKeepTenDistinctNames) {
  Strings names;
  for (int i = 0; i < 11; ++i) names.push_back(WriteNote("f" + std::to_string(i) + ".lumo", "F"));
  for (const auto& n : names) Form->OpenFile(n);
  ASSERT_EQ(Recent().size(), 10u);
  EXPECT_EQ(Recent().front(), names[10]);
  EXPECT_EQ(Recent().back(), names[1]);
}

TEST_F(FileCommands, TheDiagramKindFollowsTheMenuAndCommitsTheCaptionFirst) {
  ShowForm();
  Build("A(B,C)", "A");
  Keys("F2 k");
  Form->FPAD_mitem->trigger();
  EXPECT_FALSE(Editing());
  EXPECT_EQ(Tree(), "kA(B,C)");
  EXPECT_EQ(View()->DiagramType(), bfdtPAD);
  EXPECT_EQ(N("kA")->Shape()->BoxType(), sbtCase);
  Form->FTransitionDiagram_mitem->trigger();
  EXPECT_EQ(View()->DiagramType(), bfdtTransitionDiagram);
  Form->FPAD_mitem->trigger();
  Form->NewFile();
  EXPECT_TRUE(Form->FTransitionDiagram_mitem->isChecked());
}

}  // namespace

namespace {

// Questions whose file dialog takes the focus away and gives it back
// elsewhere, as a real dialog may, before it is cancelled.
class FocusTakingQuestions : public TLMScriptedQuestions {
 public:
  std::optional<std::string> ChooseSaveFile(const std::string& APreset, const std::string& AFilter) override {
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
    return TLMScriptedQuestions::ChooseSaveFile(APreset, AFilter);
  }
};

TEST(FileCommandKeys, OneCtrlSActsOnceAlsoWhenItsDialogMovesTheFocus) {
  FocusTakingQuestions questions;
  TLMMainFormOptions options;
  options.Questions = &questions;
  options.UseSettings = false;
  TFLMMainForm form(options);
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.Notes().CurrentDiagram()->Diagram()->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(questions.Log, Strings{"save? "});
}

TEST_F(FileCommands, SaveAsOntoAFileOpenInAnotherPageIsRefusedAndWritesNothing) {
  const std::string a = WriteNote("a.lumo", "A");
  const std::string before = ReadFile(a);
  Form->OpenFile(a);
  Form->NewFile();
  Build("NewWork", "NewWork");
  Q.SaveFiles.push_back(a);
  Form->FSaveAs_mitem->trigger();
  ASSERT_EQ(Q.Errors().size(), 1u);
  EXPECT_NE(Q.Errors()[0].find("「a」"), std::string::npos) << Q.Errors()[0];
  EXPECT_NE(Q.Errors()[0].find(a), std::string::npos) << Q.Errors()[0];
  EXPECT_EQ(ReadFile(a), before);
  EXPECT_EQ(Note()->FileName(), "");
  EXPECT_TRUE(Note()->Modified());

  // Saving a page under its own file name again is no conflict.
  Notes().SetSelectIndex(0);
  Q.SaveFiles.push_back(a);
  Form->FSaveAs_mitem->trigger();
  EXPECT_EQ(Q.Errors().size(), 1u);
}

TEST_F(FileCommands, AnAmpersandInAFileNameIsShownAsItIs) {
  const std::string rd = WriteNote("R&D.lumo", "A");
  Form->OpenFile(rd);
  EXPECT_EQ(Note()->GetCaption(), "R&D");
  // A tab text shows "&&" as one "&" and takes a single one for an access key.
  EXPECT_EQ(PageCaptions(), Strings{"R&&D"});
}

TEST_F(FileCommands, AFileNamedTwiceOnTheCommandLineOpensOnceWithoutAQuestion) {
  const std::string a = WriteNote("a.lumo", "A");
  Start({QString::fromStdString(a), QString::fromStdString(Path("./a.lumo"))});
  EXPECT_EQ(PageCaptions(), Strings{"a"});
  EXPECT_TRUE(Q.Log.empty());
  EXPECT_TRUE(Form->StartErrors().empty());
}

TEST_F(FileCommands, DroppedFilesAfterABadOneStillOpenAndEachFailureIsReported) {
  const std::string a = WriteNote("a.lumo", "A"), c = WriteNote("c.lumo", "C");
  Form->FormDropFiles({QString::fromStdString(a), QString::fromStdString(Path("missing.lumo")),
                       QString::fromStdString(Path("missing2.lumo")), QString::fromStdString(c)});
  EXPECT_EQ(PageCaptions(), (Strings{"a", "c"}));
  EXPECT_EQ(Q.Errors().size(), 2u);
}

}  // namespace
