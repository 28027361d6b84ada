// Merges of versions made in the editor: random command scripts, run on the
// same note in two headless editors, give OURS and THEIRS.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "KRTJson.h"
#include "LMFileText.h"
#include "LMHeadlessEditor.h"
#include "LMNote.h"
#include "LVNoteMerge.h"
#include "VersionsFixture.h"

namespace {

const char kBase[] = "= S\n- r\n\t- a\n\t\t- a1\n\t\t- a2\n\t- b\n\t\t- b1\n\t- c\n= T\n- t\n\t- t1\n";

class EditorMerge : public ::testing::Test {
 protected:
  QTemporaryDir Dir;
  std::mt19937 Random{7};
  int Count = 0;

  std::string Path(const char* AName) const { return Dir.filePath(AName).toStdString(); }

  // The note after a random script of edits by the side ATag.
  TKRTJsonValue Edited(const std::string& ABaseFile, const char* ATag, int ASteps) {
    static const char* const kMoves[] = {"SelectShape.NextSelectShape", "SelectShape.PriorSelectShape",
                                         "SelectShape.NextSelectShapeSibling", "SelectShape.PriorSelectShapeSibling"};
    TLMHeadlessEditor editor(QString::fromStdString(ABaseFile));
    std::uniform_int_distribution<int> pick(0, 9);
    for (int s = 0; s < ASteps; ++s) {
      for (int m = pick(Random) % 4; m > 0; --m) editor.Execute(kMoves[pick(Random) % 4]);
      const int what = pick(Random);
      const std::string caption = std::string(ATag) + std::to_string(++Count);
      if (what < 3) editor.Execute("SelectShape.AddToShape");
      else if (what < 5) editor.Execute("SelectShape.InsertShape");
      else if (what < 7) {
        editor.Execute("SelectShape.DeleteShape");
        continue;
      }
      editor.Execute("SelectShape.SetCaption {\"message\" : \"" + caption + "\"}");
    }
    return ParseJSON(editor.Note().DocumentText());
  }
};

std::set<std::string> CaptionsOf(const TKRTJsonValue& ANote) {
  std::set<std::string> captions;
  const std::string body = BodyOf(ANote);
  std::size_t at = 0;
  while ((at = body.find("- ", at)) != std::string::npos) {
    const std::size_t end = body.find('\n', at);
    captions.insert(body.substr(at + 2, end - at - 2));
    at = end;
  }
  return captions;
}

TEST_F(EditorMerge, RandomEditsOnBothSidesMergeAsTheyShould) {
  const std::string baseFile = Path("base.lumo");
  WriteFileText(baseFile, WriteJson(NoteOf(kBase)));
  const TKRTJsonValue base = ReadJson(ReadFileText(baseFile));
  int written = 0;  // captions the scripts wrote that the merges kept
  for (int round = 0; round < 12; ++round) {
    const TKRTJsonValue ours = Edited(baseFile, "o", 2 + round % 5);
    const TKRTJsonValue theirs = Edited(baseFile, "t", 1 + round % 4);
    // A change against the unchanged base is the change; a merge with itself changes nothing.
    const TLVMergeResult oursOnly = LVMergeNotes(base, ours, base);
    EXPECT_EQ(BodyOf(oursOnly.Note), BodyOf(ours));
    EXPECT_TRUE(oursOnly.Conflicts.empty());
    EXPECT_EQ(BodyOf(LVMergeNotes(base, base, theirs).Note), BodyOf(theirs));
    EXPECT_EQ(WriteJson(LVMergeNotes(ours, ours, ours).Note), WriteJson(ours));
    // Nothing that either side wrote is lost, and the result opens in the editor.
    const TLVMergeResult both = LVMergeNotes(base, ours, theirs);
    const std::set<std::string> merged = CaptionsOf(both.Note);
    for (const TKRTJsonValue* side : {&ours, &theirs})
      for (const std::string& caption : CaptionsOf(*side))
        if (caption[0] == 'o' || caption[0] == 't') {
          written += int(merged.count(caption));
          EXPECT_TRUE(merged.count(caption)) << caption << "\nours:\n" << BodyOf(ours) << "theirs:\n"
                                             << BodyOf(theirs) << "merged:\n" << BodyOf(both.Note);
        }
    WriteFileText(Path("merged.lumo"), WriteJson(both.Note));
    EXPECT_NO_THROW(TLMHeadlessEditor(QString::fromStdString(Path("merged.lumo"))));
  }
  EXPECT_GT(written, 12);
}

}  // namespace
