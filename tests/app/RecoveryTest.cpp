// Recovery copies: when they fall due, the locks that keep two editors
// apart, the offer at start, and copies that cannot be opened.
#include <QDirIterator>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <sys/stat.h>
#include <cstdio>
#include <functional>

#include "AppFixture.h"
#include "LMAutoSave.h"
#include "LMCommandLine.h"
#include "LMRecovery.h"

namespace {

// --- the schedule, on a clock the test moves

struct ScheduleCase {
  const char* Name;
  std::vector<std::int64_t> Changes;  // times of the changes
  // No value means nothing waits to be written; otherwise it is the moment, on the same clock as
  // Changes, from which a copy is due.
  std::optional<std::int64_t> Deadline;
};

// The deadline is the earlier of two moments: the last change plus the quiet time, and the first
// unwritten change plus the interval. For changes at 0, 1000 and so on to 9000 the quiet moment
// would be 9000 + 2000 = 11000, so the limit 0 + 10000 = 10000 decides. For changes at 100 and
// 1500 the quiet moment 3500 comes before 10100.
TEST(RecoverySchedule, WritesAfterAQuietMomentAndAtTheLatestOneIntervalAfterTheFirstChange) {
  const ScheduleCase cases[] = {
      {"nothing changed", {}, std::nullopt},
      {"one change waits for the quiet moment", {100}, 2100},
      {"a later change moves the quiet moment", {100, 1500}, 3500},
      {"continuous typing is written at the interval", {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000}, 10000},
  };
  for (const ScheduleCase& c : cases) {
    // The first argument is the interval, the second the quiet time, both in the unit of the times
    // given to Changed.
    TLMSaveSchedule schedule(10000, 2000);
    for (std::int64_t t : c.Changes) schedule.Changed(t);
    EXPECT_EQ(schedule.Deadline(), c.Deadline) << c.Name;
    if (c.Deadline) {
      // Asking one unit before the deadline and then exactly at it pins the boundary: the deadline
      // itself already counts as due.
      EXPECT_FALSE(schedule.Due(*c.Deadline - 1)) << c.Name;
      EXPECT_TRUE(schedule.Due(*c.Deadline)) << c.Name;
    }
  }
  TLMSaveSchedule schedule(10000, 2000);
  schedule.Changed(0);
  schedule.Written();
  EXPECT_EQ(schedule.Deadline(), std::nullopt) << "a written copy waits for the next change";
  // If the change at 0 still counted as the first one, its limit of 10000 would win here. Getting
  // 52000 shows that Written forgot it.
  schedule.Changed(50000);
  EXPECT_EQ(schedule.Deadline(), 52000) << "the interval counts from the first change after the copy";

  // The change made at 50000 is still unwritten. The failure moves its deadline to 60000 + 10000,
  // so a folder that refuses writes is not tried again at every check.
  schedule.Failed(60000);
  EXPECT_EQ(schedule.Deadline(), 70000) << "a copy that failed is tried again one interval later";
  schedule.Changed(61000);
  EXPECT_EQ(schedule.Deadline(), 63000) << "or a quiet moment after another change";

  // With a quiet time longer than the interval, 0 + 500 comes before 0 + 2000, so the interval
  // decides even for a single change.
  TLMSaveSchedule shortInterval(500, 2000);
  shortInterval.Changed(0);
  EXPECT_EQ(shortInterval.Deadline(), 500) << "the quiet moment never exceeds the interval";
}

TEST(RecoverySchedule, TheEnvironmentShortensTheInterval) {
  // A value that is empty, zero or no number falls back to the default; of these four only "300"
  // is taken. Because the value changes within one process, the test also needs LMAutoSaveInterval
  // to read the variable anew at each call.
  const std::pair<const char*, std::int64_t> cases[] = {
      {"", LMAutoSaveIntervalMs}, {"300", 300}, {"0", LMAutoSaveIntervalMs}, {"soon", LMAutoSaveIntervalMs}};
  for (const auto& [value, expected] : cases) {
    qputenv("LUMORA_RECOVERY_INTERVAL_MS", value);
    EXPECT_EQ(LMAutoSaveInterval(), expected) << value;
  }
  // The variable belongs to the whole process, so it is cleared for the tests that run after this
  // one.
  qunsetenv("LUMORA_RECOVERY_INTERVAL_MS");
}

// --- sessions and their locks

// No process has this number: Linux numbers stay at or below 2^22.
const char* const DeadPid = "4194305";

// Ends a store as a killed editor would: its lock file stays, naming a
// process that is gone.
void Kill(std::unique_ptr<TLNRecoveryStore>& AStore) {
  // The path is taken while the store exists; after the reset below there is nothing left to ask
  // for it.
  const QString lockPath = AStore->SessionDir() + QStringLiteral("/lock");
  QFile lock(lockPath);
  // A failed ASSERT returns from this helper alone, which is why the helper returns void. The
  // calling test goes on.
  ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
  QList<QByteArray> lines = lock.readAll().split('\n');
  lock.close();
  // Only the process number on the first line is replaced. The other lines, the host name among
  // them, stay as the store wrote them, so the lock still reads as one of this computer.
  lines[0] = DeadPid;
  AStore.reset();  // releases the lock, which removes its file
  ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
  lock.write(lines.join('\n'));
}

class RecoveryStore : public ::testing::Test {
 protected:
  // Each call opens a session of its own below the same root, so several stores in one test act as
  // several editors running side by side. The caller owns the store, and its lock is held for as
  // long as the store lives.
  std::unique_ptr<TLNRecoveryStore> NewStore() {
    auto store = std::make_unique<TLNRecoveryStore>(Root());
    store->Open();
    return store;
  }
  QString Root() const { return Dir.path() + QStringLiteral("/recovery"); }
  // The stores are locals of the test bodies, so they are destroyed before this member deletes the
  // folder they work in.
  QTemporaryDir Dir;
};

TEST_F(RecoveryStore, ARunningEditorsCopiesAreNeverTakenAStaleOnesAre) {
  // This store stays alive to the end of the test, so its lock names a living process and its
  // session must not turn up among the stale ones.
  auto running = NewStore();
  running->Write(1, "/home/u/a.lumo", -1, 0, "A");
  auto killed = NewStore();
  killed->Write(1, "", -1, 0, "B");
  const QString killedDir = killed->SessionDir();
  Kill(killed);
  auto quitWithoutLock = NewStore();
  quitWithoutLock->Write(3, "/home/u/c.lumo", -1, 0, "C");
  const QString unlockedDir = quitWithoutLock->SessionDir();
  Kill(quitWithoutLock);
  // Kill has just put the lock file back. Removing it leaves a session that has copies but no
  // lock, the second kind that counts as stale.
  QFile::remove(unlockedDir + QStringLiteral("/lock"));

  auto me = NewStore();
  auto stale = me->TakeStaleSessions();
  ASSERT_EQ(stale.size(), 2u);
  std::vector<QString> dirs{stale[0]->Dir(), stale[1]->Dir()};
  // Both lists are sorted because the order in which sessions are returned is not part of what is
  // tested.
  std::sort(dirs.begin(), dirs.end());
  std::vector<QString> expected{killedDir, unlockedDir};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dirs, expected);
  // Taken sessions are held: a third editor starting now gets none of them.
  auto third = NewStore();
  EXPECT_TRUE(third->TakeStaleSessions().empty());
  // Destroying the taken sessions gives up their locks but leaves their copies on disk, so the
  // next editor that asks can take them.
  stale.clear();
  EXPECT_EQ(third->TakeStaleSessions().size(), 2u) << "released sessions are offered again";
  // Listing, unlike taking, does not depend on locks: it finds A in the running session as well as
  // B and C in the stale ones.
  EXPECT_EQ(me->ListAll().size(), 3u);
}

TEST_F(RecoveryStore, ACopyCarriesItsFileNameTimeAndSizeAndGoesWhenRemoved) {
  auto store = NewStore();
  store->Write(2, "/home/u/日本語.lumo", -1, 0, "12345");
  store->Write(1, "", -1, 0, "x");
  // The copies were written as 2 and then 1 but are listed with 1 first, so the indexes below do
  // not follow the order of writing.
  const auto copies = LNListRecoveryCopies(store->SessionDir());
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0].FileName, "");
  EXPECT_EQ(copies[1].FileName, "/home/u/日本語.lumo");
  // The size is that of the copied text, the five bytes of "12345".
  EXPECT_EQ(copies[1].Size, 5);
  EXPECT_FALSE(copies[1].Time.empty());
  store->Remove(2);
  EXPECT_EQ(LNListRecoveryCopies(store->SessionDir()).size(), 1u);
  const QString dir = store->SessionDir();
  // Copy 1 is still in the folder at this point. Close removes the session together with the
  // copies it holds, whereas destroying a store without Close, as Kill does, leaves them.
  store->Close();
  EXPECT_FALSE(QDir(dir).exists()) << "a normal exit leaves nothing behind";
}

// --- the window

const char* const Document =
    R"({ "selectIndex" : 0, "drawStartIndex" : 0, "sheets" : [{ "caption" : "Sheet1", "diagram" : )"
    R"({ "diagramType" : "transitionDiagram", "rootShapes" : [{ "caption" : "restored", "font" : { "name" : "ＭＳ ゴシック", "size" : 9, "charSet" : 128, "color" : -2147483640, "bold" : False, "italic" : False, "strikeOut" : False, "underline" : False }, "shapes" : [] }] } }] })";

class Recovery : public AppFixture {
 protected:
  // The window already runs when a test body begins. Copies a test leaves afterwards are noticed
  // when it calls OfferRecovery.
  Recovery() { StartWithRecovery(); }
  void StartWithRecovery(const QStringList& AFiles = {}) {
    // The old window goes first, so that its session is closed and its own copies are removed
    // before the new window opens a session below the same root.
    Form.reset();
    TLMMainFormOptions options;
    // Q outlives the windows, so its log keeps growing over restarts. That is why tests that start
    // twice expect two entries.
    options.Questions = &Q;
    options.UseSettings = false;
    options.Files = AFiles;
    options.RecoveryFolder = Root().toStdString();
    Form = std::make_unique<TFLMMainForm>(options);
  }
  QString Root() const { return Dir.path() + QStringLiteral("/recovery"); }
  // A killed editor's session holding these copies.
  struct TLeftCopy {
    // Empty for a note that was never saved under a name.
    std::string FileName;
    std::string Text;
    // The defaults -1 and 0 stand for a note that knew nothing of its file.
    long long DiskSize = -1;  // what the note knew of its file
    long long DiskTime = 0;
  };
  void LeaveCopies(const std::vector<TLeftCopy>& ACopies) {
    auto store = std::make_unique<TLNRecoveryStore>(Root());
    store->Open();
    int id = 0;
    // The ids follow the order of ACopies, and the answers a test puts in Q.RecoverAnswers refer
    // to the copies in that same order.
    for (const TLeftCopy& c : ACopies) store->Write(++id, c.FileName, c.DiskSize, c.DiskTime, c.Text);
    Kill(store);
  }
  // The temporary store is never opened, so it adds no session of its own. The count covers all
  // sessions below the root, those of running windows included.
  std::size_t CopiesOnDisk() const { return TLNRecoveryStore(Root()).ListAll().size(); }
  QStringList Damaged() const {
    return QDir(Root() + QStringLiteral("/damaged")).entryList({QStringLiteral("*.lumo")}, QDir::Files);
  }
};

TEST_F(Recovery, ARestoredNoteOpensOnANewPageModifiedUnderItsOwnName) {
  const std::string named = Path("plan.lumo");
  LeaveCopies({{named, Document}, {"", Document}});
  // The outer list has one entry for each time the recovery question is asked, the inner one an
  // answer for each copy offered.
  Q.RecoverAnswers = {{TLMRecoverAnswer::Restore, TLMRecoverAnswer::Restore}};
  Form->OfferRecovery();
  ASSERT_EQ(Q.Log.size(), 1u);
  // rfind with position 0 can match only at the start, so this compares a prefix; the time that
  // follows the name differs from run to run.
  EXPECT_EQ(Q.Log[0].rfind("recover: 前回の編集内容を復元しますか？\n\n" + named + "  ", 0), 0u) << Q.Log[0];
  EXPECT_NE(Q.Log[0].find("(None)"), std::string::npos);
  EXPECT_EQ(PageCaptions(), (std::vector<std::string>{"plan *", "(None) 2 *"})) << "no empty page beside them";
  // The copy restored last is the page that ends up in front.
  EXPECT_EQ(Notes().SelectIndex(), 1);
  EXPECT_EQ(Notes().Notes(0)->FileName(), named);
  EXPECT_EQ(Notes().Notes(1)->FileName(), "");
  // Tree shows the page in front, here the note without a name, so its content came from the copy.
  EXPECT_EQ(Tree(), "restored");
  // The old session is gone only because this editor holds its own copies.
  EXPECT_EQ(CopiesOnDisk(), 2u);
  auto me = TLNRecoveryStore(Root());
  EXPECT_TRUE(me.TakeStaleSessions().empty());

  // Ctrl+S saves the page in front, so the named note is selected first. The unnamed note keeps
  // its copy, which is the one still counted below.
  Notes().SetSelectIndex(0);
  Keys("Ctrl+S");
  // Flush finishes the work on copies that is under way, so the count below sees the folder in its
  // final state.
  Form->AutoSave()->Flush();
  EXPECT_EQ(ReadFile(named), Document);
  EXPECT_EQ(CopiesOnDisk(), 1u) << "saving removes the note's copy";
}

TEST_F(Recovery, DiscardRemovesTheCopiesLaterKeepsThemForTheNextStart) {
  LeaveCopies({{"", Document}});
  Q.RecoverAnswers = {{TLMRecoverAnswer::Later}};
  Form->OfferRecovery();
  // The single note is the empty page the window started with; postponing opens nothing.
  EXPECT_EQ(Notes().NoteCount(), 1);
  EXPECT_EQ(CopiesOnDisk(), 1u);

  // A restart is needed here because the answer Later holds for the rest of a run: the copy comes
  // up again when another window looks for stale sessions.
  StartWithRecovery();
  Q.RecoverAnswers = {{TLMRecoverAnswer::Discard}};
  Form->OfferRecovery();
  EXPECT_EQ(Q.Log.size(), 2u) << "offered again at the next start";
  EXPECT_EQ(Notes().NoteCount(), 1);
  EXPECT_EQ(CopiesOnDisk(), 0u);

  StartWithRecovery();
  Form->OfferRecovery();
  EXPECT_EQ(Q.Log.size(), 2u) << "nothing left to offer";
}

TEST_F(Recovery, ADamagedCopyIsReportedAndSetAsideTheOthersAreRestored) {
  LeaveCopies({{"", R"({ "selectIndex" : 0, "sheets" : [)"}, {Path("good.lumo"), Document}});
  Q.RecoverAnswers = {{TLMRecoverAnswer::Restore, TLMRecoverAnswer::Restore}};
  Form->OfferRecovery();
  ASSERT_EQ(Q.Errors().size(), 1u);
  EXPECT_EQ(Q.Errors()[0].rfind("復元できないコピーがありました。", 0), 0u) << Q.Errors()[0];
  ASSERT_EQ(Damaged().size(), 1);
  // The damaged text is kept byte for byte. The file is looked up through Damaged because the name
  // it gets there is not fixed by this test.
  EXPECT_EQ(ReadFile((Root() + QStringLiteral("/damaged/") + Damaged()[0]).toStdString()),
            R"({ "selectIndex" : 0, "sheets" : [)");
  EXPECT_EQ(PageCaptions(), (std::vector<std::string>{"good *"}));
}

TEST_F(Recovery, EditsAreCopiedWhenDueAndTheCopyGoesWhenTheNoteIsSaved) {
  std::int64_t now = 0;
  // The window's own copies, scheduled on the test's clock.
  TLNRecoveryStore store(Root());
  store.Open();
  // This object works beside the window's own automatic saving, with its own session and a clock
  // that moves only when the test sets now. It is declared after the store it writes to and is
  // therefore destroyed before it.
  TLMAutoSave autoSave(Notes(), store, 10000, [&now] { return now; });
  Build("a", "a");
  autoSave.NoteEdited(*Note());
  autoSave.WriteDue();
  // Flush completes copies already begun but does not begin one that is not due, so at time 0 the
  // folder stays empty.
  autoSave.Flush();
  EXPECT_TRUE(LNListRecoveryCopies(store.SessionDir()).empty()) << "not due yet";
  // The edit was noted at 0 and nothing followed, so the quiet time of 2000 has passed and the
  // copy is due long before the interval of 10000.
  now = 2000;
  autoSave.WriteDue();
  autoSave.Flush();
  const auto copies = LNListRecoveryCopies(store.SessionDir());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(ReadFile(copies[0].CopyFile), Note()->DocumentText());

  Note()->SetFileName(Path("saved.lumo"));
  Note()->SaveToFile();
  // The note has just been saved and is no longer modified. Telling the auto save about it now
  // removes the copy instead of scheduling a new one.
  autoSave.NoteEdited(*Note());
  autoSave.Flush();
  EXPECT_TRUE(LNListRecoveryCopies(store.SessionDir()).empty());
}

// A diagram text of ABoxes boxes, in roots of 1,000.
std::string WideForest(int ABoxes) {
  std::string text = R"({ "rootShapes" : [)";
  // made counts roots and boxes alike and is raised inside the text expressions, not in the loop
  // header. WideForest(50000) gives 50 roots with 999 boxes each; WideForest(1500) gives one full
  // root and a second one with 499 boxes, because the inner loop also stops at ABoxes.
  for (int made = 0; made < ABoxes;) {
    if (made > 0) text += ", ";
    text += R"({ "caption" : "root )" + std::to_string(made++) + R"(", "shapes" : [)";
    for (int c = 0; c < 999 && made < ABoxes; ++c)
      text += std::string(c > 0 ? ", " : "") + R"({ "caption" : "box )" + std::to_string(made++) + R"(", "shapes" : [] })";
    text += "] }";
  }
  return text + "] }";
}

// A big note's copy is made in slices between events, and is the note as
// it was when the copy began: a change on the way, even one the copy is not
// told of, throws the part made away, and the copy made again afterwards is
// the note after the change, never a mixture of the two.
TEST_F(Recovery, ACopyIsMadeBetweenEventsAndAChangeOnTheWayStartsItAgain) {
  ShowForm();
  const struct {
    const char* Name;
    // Each change reaches the note through the window or the note itself. The autoSave object of
    // this test is not told of it and has to notice it alone.
    std::function<void()> Change;
  } cases[] = {
      {"a box added", [this] { Keys("Tab x Esc"); }},
      {"a caption typed", [this] { Keys("Return y Esc"); }},
      {"another sheet shown", [this] { Note()->TabBar()->SetSelectIndex(1); }},
      {"the other sheet renamed", [this] { Note()->RenameSheet(1, "renamed"); }},
  };
  for (const auto& c : cases) {
    std::int64_t now = 0;
    TLNRecoveryStore store(Root());
    store.Open();
    TLMAutoSave autoSave(Notes(), store, 10000, [&now] { return now; });
    Notes().NewNote();
    Note()->AddSheet("Sheet2", true);
    // The first sheet is brought to the front again, so that showing sheet 1 later is a real
    // change and the boxes are loaded into sheet 0.
    Note()->TabBar()->SetSelectIndex(0);
    // Enough boxes that one slice of 2 ms cannot write them all, even with
    // several slices run by one turn.
    View()->LoadFromJSONText(WideForest(50000));
    // The key cases act on the selected node; without a selection they would have no box to add to
    // or to rename.
    View()->SelectNode(D().Roots()[0].get());
    Note()->SetModified(true);
    autoSave.NoteEdited(*Note());
    now = 10000;
    // The note was edited at 0, so at 10000 a copy is due. WriteDue only begins it; the slices run
    // when events are processed.
    autoSave.WriteDue();
    EXPECT_TRUE(autoSave.Copying(*Note())) << c.Name << ": made between events, not at once";
    QCoreApplication::processEvents();
    // This is an ASSERT because the case proves nothing once the copy is complete: the change has
    // to fall between two slices.
    ASSERT_TRUE(autoSave.Copying(*Note())) << c.Name << ": one slice makes part of it";

    c.Change();
    QCoreApplication::processEvents();
    EXPECT_FALSE(autoSave.Copying(*Note())) << c.Name << ": the part made is thrown away";
    // The change came at 10000. One full interval later a new copy is due, whether it is counted
    // from the change or from the copy thrown away.
    now = 20000;
    autoSave.WriteDue();
    // The limit on turns makes a copy that never finishes fail the test instead of hanging it.
    for (int turns = 0; autoSave.Copying(*Note()) && turns < 10000; ++turns) QCoreApplication::processEvents();
    autoSave.Flush();
    const auto copies = LNListRecoveryCopies(store.SessionDir());
    ASSERT_EQ(copies.size(), 1u) << c.Name;
    // The texts are compared inside EXPECT_TRUE, so that a mismatch does not print two documents
    // of 50,000 boxes.
    EXPECT_TRUE(ReadFile(copies[0].CopyFile) == Note()->DocumentText()) << c.Name;
    store.Close();
  }
}

TEST_F(Recovery, ANormalExitLeavesNoCopies) {
  Build("a", "a");
  Note()->SetModified(true);
  // WriteNow ignores the schedule and has the copy on disk when it returns; the count follows
  // without a Flush.
  Form->AutoSave()->WriteNow(*Note());
  EXPECT_EQ(CopiesOnDisk(), 1u);
  // Destroying the window is the normal exit. The note is still modified, yet its copy goes,
  // unlike after Kill.
  Form.reset();
  EXPECT_EQ(CopiesOnDisk(), 0u);
}

}  // namespace

namespace {

TEST_F(RecoveryStore, TheCommandLineListsEveryCopyForScripts) {
  const QByteArray oldHome = qgetenv("XDG_DATA_HOME");
  // DefaultRoot is derived from this variable, so it has to be set before the store is made. The
  // command line then looks into the same temporary folder.
  qputenv("XDG_DATA_HOME", Dir.path().toUtf8());
  auto store = std::make_unique<TLNRecoveryStore>(TLNRecoveryStore::DefaultRoot());
  store->Open();
  store->Write(1, "/home/u/a.lumo", -1, 0, "abc");
  const auto copy = LNListRecoveryCopies(store->SessionDir()).at(0);
  // Each case has the arguments, the exit code and the whole output. A line holds file name, time,
  // size in bytes and path of the copy, separated by tabs. A surplus argument gives code 2 and
  // leaves the standard output empty.
  const std::pair<QStringList, std::pair<int, QString>> cases[] = {
      {{"lumora", "--recover-list"},
       {0, QString::fromStdString("/home/u/a.lumo\t" + copy.Time + "\t3\t" + copy.CopyFile + "\n")}},
      {{"lumora", "--recover-list", "a.lumo"}, {2, QString()}},
  };
  for (const auto& [args, expected] : cases) {
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    EXPECT_EQ(LMRunCommandLine(args, outStream, errStream), expected.first) << args.join(' ').toStdString();
    EXPECT_EQ(out, expected.second);
  }
  qputenv("XDG_DATA_HOME", oldHome);
}

}  // namespace

namespace {

TEST_F(Recovery, ACaptionBeingTypedIsNeverEndedByACopy) {
  std::int64_t now = 0;
  TLNRecoveryStore store(Root());
  store.Open();
  TLMAutoSave autoSave(Notes(), store, 10000, [&now] { return now; });
  ShowForm();
  Build("a", "a");
  autoSave.NoteEdited(*Note());
  // There is no Esc here, so the caption editor is still open when the copy falls due.
  Keys("Tab x");
  now = 10000;
  autoSave.WriteDue();
  autoSave.Flush();
  EXPECT_TRUE(Editing()) << "the caption editor stays open";
  // A copy due while a caption is being typed is put off, not written without the caption.
  EXPECT_TRUE(LNListRecoveryCopies(store.SessionDir()).empty());
  Keys("y Esc");
  // By now a full interval has passed since the attempt at 10000, so the postponed copy is due
  // again.
  now = 20000;
  autoSave.WriteDue();
  autoSave.Flush();
  const auto copies = LNListRecoveryCopies(store.SessionDir());
  ASSERT_EQ(copies.size(), 1u);
  // "xy" in one caption shows that the y went into the editor the x had opened. Had the attempt
  // closed it, the two letters would not stand together.
  EXPECT_NE(ReadFile(copies[0].CopyFile).find("\"caption\" : \"xy\""), std::string::npos);
}

}  // namespace

namespace {

using ChangedElsewhere = AppFixture;

TEST_F(ChangedElsewhere, SavingOverAFileChangedByAnotherProgramAsksFirst) {
  const std::string path = WriteNote("n.lumo", "A");
  Start({QString::fromStdString(path)});
  Build("mine", "mine");
  Note()->SetModified(true);
  const std::string theirs = R"({ "selectIndex" : 0, "sheets" : [{ "caption" : "Sheet1", "diagram" : { "rootShapes" : [] } }] } )";
  // The file is written behind the note's back after it was opened, so its size and time no longer
  // match what the note remembers.
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(theirs.data(), qint64(theirs.size()));
  file.close();
  const std::string question =
      "ask: 上書きの確認 / ファイルが他のプログラムで変更されています…\r\n" + path + "\r\n上書きしてもよろしいですか？";

  Q.Answers = {false};
  Keys("Ctrl+S");
  EXPECT_EQ(Q.Log, std::vector<std::string>{question});
  EXPECT_EQ(ReadFile(path), theirs) << "cancel keeps the other program's file";
  // Declining leaves the note modified, so the user's version is still known to be unsaved.
  EXPECT_TRUE(Note()->Modified());

  Q.Answers = {true};
  Keys("Ctrl+S");
  EXPECT_EQ(Q.Log.size(), 2u);
  EXPECT_NE(ReadFile(path).find("mine"), std::string::npos);
  EXPECT_FALSE(Note()->Modified());

  // The save just agreed to also renewed what the note remembers of the file. Another save
  // therefore finds nothing foreign, and the log stays at two entries.
  Build("again", "again");
  Note()->SetModified(true);
  Keys("Ctrl+S");
  EXPECT_EQ(Q.Log.size(), 2u) << "the editor's own save is no change by another program";
}

// The common beginning of the question; the path and the closing sentence are added where it is
// compared.
const char* const ReloadQuestion = "ask: 再読み込みの確認 / ファイルが他のプログラムで変更されています。\r\n";

// Writes the file as another program would: in place, or as a new file
// renamed over the old one.
void WriteElsewhere(const std::string& APath, const std::string& AText, bool AByRename) {
  const QString target = QString::fromStdString(APath);
  // The new file is written beside the target, so both lie on one file system and the rename
  // replaces the old file in a single step.
  const QString written = AByRename ? target + QStringLiteral(".new") : target;
  QFile file(written);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(AText.data(), qint64(AText.size()));
  file.close();
  // The C function replaces an existing target, which QFile::rename refuses to do. Afterwards the
  // path names a different file, so watching the old one alone would miss the change.
  if (AByRename) ASSERT_EQ(::rename(QFile::encodeName(written).constData(), QFile::encodeName(target).constData()), 0);
}

std::string OneRoot(const std::string& ACaption) {
  // The caption goes into the text unescaped, so it must not contain quotes or backslashes.
  return R"({ "selectIndex" : 0, "sheets" : [{ "caption" : "Sheet1", "diagram" : { "rootShapes" : [{ "caption" : ")" +
         ACaption + R"(", "shapes" : [] }] } }] })";
}

TEST_F(ChangedElsewhere, AnUnmodifiedNoteIsOfferedTheNewFileOncePerChange) {
  for (const bool byRename : {false, true}) {
    SCOPED_TRACE(byRename ? "renamed over" : "written in place");
    const std::string path = WriteNote(byRename ? "r.lumo" : "p.lumo", "A");
    Start({QString::fromStdString(path)});
    ShowForm();
    const std::string question = ReloadQuestion + path + "\r\nファイルから読み込み直しますか？";

    Q.Answers = {false};
    WriteElsewhere(path, OneRoot("theirs"), byRename);
    // The change is noticed through events, so the test lets them run until the question appears,
    // for at most five seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Q.Log.empty(); }, 5000)) << "no question after the change";
    EXPECT_EQ(Q.Log, std::vector<std::string>{question});
    EXPECT_EQ(Tree(), "A") << "declined: the note stays as it was";
    // More events are processed after the answer, to give a second question for the same change
    // the chance to appear.
    QTest::qWait(500);
    EXPECT_EQ(Q.Log.size(), 1u) << "one question per change";

    Q.Answers = {true};
    WriteElsewhere(path, OneRoot("theirs again"), byRename);
    // The wait accepts two or more entries and the next line demands exactly two, so a surplus
    // question is reported as such and not as a timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Q.Log.size() >= 2u; }, 5000)) << "no question after the second change";
    EXPECT_EQ(Q.Log.size(), 2u);
    EXPECT_EQ(Tree(), "theirs again");
    EXPECT_FALSE(Note()->Modified());
    Keys("Tab x Esc");
    EXPECT_EQ(Tree(), "theirs again(x)") << "the reloaded note is edited as any other";

    Build("mine", "mine");
    Note()->SetModified(true);
    Keys("Ctrl+S");
    QTest::qWait(500);
    EXPECT_EQ(Q.Log.size(), 2u) << "the editor's own save is no change by another program";
    // The second pass counts its questions from zero again.
    Q.Log.clear();
  }
}

TEST_F(ChangedElsewhere, UnsavedChangesAreNotReplacedByTheFile) {
  const std::string path = WriteNote("n.lumo", "A");
  Start({QString::fromStdString(path)});
  Build("mine", "mine");
  Note()->SetModified(true);
  // The answer waiting here is yes. If the question were asked after all, the note would be
  // replaced and the check of the tree would fail too.
  Q.Answers = {true};
  WriteElsewhere(path, OneRoot("theirs"), false);
  // That nothing happens can only be shown by giving the change time to be noticed.
  QTest::qWait(800);
  EXPECT_TRUE(Q.Log.empty());
  EXPECT_EQ(Tree(), "mine");
}

}  // namespace

namespace {

// --- what lies in the recovery folder besides the copies

// The mode bits of a path, the path itself rather than what a link leads to.
unsigned ModeOf(const QString& APath) {
  struct stat info {};
  // A path that cannot be examined gives 0, which none of the expected modes equals, so a missing
  // file fails the comparison.
  return ::lstat(QFile::encodeName(APath).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

void SetAge(const QString& APath, int ADays) {
  QFile file(APath);
  // ReadWrite keeps the content. The file has to be open because setFileTime works on an open
  // file.
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-ADays), QFileDevice::FileModificationTime));
}

struct LinkCase {
  const char* Name;
  const char* Link;  // below the recovery folder
};

TEST_F(Recovery, ALinkInTheRecoveryFolderIsNeverFollowed) {
  const LinkCase cases[] = {
      {"a link named like a session", "session-1-1"},
      {"a link in place of the folder of damaged copies", "damaged"},
      {"a link in place of a copy", "session-4194305-2/1.lumo"},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // This folder lies outside the recovery folder. Anything lost from it was reached through a
    // link.
    QTemporaryDir victim;
    const QString kept = victim.path() + QStringLiteral("/keep.lumo");
    {
      QFile file(kept);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(Document);
    }
    // At 400 days the file is far past the age at which damaged copies are deleted, so a clean-up
    // that followed the link would take it.
    SetAge(kept, 400);
    const QString link = Root() + QLatin1Char('/') + QLatin1String(c.Link);
    // For the link in place of a copy this makes a real session folder around it; for the other
    // two it makes just the recovery folder.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(link).absolutePath()));
    // The link in place of a copy leads to the file, the others lead to the folder.
    ASSERT_TRUE(QFile::link(QFileInfo(link).fileName() == QLatin1String("1.lumo") ? kept : victim.path(), link));

    // Discard is the answer that would do harm if a link were offered as a copy.
    Q.RecoverAnswers = {{TLMRecoverAnswer::Discard, TLMRecoverAnswer::Discard}};
    Form->OfferRecovery();
    // The second start and the exit after it give the start, the offer and the closing of a
    // session each a chance to touch the link.
    StartWithRecovery();
    Form->OfferRecovery();
    Form.reset();
    EXPECT_TRUE(QFileInfo(victim.path()).isDir());
    EXPECT_EQ(ReadFile(kept.toStdString()), Document);
    EXPECT_TRUE(Q.Log.empty()) << Q.Log.front();
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link itself is no copy of this editor's";
    // removeRecursively deletes a link itself and not what it leads to. The window is closed by
    // then, and a new one is started because the next case uses Form at once.
    QDir(Root()).removeRecursively();
    StartWithRecovery();
  }
}

TEST_F(RecoveryStore, TheFoldersAndCopiesAreTheUsersAlone) {
  // With this mask new folders would get 0755 and new files 0644. The modes expected below
  // therefore have to be set by the store itself, not by the user's mask.
  const mode_t oldMask = ::umask(022);
  // A recovery folder made open by an earlier version is closed again.
  ASSERT_TRUE(QDir().mkpath(Root()));
  // In Qt's flags each hexadecimal digit is one class of user: owner, current user, group and
  // others. 0x7755 is therefore mode 0755 on disk.
  ASSERT_TRUE(QFile::setPermissions(Root(), QFile::Permissions(0x7755)));
  auto store = NewStore();
  store->Write(1, "/home/u/private.lumo", -1, 0, "secret");
  ::umask(oldMask);
  const std::pair<QString, unsigned> cases[] = {
      {Root(), 0700},
      {store->SessionDir(), 0700},
      {store->SessionDir() + QStringLiteral("/1.lumo"), 0600},
      {store->SessionDir() + QStringLiteral("/1.json"), 0600},
  };
  for (const auto& [path, mode] : cases) EXPECT_EQ(ModeOf(path), mode) << path.toStdString();
}

// The size and time of the file as a note that read it would remember them.
std::pair<long long, long long> StampOf(const std::string& APath) {
  // The size is in bytes and the time in milliseconds since 1970, the units in which a copy stores
  // them. The stamp has to be taken before a test changes the file.
  const QFileInfo info(QString::fromStdString(APath));
  return {info.size(), info.lastModified().toMSecsSinceEpoch()};
}

void Overwrite(const std::string& APath, const std::string& AText) {
  // The file is closed at the end of the function, so the text is on disk when the caller looks at
  // its size or time.
  QFile file(QString::fromStdString(APath));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(AText.data(), qint64(AText.size()));
}

struct StampCase {
  const char* Name;
  bool Stamped;           // the copy knows the file as the note last saw it
  const char* Afterwards;  // what another program wrote there after, or nullptr
  bool Gone;              // the file was deleted after the crash
  // Whether Ctrl+S has to ask before writing over the file.
  bool Asks;
};

TEST_F(Recovery, SavingARestoredNoteAsksWhenTheFileIsNotWhatTheNoteLastSaw) {
  const StampCase cases[] = {
      {"the file as the note last saw it", true, nullptr, false, false},
      {"changed by another program after the crash", true, "their longer version", false, true},
      {"a copy that knows nothing of the file", false, nullptr, false, true},
      {"a file that is gone", true, nullptr, true, false},
  };
  int n = 0;
  for (const StampCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = WriteNote("n" + std::to_string(++n) + ".lumo", "theirs");
    // The stamp is read before the file is overwritten or deleted, as the note in the killed
    // editor would have seen it. A pair of -1 and 0 says that nothing is known, which has to lead
    // to a question.
    const auto [size, time] = c.Stamped ? StampOf(path) : std::pair<long long, long long>{-1, 0};
    LeaveCopies({{path, Document, size, time}});
    // The new text has 20 bytes against the 6 of "theirs", so the size gives the change away even
    // if both writes share one time stamp.
    if (c.Afterwards) Overwrite(path, c.Afterwards);
    if (c.Gone) QFile::remove(QString::fromStdString(path));
    const std::string before = ReadFile(path);
    StartWithRecovery();
    Q.RecoverAnswers = {{TLMRecoverAnswer::Restore}};
    Form->OfferRecovery();
    ASSERT_EQ(Notes().NoteCount(), 1);
    Q.Answers = {false};
    Keys("Ctrl+S");
    // The first entry is the offer of the copy, the second, if any, the question before
    // overwriting.
    EXPECT_EQ(Q.Log.size(), c.Asks ? 2u : 1u);
    if (c.Asks) {
      EXPECT_EQ(Q.Log.back().rfind("ask: 上書きの確認 / ", 0), 0u) << Q.Log.back();
      EXPECT_EQ(ReadFile(path), before) << "declined: the other version stays";
      EXPECT_TRUE(Note()->Modified());
    } else {
      // No question was asked, so the waiting answer no was not used and the save went through.
      // For the deleted file this means it was created again.
      EXPECT_EQ(ReadFile(path), Document);
    }
    // The copies of this pass are settled before the next one leaves its own session in the same
    // folder.
    Form->AutoSave()->Flush();
    Q.Log.clear();
  }
}

TEST_F(Recovery, ACopyRemembersWhatItsNoteKnewOfTheFile) {
  const std::string path = WriteNote("known.lumo", "A");
  StartWithRecovery({QString::fromStdString(path)});
  // The page was opened before this write, so the note still has the size and time of the first
  // version.
  Overwrite(path, "changed by another program, unseen by the note");
  Build("mine", "mine");
  Note()->SetModified(true);
  Form->AutoSave()->WriteNow(*Note());
  const auto copies = TLNRecoveryStore(Root()).ListAll();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].DiskSize, Note()->DiskSize());
  EXPECT_EQ(copies[0].DiskTime, Note()->DiskTime());
  // If the copy took the state of the file at the time of writing, a later restore would take the
  // other program's version for the one the note knew and overwrite it without asking.
  EXPECT_NE(copies[0].DiskSize, StampOf(path).first) << "the note's knowledge, not the file's state now";
}

TEST_F(Recovery, ACopyOfAFileOpenOnAPageIsRestoredOnThatPage) {
  const std::string path = WriteNote("open.lumo", "on disk");
  const auto [size, time] = StampOf(path);
  LeaveCopies({{path, Document, size, time}});
  // The file is opened from disk first, so the copy meets a page that already has its name.
  StartWithRecovery({QString::fromStdString(path)});
  Q.RecoverAnswers = {{TLMRecoverAnswer::Restore}};
  Form->OfferRecovery();
  EXPECT_EQ(PageCaptions(), (std::vector<std::string>{"open *"})) << "one page per file";
  EXPECT_EQ(Tree(), "restored");
  EXPECT_EQ(Note()->FileName(), path);
  // Even on a page that was open before, the restored note has to keep a stamp of the file to
  // notice this write.
  Overwrite(path, "changed after the restore");
  Q.Answers = {false};
  Keys("Ctrl+S");
  ASSERT_EQ(Q.Log.size(), 2u);
  EXPECT_EQ(Q.Log[1].rfind("ask: 上書きの確認 / ", 0), 0u) << Q.Log[1];
}

TEST_F(Recovery, EachCopyIsRestoredDiscardedOrKeptAsTheUserChooses) {
  LeaveCopies({{Path("a.lumo"), Document}, {Path("b.lumo"), Document}, {Path("c.lumo"), Document}});
  Q.RecoverAnswers = {{TLMRecoverAnswer::Restore, TLMRecoverAnswer::Discard, TLMRecoverAnswer::Later}};
  Form->OfferRecovery();
  EXPECT_EQ(PageCaptions(), (std::vector<std::string>{"a *"}));
  // The restored note's copy belongs to this window's session and goes with it. The copy of c,
  // answered with Later, stays in the old session.
  Form.reset();

  StartWithRecovery();
  Form->OfferRecovery();
  ASSERT_EQ(Q.Log.size(), 2u);
  EXPECT_EQ(Q.Log[1].find(Path("a.lumo")), std::string::npos) << "restored: no longer offered";
  EXPECT_EQ(Q.Log[1].find(Path("b.lumo")), std::string::npos) << "discarded";
  EXPECT_NE(Q.Log[1].find(Path("c.lumo")), std::string::npos) << "kept for the next start";
  EXPECT_NE(Q.Log[1].find(QDateTime::currentDateTime().toString(QStringLiteral("M月d日 ")).toStdString()),
            std::string::npos)
      << "a time a person reads: " << Q.Log[1];
}

// A session folder whose lock this editor cannot judge.
QString LeaveForeignSession(const QString& ARoot, const QString& AName, const QByteArray& ALock) {
  const QString dir = ARoot + QLatin1Char('/') + AName;
  // The helper returns a value, so it uses EXPECT: an ASSERT compiles only in functions that
  // return void.
  EXPECT_TRUE(QDir().mkpath(dir));
  // The note beside the copy gives only a file name, without size or time of the file.
  for (const auto& [file, text] : {std::pair{"lock", ALock}, {"1.lumo", QByteArray(Document)},
                                   {"1.json", QByteArray(R"({ "fileName" : "/elsewhere/x.lumo" })")}}) {
    QFile out(dir + QLatin1Char('/') + QLatin1String(file));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
  }
  return dir;
}

TEST_F(Recovery, SessionsOfAnotherComputerOrWithAnUnreadableLockAreOfferedAndNeverRemovedUnasked) {
  // The lines are process number, application and host. A number from another host says nothing
  // about the processes of this one, so the session can be called neither running nor dead.
  const QString other = LeaveForeignSession(Root(), QStringLiteral("session-7-1"), "12345\nlumora\nother-host\n");
  const QString garbage = LeaveForeignSession(Root(), QStringLiteral("session-8-1"), "\x01\x02 not a lock");
  for (int start = 0; start < 2; ++start) {
    // No answer is prepared in this loop. The offer then leaves the copies where they are, which
    // is why the second start finds both again.
    Form->OfferRecovery();
    ASSERT_EQ(Q.Log.size(), std::size_t(start + 1));
    EXPECT_NE(Q.Log.back().find("(別のコンピューター other-host のセッション)"), std::string::npos) << Q.Log.back();
    EXPECT_NE(Q.Log.back().find("(ロックファイルが読めないセッション)"), std::string::npos) << Q.Log.back();
    StartWithRecovery();
  }
  EXPECT_EQ(CopiesOnDisk(), 2u);

  // The answers go by position: the copy from the other host is discarded, the one with the
  // unreadable lock is kept.
  Q.RecoverAnswers = {{TLMRecoverAnswer::Discard, TLMRecoverAnswer::Later}};
  Form->OfferRecovery();
  EXPECT_EQ(CopiesOnDisk(), 1u) << "only the copy the user discarded goes";
  EXPECT_TRUE(QFile::exists(other + QStringLiteral("/lock"))) << "its editor may still run";
  EXPECT_TRUE(QFile::exists(garbage + QStringLiteral("/1.lumo")));
}

TEST_F(Recovery, DamagedCopiesGoAfterThirtyDays) {
  const QString damaged = Root() + QStringLiteral("/damaged");
  ASSERT_TRUE(QDir().mkpath(damaged + QStringLiteral("/folder")));
  // The two ages lie one day on either side of the limit of thirty days.
  const std::pair<const char*, int> files[] = {{"old.lumo", 31}, {"recent.lumo", 29}};
  for (const auto& [name, days] : files) {
    Overwrite((damaged + QLatin1Char('/') + QLatin1String(name)).toStdString(), "x");
    // The age is set after the text is written, since writing would set the time to now.
    SetAge(damaged + QLatin1Char('/') + QLatin1String(name), days);
  }
  Form->OfferRecovery();
  // The folder stays whatever its age: the clean-up takes files and leaves anything else alone.
  EXPECT_EQ(QDir(damaged).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            (QStringList{QStringLiteral("folder"), QStringLiteral("recent.lumo")}));
}

TEST_F(RecoveryStore, HostileNamesStayOnOneLineInTheCommandLineList) {
  const QByteArray oldHome = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", Dir.path().toUtf8());
  // Line breaks, tabs, the paragraph separator and the marks that change writing direction are
  // shown as a backslash, u and four hexadecimal digits. A raw tab or line break would add a
  // column or a line to a list that scripts split at these characters.
  const std::pair<const char*, const char*> cases[] = {
      {"/n/line\nbreak.lumo", "/n/line\\u000Abreak.lumo"},
      {"/n/tab\there.lumo", "/n/tab\\u0009here.lumo"},
      {"/n/\u202Eomul.exe", "/n/\\u202Eomul.exe"},
      {"/n/\u2066isolated\u2069\u200F.lumo", "/n/\\u2066isolated\\u2069\\u200F.lumo"},
      {"/n/para\u2029graph\r.lumo", "/n/para\\u2029graph\\u000D.lumo"},
  };
  for (const auto& [name, shown] : cases) {
    auto store = std::make_unique<TLNRecoveryStore>(TLNRecoveryStore::DefaultRoot());
    store->Open();
    store->Write(1, name, -1, 0, "abc");
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    EXPECT_EQ(LMRunCommandLine({"lumora", "--recover-list"}, outStream, errStream), 0);
    // The one line break is the end of the entry itself.
    EXPECT_EQ(out.count(QLatin1Char('\n')), 1) << out.toStdString();
    EXPECT_TRUE(out.startsWith(QString::fromUtf8(shown) + QLatin1Char('\t'))) << out.toStdString();
    EXPECT_EQ(LNShownText(name), shown);
    // Close removes the copy, so the next name is again the only entry in the list.
    store->Close();
  }
  qputenv("XDG_DATA_HOME", oldHome);
}

TEST_F(Recovery, HostileNamesStayOnOneLineInTheOffer) {
  LeaveCopies({{"/n/a\nb\u202E.lumo", Document}});
  Form->OfferRecovery();
  ASSERT_EQ(Q.Log.size(), 1u);
  // The match runs from the empty line before the entry to the two spaces after the name, so the
  // whole name has to stand on one line in its escaped form.
  EXPECT_NE(Q.Log[0].find("\n\n/n/a\\u000Ab\\u202E.lumo  "), std::string::npos) << Q.Log[0];
}

TEST_F(Recovery, ACopyThatCannotBeWrittenIsShownInTheWindowAndTriedAgain) {
  // The window takes the interval when it is made, so the variable is needed only around the
  // start. At 100 ms the failure and the second attempt come well within the waits below.
  qputenv("LUMORA_RECOVERY_INTERVAL_MS", "100");
  StartWithRecovery();
  qunsetenv("LUMORA_RECOVERY_INTERVAL_MS");
  const QStringList sessions = QDir(Root()).entryList({QStringLiteral("session-*")}, QDir::Dirs);
  // The window the fixture started first has closed its session, so the one left belongs to the
  // window under test.
  ASSERT_EQ(sessions.size(), 1);
  // A file in the session folder's place fails every write, even for root.
  const QString session = Root() + QLatin1Char('/') + sessions[0];
  const QString away = session + QStringLiteral(".away");
  ASSERT_TRUE(QDir().rename(session, away));
  Overwrite(session.toStdString(), "in the way");
  auto* shown = Form->findChild<QLabel*>(QStringLiteral("FRecoveryError_lbl"));
  ASSERT_NE(shown, nullptr);

  Build("a", "a");
  Note()->SetModified(true);
  // isHidden tells whether the label itself was hidden. isVisible would also need the window on
  // screen, and this test does not show it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shown->isHidden(); }, 5000)) << "the failure is shown";
  EXPECT_TRUE(shown->text().startsWith(QStringLiteral("自動保存できません"))) << shown->text().toStdString();
  EXPECT_EQ(CopiesOnDisk(), 0u);

  // The folder goes back to its old place with the window still running, so the next attempt finds
  // its session again.
  ASSERT_TRUE(QFile::remove(session));
  ASSERT_TRUE(QDir().rename(away, session));
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown->isHidden(); }, 5000)) << "the good write clears it";
  // The note was not touched after the failure, so this copy comes from the repeated attempt
  // alone.
  EXPECT_EQ(CopiesOnDisk(), 1u) << "written without another change";
}

}  // namespace

namespace {

struct DialogCase {
  const char* Action;  // a button's text, or a key pressed in the list
  std::vector<TLMRecoverAnswer> Expected;
};

TEST(RecoveryDialog, CheckedCopiesAreRestoredTheOthersDiscardedAndLaterKeepsThemAll) {
  using A = TLMRecoverAnswer;
  const DialogCase cases[] = {
      {"復元する", {A::Restore, A::Discard, A::Restore}},
      {"Return", {A::Restore, A::Discard, A::Restore}},
      {"破棄する", {A::Discard, A::Discard, A::Discard}},
      {"後で", {A::Later, A::Later, A::Later}},
      {"Escape", {A::Later, A::Later, A::Later}},
  };
  for (const DialogCase& c : cases) {
    TLMQtQuestions questions(nullptr);
    // AskRecover blocks in the dialog's own event loop. The timer is set before the call and fires
    // inside that loop, when the dialog is the active modal widget. The reference to c holds
    // because AskRecover returns before the loop moves on.
    QTimer::singleShot(0, [&c] {
      QWidget* dialog = QApplication::activeModalWidget();
      auto* list = dialog ? dialog->findChild<QListWidget*>() : nullptr;
      if (!list) {
        ADD_FAILURE() << "no list of copies";
        // Closing the dialog lets AskRecover return; otherwise the failed test would hang.
        if (dialog) dialog->close();
        return;
      }
      // Only the middle copy is unchecked. The others being restored shows that the copies start
      // out checked.
      list->item(1)->setCheckState(Qt::Unchecked);
      const QString action = QString::fromUtf8(c.Action);
      if (action == QLatin1String("Return") || action == QLatin1String("Escape")) {
        // The keys are sent to the list, not to a button, because a user who has just ticked a
        // copy has the focus there.
        list->setFocus();
        QTest::keyClick(list, action == QLatin1String("Return") ? Qt::Key_Return : Qt::Key_Escape);
        return;
      }
      for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == action) button->click();
    });
    EXPECT_EQ(questions.AskRecover("前回の編集内容を復元しますか？", {"a", "b", "c"}), c.Expected) << c.Action;
  }
}

}  // namespace

namespace {

TEST_F(Recovery, APageWithUnsavedChangesIsReplacedByACopyOnlyWhenTheUserAgrees) {
  for (const bool agree : {false, true}) {
    SCOPED_TRACE(agree ? "agreed" : "declined");
    const std::string path = WriteNote("busy.lumo", "on disk");
    LeaveCopies({{path, Document}});
    StartWithRecovery({QString::fromStdString(path)});
    Build("mine", "mine");
    Note()->SetModified(true);
    Q.RecoverAnswers = {{TLMRecoverAnswer::Restore}};
    // The same value decides the one question asked after the choice of copies, so both outcomes
    // run through the same steps.
    Q.Answers = {agree};
    Form->OfferRecovery();
    ASSERT_EQ(Q.Log.size(), 2u);
    EXPECT_EQ(Q.Log[1].rfind("ask: 復元の確認 / 「busy *」のページに保存していない変更があります。", 0), 0u) << Q.Log[1];
    EXPECT_EQ(PageCaptions(), (std::vector<std::string>{"busy *"}));
    EXPECT_EQ(Tree(), agree ? "restored" : "mine");
    // When declined, the copy stays in the old session; when agreed, that session is gone and this
    // window has written a copy of the restored note. The count is one in both cases.
    EXPECT_EQ(TLNRecoveryStore(Root()).ListAll().size(), 1u) << "the copy kept, or this editor's copy in its place";
    // The window is closed before its folder is deleted, so that it does not lose its session
    // while running.
    Form.reset();
    QDir(Root()).removeRecursively();
    Q.Log.clear();
    StartWithRecovery();
  }
}

}  // namespace
