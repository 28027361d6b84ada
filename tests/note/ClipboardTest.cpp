// Boxes through the clipboard: copied subtrees come back exact in the same
// and in another note, a paste is one step of the history, and a clipboard
// of another program's text pastes as an outline.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "LMClipboard.h"
#include "NoteFixture.h"

namespace {

using TNode = TKRTBoxFlowDiagram::TNode;

// A root with a bold two-line branch and a plain leaf, and a second root.
const char* const kForest = R"({"diagramType":"transitionDiagram","rootShapes":[
  {"caption":"根","shapes":[
    {"caption":"一行目\r\n二行目","font":{"name":"Noto Sans CJK JP","size":14,"charSet":128,"color":255,
       "bold":True,"italic":True,"strikeOut":False,"underline":True},
     "shapes":[{"caption":"葉","shapes":[]}]},
    {"caption":"次","shapes":[]}]},
  {"caption":"別の根","shapes":[]}]})";

// Builds notes and clipboard data for the tests. The forest has five boxes: root 0 has child 0,
// which holds one leaf, and child 1; root 1 has no children. The tests pick their targets by these
// indexes.
class Clipboard : public NoteFixture {
 protected:
  // Loading the forest leaves no step in the history, which the tests count on when they expect
  // the paste to be the only one.
  TLNNote* NoteWithForest() {
    TLNNote* note = NewNote();
    note->Diagram()->LoadFromJSONText(kForest);
    return note;
  }
  static TNode* Root(TLNNote* ANote, int AIndex) {
    return TLNNodePath({AIndex}).Resolve(ANote->DiagramControl());
  }
  // Pastes the clipboard's trees under the box, as the paste command does.
  // Refused, before anything changes, when the note has no room for them.
  static TNode* PasteUnder(TLNNote* ANote, TNode* AParent, const QMimeData& AData) {
    // Read once, so the size asked for and the paste itself work on the same trees.
    const LNClipboard::TTrees trees = LNClipboard::TreesOf(AData);
    // Raises ELNNoteTooLarge when the trees do not fit. It has to come before the edit is opened,
    // so that a refusal leaves neither a changed box nor a step.
    ANote->RequireRoomFor(LNClipboard::PastedTextSize(ANote->DiagramControl(), AParent, trees));
    TLNDiagramEdit edit(*ANote, "貼り付け");
    TNode* first = LNClipboard::Paste(edit, AParent, trees);
    // Selected before Commit, so the paste and the new selection belong to one edit.
    ANote->DiagramControl().SelectNode(first);
    edit.Commit();
    return first;
  }
  // The caller owns the data; the tests put it in a unique_ptr.
  static QMimeData* TextData(const std::string& AText) {
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(AText));
    return data;
  }
  static QMimeData* ShapesData(const TNode& ANode) {
    auto* data = new QMimeData;
    LNClipboard::PutTrees(*data, ANode);
    return data;
  }
};

TEST_F(Clipboard, OffersLumoraShapesAndAnOutline) {
  TLNNote* note = NoteWithForest();
  QMimeData data;
  LNClipboard::PutTrees(data, *Root(note, 0));
  EXPECT_TRUE(data.hasFormat(LNClipboard::kShapesMime));
  // One tab for each level below the copied box. The line break in the caption becomes " / ", as
  // it would otherwise start a new line of the outline and so another box.
  EXPECT_EQ(data.text().toStdString(), "根\n\t一行目 / 二行目\n\t\t葉\n\t次\n");
}

TEST_F(Clipboard, RoundTripInTheSameAndAnotherNoteIsExact) {
  TLNNote* source = NoteWithForest();
  const TNode* copied = Root(source, 0)->GetChild(0);
  QMimeData data;
  LNClipboard::PutTrees(data, *copied);
  // Taken before the first paste, since the source note is itself the first target.
  const std::string expected = WriteJson(copied->ToJSON());
  for (TLNNote* target : {source, NoteWithForest()}) {
    TNode* parent = Root(target, 1);
    TNode* first = PasteUnder(target, parent, data);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Parent(), parent);
    // The pasted box becomes the last child of its parent.
    EXPECT_EQ(first->Index(), parent->ChildCount() - 1);
    EXPECT_EQ(WriteJson(first->ToJSON()), expected);
    EXPECT_EQ(target->DiagramControl().SelectedNode(), first);
  }
}

TEST_F(Clipboard, APasteIsUndoneAndRedoneInOneStep) {
  TLNNote* note = NoteWithForest();
  const std::string before = note->Diagram()->JSONText();
  QMimeData data;
  LNClipboard::PutTrees(data, *Root(note, 0));
  // Root 0 goes under its own child. This makes no cycle, because the clipboard holds a copy in
  // data and not the boxes themselves.
  PasteUnder(note, Root(note, 0)->GetChild(1), data);
  const std::string after = note->Diagram()->JSONText();
  // If the paste had changed nothing, the comparisons after Undo and Redo would prove nothing.
  ASSERT_NE(after, before);
  note->Undo();
  EXPECT_EQ(note->Diagram()->JSONText(), before);
  EXPECT_FALSE(note->UndoStack().CanUndo());
  note->Redo();
  EXPECT_EQ(note->Diagram()->JSONText(), after);
}

TEST_F(Clipboard, PlainTextPastesAsTrees) {
  TLNNote* note = NoteWithForest();
  QMimeData data;
  // Two spaces make one level, the dashes are markers and not part of the captions, and the CR of
  // the last line must not end up in its caption.
  data.setText("- 買い物\n  - 牛乳\n  - パン\n- 掃除\r\n");
  TNode* parent = Root(note, 1);
  TNode* first = PasteUnder(note, parent, data);
  // Both lines of the top level become children of the parent; the box returned is the first of
  // them.
  ASSERT_EQ(parent->ChildCount(), 2);
  EXPECT_EQ(first->Caption(), "買い物");
  ASSERT_EQ(first->ChildCount(), 2);
  EXPECT_EQ(first->GetChild(1)->Caption(), "パン");
  EXPECT_EQ(parent->GetChild(1)->Caption(), "掃除");
}

TEST_F(Clipboard, BrokenLumoraDataFallsBackToTheText) {
  QMimeData data;
  // The caption is an integer, so the list cannot be read as boxes, and TreesOf turns to the text
  // of the same clipboard.
  data.setData(LNClipboard::kShapesMime, "[{\"caption\":1}]");
  data.setText("A\n\tB");
  const LNClipboard::TTrees trees = LNClipboard::TreesOf(data);
  EXPECT_TRUE(trees.Objects.empty());
  ASSERT_EQ(trees.Outline.Size(), 2u);
  EXPECT_EQ(trees.Outline.Levels, (std::vector<int>{0, 1}));
  EXPECT_EQ(trees.Outline.Caption(0), "A");
  EXPECT_EQ(trees.Outline.Caption(1), "B");
}

// Many lines under one box: one step, taken back and made again exactly,
// a few bytes a box beside the captions.
TEST_F(Clipboard, ManyLinesUnderOneBoxUndoAndRedoExactly) {
  std::string text;
  const int lines = 3000;
  for (int i = 0; i < lines; ++i) text += std::string(std::size_t(i % 4), '\t') + "行" + std::to_string(i) + "\n";
  for (const bool flat : {false, true}) {
    TLNNote* note = NoteWithForest();
    const std::string before = note->DocumentText();
    // Without the tabs all 3000 lines become children of one box, so both a wide and a nested
    // paste are tried.
    std::unique_ptr<QMimeData> data(TextData(flat ? QString::fromStdString(text).remove(u'\t').toStdString() : text));
    TNode* parent = Root(note, 0);
    PasteUnder(note, parent, *data);
    // The forest's own five boxes and one for each line.
    EXPECT_EQ(note->DiagramControl().ShapeCount(), 5 + lines);
    const std::string after = note->DocumentText();
    ASSERT_EQ(note->UndoStack().Count(), 1u);
    // At most 32 bytes a box, 96000 for the 3000 lines.
    EXPECT_LT(note->UndoStack().Bytes(), std::size_t(lines) * 32) << "flat " << flat;
    // The second round starts from a state that Redo made, so Redo has to leave the step fit to be
    // undone again.
    for (int round = 0; round < 2; ++round) {
      note->Undo();
      EXPECT_EQ(note->DocumentText(), before) << "flat " << flat;
      note->Redo();
      EXPECT_EQ(note->DocumentText(), after) << "flat " << flat;
    }
  }
}

// What a paste asks the note for is exactly what its file grows by, so a
// note just under the limit saves and opens again.
TEST_F(Clipboard, APasteAsksForExactlyWhatTheFileGrowsBy) {
  struct TCase {
    const char* Name;
    // Gets the target note, as two of the cases copy boxes from that very note.
    std::function<QMimeData*(TLNNote*)> Data;
    int Parent;  // a root: 0 has children, 1 has none
  };
  // Parents with and without children differ by a byte or more: the first element of a JSON array
  // needs no comma before it, a later one does. Quotes, slashes and backslashes in a caption take
  // two bytes each in the file, so counting the bytes of the caption alone would fall short.
  const std::vector<TCase> cases{
      {"OutlineUnderABoxWithChildren", [](TLNNote*) { return TextData("A\n\tB\n\t\tC\n\tD\nE\n"); }, 0},
      {"OutlineUnderALeaf", [](TLNNote*) { return TextData("A\n\tB\nC\n"); }, 1},
      {"EscapedCaptions", [](TLNNote*) { return TextData("\"引用\" a/b \\ c\n\t\x01\n"); }, 1},
      {"LumoraTreesWithFonts", [](TLNNote* n) { return ShapesData(*Root(n, 0)); }, 1},
      {"LumoraTreesUnderABoxWithChildren", [](TLNNote* n) { return ShapesData(*Root(n, 0)->GetChild(0)); }, 0},
  };
  for (const TCase& c : cases) {
    TLNNote* note = NoteWithForest();
    const std::unique_ptr<QMimeData> data(c.Data(note));
    TNode* parent = Root(note, c.Parent);
    const std::size_t before = note->DocumentSize();
    // The size is worked out apart from the text, so the two are compared before and after the
    // paste.
    EXPECT_EQ(before, note->DocumentText().size()) << c.Name;
    const std::size_t grows =
        LNClipboard::PastedTextSize(note->DiagramControl(), parent, LNClipboard::TreesOf(*data));
    // Leaves room for the paste and not one byte more; an estimate that was too low would show in
    // the size, and the save has to accept a file exactly at the limit.
    note->SetMaxFileBytes(qint64(before + grows));
    PasteUnder(note, parent, *data);
    const std::string text = note->DocumentText();
    EXPECT_EQ(text.size(), before + grows) << c.Name;
    EXPECT_EQ(note->DocumentSize(), text.size()) << c.Name;
    note->SetFileName(Path("full.lumo"));
    note->SaveToFile();
    TLNNote* again = NewNote();
    again->LoadFromFile(Path("full.lumo"));
    EXPECT_EQ(again->DocumentText(), text) << c.Name;
  }
}

TEST_F(Clipboard, APastePastTheLimitIsRefusedAndChangesNothing) {
  for (const bool lumora : {false, true}) {
    TLNNote* note = NoteWithForest();
    const std::unique_ptr<QMimeData> data(lumora ? ShapesData(*Root(note, 0)) : TextData("A\n\tB\n"));
    TNode* parent = Root(note, 1);
    const std::size_t grows =
        LNClipboard::PastedTextSize(note->DiagramControl(), parent, LNClipboard::TreesOf(*data));
    // One byte less than the paste needs, the closest case that must be refused.
    note->SetMaxFileBytes(qint64(note->DocumentSize() + grows - 1));
    note->SetModified(false);
    const std::string before = State(note);
    try {
      PasteUnder(note, parent, *data);
      ADD_FAILURE() << "pasted past the limit";
    } catch (const ELNNoteTooLarge& e) {
      EXPECT_NE(std::string(e.what()).find("上限"), std::string::npos) << e.what();
    }
    EXPECT_EQ(State(note), before);
    EXPECT_FALSE(note->UndoStack().CanUndo());
  }
}

TEST_F(Clipboard, SmallPastesAddUpToTheLimitAndTheFirstPastItIsRefused) {
  // Far from the limit the note answers without counting itself: the bytes
  // of every paste it allowed must still add up.
  TLNNote* note = NoteWithForest();
  const std::size_t start = note->DocumentSize();
  note->SetMaxFileBytes(qint64(start * 8));
  const std::unique_ptr<QMimeData> data(TextData("一つの行\n"));
  TNode* parent = Root(note, 1);
  bool refused = false;
  for (int i = 0; i < 100000 && !refused; ++i) {
    // Measured anew for each paste: the first goes into an empty list, the later ones need a
    // separator as well.
    const std::size_t grows =
        LNClipboard::PastedTextSize(note->DiagramControl(), parent, LNClipboard::TreesOf(*data));
    try {
      PasteUnder(note, parent, *data);
      // A paste that was allowed may fill the note exactly, but not go past it.
      ASSERT_LE(note->DocumentSize(), start * 8) << "paste " << i << " passed the limit";
    } catch (const ELNNoteTooLarge&) {
      refused = true;
      // The refused paste left the note as it was, so its size and the growth together must really
      // exceed the limit.
      EXPECT_GT(note->DocumentSize() + grows, start * 8) << "refused with room left, at paste " << i;
    }
  }
  // Fails if the loop ran to its bound of 100000 pastes without a refusal.
  EXPECT_TRUE(refused);
}

}  // namespace
