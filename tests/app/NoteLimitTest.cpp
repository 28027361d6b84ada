// A note never grows past what opening reads: in the window a paste and a
// caption that would take it there are refused with a message, and the
// note, the history and the typed text stay as they were.
#include <QClipboard>
#include <QMimeData>

#include "AppFixture.h"

namespace {

class NoteLimit : public AppFixture {
 protected:
  void SetUp() override { ShowForm(); }
  // The errors the window showed.
  std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    for (const std::string& line : Q.Log)
      if (line.rfind("error: ", 0) == 0) errors.push_back(line);
    return errors;
  }
};

TEST_F(NoteLimit, APastePastTheLimitIsRefusedAndOneWithinItIsMade) {
  Build("A", "A");
  auto* data = new QMimeData;
  data->setText(QStringLiteral("一\n\t二\n三\n"));
  QApplication::clipboard()->setMimeData(data);
  // Three boxes in the note's font take a few hundred bytes.
  const qint64 limit = qint64(Note()->DocumentSize()) + 100;
  Note()->SetMaxFileBytes(limit);
  const std::string before = Note()->DocumentText();
  Keys("Ctrl+V");
  EXPECT_EQ(Tree(), "A");
  EXPECT_EQ(Note()->DocumentText(), before);
  EXPECT_FALSE(Note()->UndoStack().CanUndo());
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("開ける大きさの上限 " + std::to_string(limit) + " バイト"), std::string::npos) << Errors()[0];
  Note()->SetMaxFileBytes(kLNMaxNoteFileBytes);
  Keys("Ctrl+V");
  EXPECT_EQ(Tree(), "A(一(二),三)");
}

TEST_F(NoteLimit, ACaptionPastTheLimitStaysInTheEditor) {
  Build("A", "A");
  Keys("F2");
  ASSERT_TRUE(Editing());
  Note()->SetMaxFileBytes(qint64(Note()->DocumentSize()) + 3);
  Keys("bcdef Esc");
  EXPECT_EQ(Tree(), "A");
  EXPECT_TRUE(Editing());
  EXPECT_EQ(Note()->EditorText(), "bcdefA");
  EXPECT_EQ(Errors().size(), 1u);
  Note()->SetMaxFileBytes(kLNMaxNoteFileBytes);
  Keys("Esc");
  EXPECT_EQ(Tree(), "bcdefA");
}

}  // namespace
