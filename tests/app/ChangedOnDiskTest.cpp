// A note's file changed by another program: the watch follows the note's
// path whatever it led to before, and a note with unsaved changes hears of
// the change at once through the bar on its page, without a question. And a
// save in place cut short by a kill, mended at the next start.
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

#include "AppFixture.h"
#include "LMChangedOnDiskBar.h"
#include "LMFileWatch.h"
#include "LMInPlaceSave.h"
#include "UnfinishedSave.h"

namespace {

const char* const ReloadQuestion = "再読み込みの確認";

class ChangedOnDisk : public AppFixture {
 protected:
  // The question the window asked last, by its caption.
  std::string LastQuestion() const {
    if (Q.Log.empty()) return "(none)";
    const std::string& entry = Q.Log.back();
    const auto from = entry.find(": ") + 2;
    return entry.substr(from, entry.find(" / ") - from);
  }
  static void Rename(const std::string& AFrom, const std::string& ATo) {
    ASSERT_EQ(std::rename(AFrom.c_str(), ATo.c_str()), 0) << AFrom;
  }
  // Waits for the window's watch to ask its ACount-th question.
  bool AskedAgain(std::size_t ACount) {
    return QTest::qWaitFor([&] { return Q.Log.size() >= ACount; }, 5000) && Q.Log.size() == ACount;
  }
  TLMChangedOnDiskBar* Bar() const { return TLMChangedOnDiskBar::Find(*Note()->Page()); }
  bool BarShown() const { return Bar() && Bar()->isVisible(); }
};

// The system watches the file a path leads to when the watch begins; a link
// that came and went must not leave the watch on the file it led to.
TEST_F(ChangedOnDisk, TheWatchFollowsThePathAfterItWasBrieflyALink) {
  const std::string path = WriteNote("n.lumo", "A");
  const std::string other = WriteNote("other.lumo", "another file");
  Start({QString::fromStdString(path)});
  ShowForm();

  ASSERT_TRUE(QFile::link(QString::fromStdString(other), QString::fromStdString(path + ".link")));
  Rename(path + ".link", path);
  ASSERT_TRUE(AskedAgain(1));
  EXPECT_EQ(LastQuestion(), ReloadQuestion);
  WriteNote("n.new", "the note again");
  Rename(Path("n.new"), path);
  ASSERT_TRUE(AskedAgain(2));

  WriteNote("n.lumo", "changed where it lies");
  ASSERT_TRUE(AskedAgain(3));
  EXPECT_EQ(LastQuestion(), ReloadQuestion);
}

TEST_F(ChangedOnDisk, UnsavedChangesBringTheBarAtOnceWhichReloadsOrIsIgnored) {
  const std::string path = WriteNote("n.lumo", "A");
  Start({QString::fromStdString(path)});
  ShowForm();
  Build("mine", "mine");
  Note()->SetModified(true);

  WriteNote("n.lumo", "theirs");
  Form->FileWatch().CheckNow();
  ASSERT_TRUE(BarShown());
  EXPECT_EQ(Bar()->FMessage_lbl->text().toStdString(), "ファイルが他のプログラムで変更されています。 " + path);
  EXPECT_EQ(Q.Log, std::vector<std::string>{}) << "no question: the user goes on working";
  auto* layout = qobject_cast<QVBoxLayout*>(Note()->Page()->layout());
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->indexOf(Bar()), 0) << "above the diagram";
  EXPECT_LT(layout->indexOf(Bar()), layout->indexOf(View()));

  QTest::mouseClick(Bar()->FIgnore_btn, Qt::LeftButton);
  EXPECT_FALSE(BarShown());
  EXPECT_EQ(Tree(), "mine");
  EXPECT_TRUE(Note()->Modified());
  Q.Answers = {false};
  Keys("Ctrl+S");
  EXPECT_EQ(LastQuestion(), "上書きの確認") << "the save still asks";
  EXPECT_NE(ReadFile(path).find("theirs"), std::string::npos);

  WriteNote("n.lumo", "theirs again");
  Form->FileWatch().CheckNow();
  ASSERT_TRUE(BarShown()) << "each change on disk is told";
  QTest::mouseClick(Bar()->FReload_btn, Qt::LeftButton);
  EXPECT_FALSE(BarShown());
  EXPECT_EQ(Tree(), "theirs again");
  EXPECT_FALSE(Note()->Modified());
  EXPECT_EQ(Q.Log.size(), 1u);

  // A save over the other program's file takes the bar away too.
  Build("mine", "mine");
  Note()->SetModified(true);
  WriteNote("n.lumo", "theirs once more");
  Form->FileWatch().CheckNow();
  ASSERT_TRUE(BarShown());
  Q.Answers = {true};
  Keys("Ctrl+S");
  EXPECT_FALSE(BarShown());
  EXPECT_NE(ReadFile(path).find("mine"), std::string::npos);
}

TEST_F(ChangedOnDisk, AnUnmodifiedNoteIsStillAskedAndGetsNoBar) {
  const std::string path = WriteNote("n.lumo", "A");
  Start({QString::fromStdString(path)});
  ShowForm();
  WriteNote("n.lumo", "theirs");
  Q.Answers = {true};
  Form->FileWatch().CheckNow();
  EXPECT_EQ(LastQuestion(), ReloadQuestion);
  EXPECT_EQ(Tree(), "theirs");
  EXPECT_FALSE(BarShown());
}

// A save in place that a kill cut short: the next start puts the old bytes
// back before the note opens, and says so.
using InPlaceSaveAtStart = AppFixture;

TEST_F(InPlaceSaveAtStart, ASaveCutShortIsMendedBeforeTheNoteOpens) {
  const std::string old = ReadFile(WriteNote("n.lumo", "before the save"));
  const std::string path = WriteNote("n.lumo", "half of the");
  const QString recovery = Dir.filePath(QStringLiteral("recovery"));
  LeaveUnfinishedSave(recovery + QStringLiteral("/inplace"), QStringLiteral("1-2-3"), QString::fromStdString(path), old);
  Form.reset();
  TLMMainFormOptions options;
  options.Questions = &Q;
  options.UseSettings = false;
  options.RecoveryFolder = recovery.toStdString();
  options.Files = {QString::fromStdString(path)};
  Form = std::make_unique<TFLMMainForm>(options);
  LNSetInPlaceFolder(QString());
  EXPECT_EQ(Tree(), "before the save");
  EXPECT_EQ(Form->StartErrors(),
            std::vector<std::string>{"\"" + path + "\" の保存が途中で終わっていたため、保存前の内容に戻しました。"});
  EXPECT_EQ(ReadFile(path), old);
}

}  // namespace
