// Recovery copies: when they fall due, the locks that keep two editors
// apart, the offer at start, and copies that cannot be opened.
#include <QDirIterator>
#include <cstdio>

#include "AppFixture.h"
#include "LMAutoSave.h"
#include "LMCommandLine.h"
#include "LMRecovery.h"

namespace {

// --- the schedule, on a clock the test moves

struct ScheduleCase {
  const char* Name;
  std::vector<std::int64_t> Changes;  // times of the changes
  std::optional<std::int64_t> Deadline;
};

TEST(RecoverySchedule, WritesAfterAQuietMomentAndAtTheLatestOneIntervalAfterTheFirstChange) {
  const ScheduleCase cases[] = {
      {"nothing changed", {}, std::nullopt},
      {"one change waits for the quiet moment", {100}, 2100},
      {"a later change moves the quiet moment", {100, 1500}, 3500},
      {"continuous typing is written at the interval", {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000}, 10000},
  };
  for (const ScheduleCase& c : cases) {
    TLMSaveSchedule schedule(10000, 2000);
    for (std::int64_t t : c.Changes) schedule.Changed(t);
    EXPECT_EQ(schedule.Deadline(), c.Deadline) << c.Name;
    if (c.Deadline) {
      EXPECT_FALSE(schedule.Due(*c.Deadline - 1)) << c.Name;
      EXPECT_TRUE(schedule.Due(*c.Deadline)) << c.Name;
    }
  }
  TLMSaveSchedule schedule(10000, 2000);
  schedule.Changed(0);
  schedule.Written();
  EXPECT_EQ(schedule.Deadline(), std::nullopt) << "a written copy waits for the next change";
  schedule.Changed(50000);
  EXPECT_EQ(schedule.Deadline(), 52000) << "the interval counts from the first change after the copy";

  TLMSaveSchedule shortInterval(500, 2000);
  shortInterval.Changed(0);
  EXPECT_EQ(shortInterval.Deadline(), 500) << "the quiet moment never exceeds the interval";
}

TEST(RecoverySchedule, TheEnvironmentShortensTheInterval) {
  const std::pair<const char*, std::int64_t> cases[] = {
      {"", LMAutoSaveIntervalMs}, {"300", 300}, {"0", LMAutoSaveIntervalMs}, {"soon", LMAutoSaveIntervalMs}};
  for (const auto& [value, expected] : cases) {
    qputenv("LUMORA_RECOVERY_INTERVAL_MS", value);
    EXPECT_EQ(LMAutoSaveInterval(), expected) << value;
  }
  qunsetenv("LUMORA_RECOVERY_INTERVAL_MS");
}

// --- sessions and their locks

// No process has this number: Linux numbers stay at or below 2^22.
const char* const DeadPid = "4194305";

// Ends a store as a killed editor would: its lock file stays, naming a
// process that is gone.
void Kill(std::unique_ptr<TLNRecoveryStore>& AStore) {
  const QString lockPath = AStore->SessionDir() + QStringLiteral("/lock");
  QFile lock(lockPath);
  ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
  QList<QByteArray> lines = lock.readAll().split('\n');
  lock.close();
  lines[0] = DeadPid;
  AStore.reset();  // releases the lock, which removes its file
  ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
  lock.write(lines.join('\n'));
}

class RecoveryStore : public ::testing::Test {
 protected:
  std::unique_ptr<TLNRecoveryStore> NewStore() {
    auto store = std::make_unique<TLNRecoveryStore>(Root());
    store->Open();
    return store;
  }
  QString Root() const { return Dir.path() + QStringLiteral("/recovery"); }
  QTemporaryDir Dir;
};

TEST_F(RecoveryStore, ARunningEditorsCopiesAreNeverTakenAStaleOnesAre) {
  auto running = NewStore();
  running->Write(1, "/home/u/a.lumo", "A");
  auto killed = NewStore();
  killed->Write(1, "", "B");
  const QString killedDir = killed->SessionDir();
  Kill(killed);
  auto quitWithoutLock = NewStore();
  quitWithoutLock->Write(3, "/home/u/c.lumo", "C");
  const QString unlockedDir = quitWithoutLock->SessionDir();
  Kill(quitWithoutLock);
  QFile::remove(unlockedDir + QStringLiteral("/lock"));

  auto me = NewStore();
  auto stale = me->TakeStaleSessions();
  ASSERT_EQ(stale.size(), 2u);
  std::vector<QString> dirs{stale[0]->Dir(), stale[1]->Dir()};
  std::sort(dirs.begin(), dirs.end());
  std::vector<QString> expected{killedDir, unlockedDir};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dirs, expected);
  // Taken sessions are held: a third editor starting now gets none of them.
  auto third = NewStore();
  EXPECT_TRUE(third->TakeStaleSessions().empty());
  stale.clear();
  EXPECT_EQ(third->TakeStaleSessions().size(), 2u) << "released sessions are offered again";
  EXPECT_EQ(me->ListAll().size(), 3u);
}

TEST_F(RecoveryStore, ACopyCarriesItsFileNameTimeAndSizeAndGoesWhenRemoved) {
  auto store = NewStore();
  store->Write(2, "/home/u/日本語.lumo", "12345");
  store->Write(1, "", "x");
  const auto copies = LNListRecoveryCopies(store->SessionDir());
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0].FileName, "");
  EXPECT_EQ(copies[1].FileName, "/home/u/日本語.lumo");
  EXPECT_EQ(copies[1].Size, 5);
  EXPECT_FALSE(copies[1].Time.empty());
  store->Remove(2);
  EXPECT_EQ(LNListRecoveryCopies(store->SessionDir()).size(), 1u);
  const QString dir = store->SessionDir();
  store->Close();
  EXPECT_FALSE(QDir(dir).exists()) << "a normal exit leaves nothing behind";
}

// --- the window

const char* const Document =
    R"({ "selectIndex" : 0, "drawStartIndex" : 0, "sheets" : [{ "caption" : "Sheet1", "diagram" : )"
    R"({ "diagramType" : "transitionDiagram", "rootShapes" : [{ "caption" : "restored", "font" : { "name" : "ＭＳ ゴシック", "size" : 9, "charSet" : 128, "color" : -2147483640, "bold" : False, "italic" : False, "strikeOut" : False, "underline" : False }, "shapes" : [] }] } }] })";

class Recovery : public AppFixture {
 protected:
  Recovery() { StartWithRecovery(); }
  void StartWithRecovery() {
    Form.reset();
    TLMMainFormOptions options;
    options.Questions = &Q;
    options.UseSettings = false;
    options.RecoveryFolder = Root().toStdString();
    Form = std::make_unique<TFLMMainForm>(options);
  }
  QString Root() const { return Dir.path() + QStringLiteral("/recovery"); }
  // A killed editor's session holding these copies (file name, text).
  void LeaveCopies(const std::vector<std::pair<std::string, std::string>>& ACopies) {
    auto store = std::make_unique<TLNRecoveryStore>(Root());
    store->Open();
    int id = 0;
    for (const auto& [name, text] : ACopies) store->Write(++id, name, text);
    Kill(store);
  }
  std::size_t CopiesOnDisk() const { return TLNRecoveryStore(Root()).ListAll().size(); }
  QStringList Damaged() const {
    return QDir(Root() + QStringLiteral("/damaged")).entryList({QStringLiteral("*.lumo")}, QDir::Files);
  }
};

TEST_F(Recovery, ARestoredNoteOpensOnANewPageModifiedUnderItsOwnName) {
  const std::string named = Path("plan.lumo");
  LeaveCopies({{named, Document}, {"", Document}});
  Q.RecoverAnswers = {TLMRecoverAnswer::Restore};
  Form->OfferRecovery();
  ASSERT_EQ(Q.Log.size(), 1u);
  EXPECT_EQ(Q.Log[0].rfind("recover: 前回の編集内容を復元しますか？\n\n" + named + "  ", 0), 0u) << Q.Log[0];
  EXPECT_NE(Q.Log[0].find("(None)"), std::string::npos);
  EXPECT_EQ(PageCaptions(), (std::vector<std::string>{"(None)", "plan *", "(None) 2 *"}));
  EXPECT_EQ(Notes().SelectIndex(), 2);
  EXPECT_EQ(Notes().Notes(1)->FileName(), named);
  EXPECT_EQ(Notes().Notes(2)->FileName(), "");
  EXPECT_EQ(Tree(), "restored");
  // The old session is gone only because this editor holds its own copies.
  EXPECT_EQ(CopiesOnDisk(), 2u);
  auto me = TLNRecoveryStore(Root());
  EXPECT_TRUE(me.TakeStaleSessions().empty());

  Notes().SetSelectIndex(1);
  Keys("Ctrl+S");
  Form->AutoSave()->Flush();
  EXPECT_EQ(ReadFile(named), Document);
  EXPECT_EQ(CopiesOnDisk(), 1u) << "saving removes the note's copy";
}

TEST_F(Recovery, DiscardRemovesTheCopiesLaterKeepsThemForTheNextStart) {
  LeaveCopies({{"", Document}});
  Q.RecoverAnswers = {TLMRecoverAnswer::Later};
  Form->OfferRecovery();
  EXPECT_EQ(Notes().NoteCount(), 1);
  EXPECT_EQ(CopiesOnDisk(), 1u);

  StartWithRecovery();
  Q.RecoverAnswers = {TLMRecoverAnswer::Discard};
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
  Q.RecoverAnswers = {TLMRecoverAnswer::Restore};
  Form->OfferRecovery();
  ASSERT_EQ(Q.Errors().size(), 1u);
  EXPECT_EQ(Q.Errors()[0].rfind("復元できないコピーがありました。", 0), 0u) << Q.Errors()[0];
  ASSERT_EQ(Damaged().size(), 1);
  EXPECT_EQ(ReadFile((Root() + QStringLiteral("/damaged/") + Damaged()[0]).toStdString()),
            R"({ "selectIndex" : 0, "sheets" : [)");
  EXPECT_EQ(PageCaptions(), (std::vector<std::string>{"(None)", "good *"}));
}

TEST_F(Recovery, EditsAreCopiedWhenDueAndTheCopyGoesWhenTheNoteIsSaved) {
  std::int64_t now = 0;
  // The window's own copies, scheduled on the test's clock.
  TLNRecoveryStore store(Root());
  store.Open();
  TLMAutoSave autoSave(Notes(), store, 10000, [&now] { return now; });
  Build("a", "a");
  autoSave.NoteEdited(*Note());
  autoSave.WriteDue();
  autoSave.Flush();
  EXPECT_TRUE(LNListRecoveryCopies(store.SessionDir()).empty()) << "not due yet";
  now = 2000;
  autoSave.WriteDue();
  autoSave.Flush();
  const auto copies = LNListRecoveryCopies(store.SessionDir());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(ReadFile(copies[0].CopyFile), Note()->DocumentText());

  Note()->SetFileName(Path("saved.lumo"));
  Note()->SaveToFile();
  autoSave.NoteEdited(*Note());
  autoSave.Flush();
  EXPECT_TRUE(LNListRecoveryCopies(store.SessionDir()).empty());
}

TEST_F(Recovery, ANormalExitLeavesNoCopies) {
  Build("a", "a");
  Note()->SetModified(true);
  Form->AutoSave()->WriteNow(*Note());
  EXPECT_EQ(CopiesOnDisk(), 1u);
  Form.reset();
  EXPECT_EQ(CopiesOnDisk(), 0u);
}

}  // namespace

namespace {

TEST_F(RecoveryStore, TheCommandLineListsEveryCopyForScripts) {
  const QByteArray oldHome = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", Dir.path().toUtf8());
  auto store = std::make_unique<TLNRecoveryStore>(TLNRecoveryStore::DefaultRoot());
  store->Open();
  store->Write(1, "/home/u/a.lumo", "abc");
  const auto copy = LNListRecoveryCopies(store->SessionDir()).at(0);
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
  Keys("Tab x");
  now = 10000;
  autoSave.WriteDue();
  autoSave.Flush();
  EXPECT_TRUE(Editing()) << "the caption editor stays open";
  EXPECT_TRUE(LNListRecoveryCopies(store.SessionDir()).empty());
  Keys("y Esc");
  now = 20000;
  autoSave.WriteDue();
  autoSave.Flush();
  const auto copies = LNListRecoveryCopies(store.SessionDir());
  ASSERT_EQ(copies.size(), 1u);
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
  EXPECT_TRUE(Note()->Modified());

  Q.Answers = {true};
  Keys("Ctrl+S");
  EXPECT_EQ(Q.Log.size(), 2u);
  EXPECT_NE(ReadFile(path).find("mine"), std::string::npos);
  EXPECT_FALSE(Note()->Modified());

  Build("again", "again");
  Note()->SetModified(true);
  Keys("Ctrl+S");
  EXPECT_EQ(Q.Log.size(), 2u) << "the editor's own save is no change by another program";
}

const char* const ReloadQuestion = "ask: 再読み込みの確認 / ファイルが他のプログラムで変更されています。\r\n";

// Writes the file as another program would: in place, or as a new file
// renamed over the old one.
void WriteElsewhere(const std::string& APath, const std::string& AText, bool AByRename) {
  const QString target = QString::fromStdString(APath);
  const QString written = AByRename ? target + QStringLiteral(".new") : target;
  QFile file(written);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(AText.data(), qint64(AText.size()));
  file.close();
  if (AByRename) ASSERT_EQ(::rename(QFile::encodeName(written).constData(), QFile::encodeName(target).constData()), 0);
}

std::string OneRoot(const std::string& ACaption) {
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
    QTRY_COMPARE_WITH_TIMEOUT(Q.Log, std::vector<std::string>{question}, 5000);
    EXPECT_EQ(Tree(), "A") << "declined: the note stays as it was";
    QTest::qWait(500);
    EXPECT_EQ(Q.Log.size(), 1u) << "one question per change";

    Q.Answers = {true};
    WriteElsewhere(path, OneRoot("theirs again"), byRename);
    QTRY_COMPARE_WITH_TIMEOUT(Q.Log.size(), 2u, 5000);
    EXPECT_EQ(Tree(), "theirs again");
    EXPECT_FALSE(Note()->Modified());
    Keys("Tab x Esc");
    EXPECT_EQ(Tree(), "theirs again(x)") << "the reloaded note is edited as any other";

    Build("mine", "mine");
    Note()->SetModified(true);
    Keys("Ctrl+S");
    QTest::qWait(500);
    EXPECT_EQ(Q.Log.size(), 2u) << "the editor's own save is no change by another program";
    Q.Log.clear();
  }
}

TEST_F(ChangedElsewhere, UnsavedChangesAreNotReplacedByTheFile) {
  const std::string path = WriteNote("n.lumo", "A");
  Start({QString::fromStdString(path)});
  Build("mine", "mine");
  Note()->SetModified(true);
  Q.Answers = {true};
  WriteElsewhere(path, OneRoot("theirs"), false);
  QTest::qWait(800);
  EXPECT_TRUE(Q.Log.empty());
  EXPECT_EQ(Tree(), "mine");
}

}  // namespace
