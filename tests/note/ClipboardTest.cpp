// Boxes through the clipboard: copied subtrees come back exact in the same
// and in another note, a paste is one step of the history, and a clipboard
// of another program's text pastes as an outline.
#include <gtest/gtest.h>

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

class Clipboard : public NoteFixture {
 protected:
  TLNNote* NoteWithForest() {
    TLNNote* note = NewNote();
    note->Diagram()->LoadFromJSONText(kForest);
    return note;
  }
  static TNode* Root(TLNNote* ANote, int AIndex) {
    return TLNNodePath({AIndex}).Resolve(ANote->DiagramControl());
  }
  // Pastes the clipboard's trees under the box, as the paste command does.
  static TNode* PasteUnder(TLNNote* ANote, TNode* AParent, const QMimeData& AData) {
    TLNDiagramEdit edit(*ANote, "貼り付け");
    TNode* first = LNClipboard::Paste(edit, AParent, LNClipboard::TreesOf(AData));
    ANote->DiagramControl().SelectNode(first);
    edit.Commit();
    return first;
  }
};

TEST_F(Clipboard, OffersLumoraShapesAndAnOutline) {
  TLNNote* note = NoteWithForest();
  QMimeData data;
  LNClipboard::PutTrees(data, *Root(note, 0));
  EXPECT_TRUE(data.hasFormat(LNClipboard::kShapesMime));
  EXPECT_EQ(data.text().toStdString(), "根\n\t一行目 / 二行目\n\t\t葉\n\t次\n");
}

TEST_F(Clipboard, RoundTripInTheSameAndAnotherNoteIsExact) {
  TLNNote* source = NoteWithForest();
  const TNode* copied = Root(source, 0)->GetChild(0);
  QMimeData data;
  LNClipboard::PutTrees(data, *copied);
  const std::string expected = WriteJson(copied->ToJSON());
  for (TLNNote* target : {source, NoteWithForest()}) {
    TNode* parent = Root(target, 1);
    TNode* first = PasteUnder(target, parent, data);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Parent(), parent);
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
  PasteUnder(note, Root(note, 0)->GetChild(1), data);
  const std::string after = note->Diagram()->JSONText();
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
  data.setText("- 買い物\n  - 牛乳\n  - パン\n- 掃除\r\n");
  TNode* parent = Root(note, 1);
  TNode* first = PasteUnder(note, parent, data);
  ASSERT_EQ(parent->ChildCount(), 2);
  EXPECT_EQ(first->Caption(), "買い物");
  ASSERT_EQ(first->ChildCount(), 2);
  EXPECT_EQ(first->GetChild(1)->Caption(), "パン");
  EXPECT_EQ(parent->GetChild(1)->Caption(), "掃除");
}

TEST_F(Clipboard, BrokenLumoraDataFallsBackToTheText) {
  QMimeData data;
  data.setData(LNClipboard::kShapesMime, "[{\"caption\":1}]");
  data.setText("A\n\tB");
  const std::vector<std::string> trees = LNClipboard::TreesOf(data);
  ASSERT_EQ(trees.size(), 1u);
  EXPECT_EQ(trees[0], LNClipboard::TreesOfOutline({{0, "A"}, {1, "B"}})[0]);
}

}  // namespace
