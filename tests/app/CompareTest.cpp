// ファイル › 比較…: the differences from another version of the note marked
// over the diagram, F7 and Shift+F7 through them, the note left as it was.
#include <QProcess>

#include "AppFixture.h"
#include "LMComparison.h"
#include "LMFileText.h"
#include "LVNoteText.h"

namespace {

// Runs the compare command on small notes built from indented text and checks the marks it paints,
// the boxes it selects and that the document stays the same. WriteVersion stores one version and
// returns its path; Start opens the current version, and the older one comes from a queued file
// answer or a git commit. PixelInside reads a mark's colour from the painted diagram.
class Compare : public AppFixture {
 protected:
  std::string WriteVersion(const std::string& AName, const std::string& ABody) {
    WriteFileText(Path(AName), WriteJson(LVNoteFromText(std::string(kLVTextHeader) + "\nselectIndex 0\n" + ABody)));
    return Path(AName);
  }
  // The painting lays the boxes out first, so the box is looked at after it.
  QColor PixelInside(const std::string& ACaption) {
    const QImage picture = D().grab().toImage();
    const QRect box = D().ContentToWidget(N(ACaption)->Shape()->BoundsRect());
    return picture.pixelColor(box.topLeft() + QPoint(1, 1));
  }
};

TEST_F(Compare, MarksTheDifferencesStepsThroughThemAndLeavesTheNoteAsItWas) {
  const std::string old = WriteVersion("old.lumo", "= S\n- A\n\t- b\n\t- c\n\t- d\n");
  Start({QString::fromStdString(WriteVersion("now.lumo", "= S\n- A\n\t- b\n\t\t- e\n\t- C\n"))});
  ShowForm();
  const std::string before = Note()->DocumentText();
  Q.OpenFiles.push_back(old);
  Form->FCompare_mitem->trigger();
  ASSERT_TRUE(Form->FComparison);
  // A lost d, C changed, e was added.
  EXPECT_EQ(Form->FComparison->Count(), 3);
  EXPECT_EQ(PixelInside("C"), QColor(0xE0, 0x8A, 0x00));
  EXPECT_EQ(PixelInside("e"), QColor(0x2E, 0xA0, 0x43));
  EXPECT_EQ(PixelInside("A"), QColor(0xD0, 0x30, 0x30));
  // b only gained a child, so it must not take the colour of an added box.
  EXPECT_NE(PixelInside("b"), QColor(0x2E, 0xA0, 0x43));
  ASSERT_EQ(Selected(), "C");  // the last box read
  std::vector<std::string> visited;
  for (const char* key : {"F7", "F7", "F7", "F7", "Shift+F7", "Shift+F7"}) {
    Keys(key);
    visited.push_back(Selected());
  }
  // Steps follow the tree downwards, A, e, C, and wrap at both ends: the first F7 goes from C to
  // A, the first Shift+F7 from A back to C.
  EXPECT_EQ(visited, (std::vector<std::string>{"A", "e", "C", "A", "C", "e"}));
  Form->FEndComparison_mitem->trigger();
  EXPECT_FALSE(Form->FComparison);
  Keys("F7");
  // With the comparison ended F7 moves nothing: e is where the last Shift+F7 stopped.
  EXPECT_EQ(Selected(), "e");
  EXPECT_EQ(Note()->DocumentText(), before);
  EXPECT_FALSE(Note()->Modified());
}

TEST_F(Compare, OffersTheVersionOfGitsLastCommit) {
  const std::string note = WriteVersion("plan.lumo", "= S\n- A\n\t- b\n");
  const QString folder = QString::fromStdString(Path(""));
  const auto git = [&](const QStringList& AArgs) {
    QProcess p;
    p.setWorkingDirectory(folder);
    // Passing an identity lets the commit work where no git user is configured.
    p.start("git", QStringList{"-c", "user.name=t", "-c", "user.email=t@example.com"} + AArgs);
    return p.waitForFinished(20000) && p.exitCode() == 0;
  };
  // The first call doubles as a probe: if git cannot start, the helper returns false.
  if (!git({"init", "-q"})) GTEST_SKIP() << "no git";
  ASSERT_TRUE(git({"add", "plan.lumo"}));
  ASSERT_TRUE(git({"commit", "-qm", "base"}));
  // Overwrites the committed file, so only the working copy has c: the one difference counted
  // below.
  WriteVersion("plan.lumo", "= S\n- A\n\t- b\n\t- c\n");
  Start({QString::fromStdString(note)});
  Q.Answers.push_back(true);
  Form->FCompare_mitem->trigger();
  ASSERT_TRUE(Form->FComparison) << (Q.Log.empty() ? "" : Q.Log.back());
  EXPECT_EQ(Form->FComparison->Count(), 1);
  EXPECT_NE(std::find_if(Q.Log.begin(), Q.Log.end(),
                         [](const std::string& l) { return l.find("Git の最後のコミット") != std::string::npos; }),
            Q.Log.end());
}

}  // namespace
