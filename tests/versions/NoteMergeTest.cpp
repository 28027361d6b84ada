// The three-way merge of notes: tables of edits made on both sides, and
// properties over random edit sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "LMNoteDocument.h"
#include "LVNoteMerge.h"
#include "VersionsFixture.h"

namespace {

// Tests LVMergeNotes in two ways: small notes with the exact merged body, and random edits checked
// against properties that hold whatever the edits were. In the random part a TEditor changes a
// TModel, NoteOfModel turns the model into a note by way of note text, and the result is compared
// by body, JSON or captions. Base and sides draw from one generator, so the order of the calls
// decides which edits a round gets. The tags b, o and t keep the captions of the base and the two
// sides apart, which is how a lost box is recognised.
struct TMergeCase {
  const char* Name;
  const char* Base;  // note text bodies
  const char* Ours;
  const char* Theirs;
  const char* Merged;
  bool Conflicts;
};

void PrintTo(const TMergeCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class NoteMerge : public ::testing::TestWithParam<TMergeCase> {};

TEST_P(NoteMerge, TakesEachSidesEdits) {
  const TMergeCase& c = GetParam();
  const TLVMergeResult result = LVMergeNotes(NoteOf(c.Base), NoteOf(c.Ours), NoteOf(c.Theirs));
  EXPECT_EQ(BodyOf(result.Note), c.Merged);
  // Conflicts[0] is read only when the list has an entry.
  EXPECT_EQ(!result.Conflicts.empty(), c.Conflicts) << (result.Conflicts.empty() ? "" : result.Conflicts[0]);
  ValidateNoteDocument(result.Note);
}

// Edits that can't be combined leave a bold box 競合 holding ours first and theirs second, with (削除)
// for a side that deleted. When a becomes A1 in ours and A2 in theirs, the unchanged child c is
// kept once, under A1. Edits to different properties of one box combine without a conflict: X
// moved under Y by ours and renamed X2 by theirs ends as X2 under Y.
INSTANTIATE_TEST_SUITE_P(
    Edits, NoteMerge,
    ::testing::Values(
        TMergeCase{"CaptionsOfDifferentBoxes", "= S\n- a\n- b\n", "= S\n- A\n- b\n", "= S\n- a\n- B\n",
                   "= S\n- A\n- B\n", false},
        TMergeCase{"AddsInDifferentPlaces", "= S\n- r\n\t- a\n\t- b\n", "= S\n- r\n\t- a\n\t- x\n\t- b\n",
                   "= S\n- r\n\t- a\n\t- b\n\t- y\n", "= S\n- r\n\t- a\n\t- x\n\t- b\n\t- y\n", false},
        TMergeCase{"AddsInTheSamePlace", "= S\n- r\n\t- a\n", "= S\n- r\n\t- a\n\t- x\n", "= S\n- r\n\t- a\n\t- y\n",
                   "= S\n- r\n\t- a\n\t- x\n\t- y\n", false},
        TMergeCase{"TheSameAddOnBothSides", "= S\n- r\n", "= S\n- r\n\t- x\n\t\t- x1\n",
                   "= S\n- r\n\t- x\n\t\t- x1\n", "= S\n- r\n\t- x\n\t\t- x1\n", false},
        TMergeCase{"DeletionOfAnUnchangedSubtree", "= S\n- r\n\t- a\n\t- b\n\t\t- c\n", "= S\n- r\n\t- a\n",
                   "= S\n- r\n\t- A\n\t- b\n\t\t- c\n", "= S\n- r\n\t- A\n", false},
        TMergeCase{"DeletionAgainstAChange", "= S\n- r\n\t- a\n\t- b\n", "= S\n- r\n\t- a\n",
                   "= S\n- r\n\t- a\n\t- B\n", "= S\n- r\n\t- a\n\t- 競合\n\t@ bold\n\t\t- (削除)\n\t\t- B\n", true},
        TMergeCase{"DeletionAgainstAChildAdded", "= S\n- r\n\t- a\n\t\t- a1\n", "= S\n- r\n",
                   "= S\n- r\n\t- a\n\t\t- a1\n\t\t- a2\n",
                   "= S\n- r\n\t- 競合\n\t@ bold\n\t\t- (削除)\n\t\t- a\n\t\t\t- a2\n", true},
        TMergeCase{"CaptionChangedDifferently", "= S\n- a\n\t- c\n", "= S\n- A1\n\t- c\n", "= S\n- A2\n\t- c\n",
                   "= S\n- 競合\n@ bold\n\t- A1\n\t\t- c\n\t- A2\n", true},
        TMergeCase{"MoveAgainstCaptionChange", "= S\n- r\n\t- X\n\t\t- x1\n\t- Y\n",
                   "= S\n- r\n\t- Y\n\t\t- X\n\t\t\t- x1\n", "= S\n- r\n\t- X2\n\t\t- x1\n\t- Y\n",
                   "= S\n- r\n\t- Y\n\t\t- X2\n\t\t\t- x1\n", false},
        TMergeCase{"ReorderAgainstCaptionChange", "= S\n- r\n\t- a\n\t- b\n\t- c\n", "= S\n- r\n\t- a\n\t- B\n\t- c\n",
                   "= S\n- r\n\t- c\n\t- a\n\t- b\n", "= S\n- r\n\t- c\n\t- a\n\t- B\n", false},
        TMergeCase{"BoldAgainstCaption", "= S\n- a\n", "= S\n- a\n@ bold\n", "= S\n- A\n", "= S\n- A\n@ bold\n", false},
        TMergeCase{"MovesIntoEachOther", "= S\n- a\n- b\n", "= S\n- b\n\t- a\n", "= S\n- a\n\t- b\n",
                   "= S\n- 競合\n@ bold\n\t- b\n\t\t- a\n\t- b\n", true},
        TMergeCase{"SheetAddedAndSheetRenamed", "= S\n- a\n", "= S\n- a\n= T\n- t\n", "= S2\n- a\n",
                   "= S2\n- a\n= T\n- t\n", false},
        TMergeCase{"SheetDeletedAgainstItsChange", "= S\n- a\n= T\n- t\n", "= S\n- a\n", "= S\n- a\n= T\n- t2\n",
                   "= S\n- a\n= T\n- 競合\n@ bold\n\t- (削除)\n\t- (変更)\n- t2\n", true},
        TMergeCase{"SheetRenamedDifferently", "= S\n- a\n", "= S1\n- a\n", "= S2\n- a\n",
                   "= S1\n- 競合\n@ bold\n\t- S1\n\t- S2\n- a\n", true},
        TMergeCase{"KindAgainstBoxes", "= S\n@ kind transitionDiagram\n- a\n", "= S\n@ kind pad\n- a\n",
                   "= S\n@ kind transitionDiagram\n- a\n- b\n", "= S\n@ kind pad\n- a\n- b\n", false},
        TMergeCase{"MembersThisProgramDoesNotKnow", "= S\n- a\n", "= S\n- a\n@ extra { \"language\" : \"cpp\" }\n",
                   "= S\n- A\n", "= S\n- A\n@ extra { \"language\" : \"cpp\" }\n", false}));

TEST(NoteMergeKeeps, EachVersionsOrderOfMembers) {
  // The members stand in an order of their own, such as language before caption and diagramType
  // after rootShapes. The output is compared with this very string, so its spacing and its
  // capitalised False must also be what WriteJson writes.
  const std::string file =
      R"({ "version" : 2, "selectIndex" : 0, "sheets" : [{ "origin" : 1, "caption" : "S", "diagram" : { "rootShapes" : [)"
      R"({ "language" : "cpp", "caption" : "a", "shapes" : [], "font" : { "name" : "x", "size" : 9, "charSet" : 0, )"
      R"("color" : 0, "bold" : False, "italic" : False, "strikeOut" : False, "underline" : False } }], "diagramType" : "pad" } }] })";
  const TKRTJsonValue note = ReadJson(file);
  EXPECT_EQ(WriteJson(LVMergeNotes(note, note, note).Note), file);
}

TEST(NoteMergeKeeps, TheSelectedSheetAndTabBarPositionOfOurs) {
  const std::string body = "= A\n= B\n= C\n";
  const auto note = [&](int ASelect, int AStart) {
    return LVNoteFromText(std::string(kLVTextHeader) + "\nselectIndex " + std::to_string(ASelect) +
                          "\ndrawStartIndex " + std::to_string(AStart) + "\n" + body);
  };
  // Both sides change both values and differ from each other, so 2 and 1 can only have come from
  // ours: the base has 0 and 0, theirs 1 and 2.
  const TLVMergeResult result = LVMergeNotes(note(0, 0), note(2, 1), note(1, 2));
  EXPECT_EQ(result.Note.Get("selectIndex").AsInteger(), 2);
  EXPECT_EQ(result.Note.Get("drawStartIndex").AsInteger(), 1);
}

// A small model of a note that random edits change, one unique caption each.
struct TBox {
  std::string Caption;
  bool Bold = false;
  // Children are held by value, so copying, moving or erasing a box takes its whole subtree along.
  std::vector<TBox> Children;
};
struct TSheet {
  std::string Name;
  std::vector<TBox> Roots;
};
using TModel = std::vector<TSheet>;

// A bold box a with a child b at depth 0 gives "- a", "@ bold" and then "- b" after one tab. The
// bold line must come before the children, at the tabs of its own box, to belong to a.
void AppendBoxes(std::string& AText, const std::vector<TBox>& ABoxes, int ADepth) {
  for (const TBox& b : ABoxes) {
    AText += std::string(std::size_t(ADepth), '\t') + "- " + b.Caption + "\n";
    if (b.Bold) AText += std::string(std::size_t(ADepth), '\t') + "@ bold\n";
    AppendBoxes(AText, b.Children, ADepth + 1);
  }
}

TKRTJsonValue NoteOfModel(const TModel& AModel) {
  std::string body;
  for (const TSheet& s : AModel) {
    body += "= " + s.Name + "\n";
    AppendBoxes(body, s.Roots, 0);
  }
  return NoteOf(body);
}

// Every list of boxes of a sheet: the roots and each box's children.
void Lists(std::vector<TBox>& ABoxes, std::vector<std::vector<TBox>*>& AInto) {
  // These pointers lead into the tree itself. An insertion or erasure can shift boxes, and their
  // child lists with them, so the pointers serve for one change only. The root list is added even
  // when empty, so there is at least one entry.
  AInto.push_back(&ABoxes);
  for (TBox& b : ABoxes) Lists(b.Children, AInto);
}

// Makes one random edit per call. Captions and sheet names are the tag and a running number, o1,
// o2 and so on, so one editor never gives the same one twice. The generator is held by reference
// and must outlive the editor.
class TEditor {
 public:
  TEditor(std::mt19937& ARandom, std::string ATag) : FRandom(ARandom), FTag(std::move(ATag)) {}

  void Edit(TModel& AModel) {
    // The model must have a sheet here; the deletion below keeps the last one for that reason.
    TSheet& sheet = AModel[Pick(AModel.size())];
    std::vector<std::vector<TBox>*> lists;
    Lists(sheet.Roots, lists);
    std::vector<std::vector<TBox>*> nonEmpty;
    for (auto* l : lists)
      if (!l->empty()) nonEmpty.push_back(l);
    // Pick gives 0 to 8. Adding takes two of the nine numbers, so that notes tend to grow, and 8
    // reaches the default branch.
    switch (Pick(9)) {
      case 0: case 1: {  // add a box
        std::vector<TBox>& list = *lists[Pick(lists.size())];
        // The upper bound is one more than the last index, so the box can also go at the end: a
        // list of two offers places 0, 1 and 2.
        list.insert(list.begin() + long(Pick(list.size() + 1)), TBox{Fresh(), false, {}});
        return;
      }
      case 2: if (nonEmpty.empty()) return; Box(nonEmpty).Caption = Fresh(); return;
      case 3: if (nonEmpty.empty()) return; Box(nonEmpty).Bold ^= true; return;
      case 4: {  // delete a subtree
        // A sheet may have no boxes left, and Pick can't choose from nothing.
        if (nonEmpty.empty()) return;
        std::vector<TBox>& list = *nonEmpty[Pick(nonEmpty.size())];
        list.erase(list.begin() + long(Pick(list.size())));
        return;
      }
      case 5: {  // move a subtree elsewhere in the sheet
        if (nonEmpty.empty()) return;
        std::vector<TBox>& from = *nonEmpty[Pick(nonEmpty.size())];
        const std::size_t at = Pick(from.size());
        TBox moving = std::move(from[at]);
        from.erase(from.begin() + long(at));
        // The erasure has shifted later boxes, so the old pointers no longer hold. The moving box
        // is out of the tree by now, so the new lists can't include its own descendants and it
        // can't land inside itself.
        lists.clear();
        Lists(sheet.Roots, lists);
        std::vector<TBox>& to = *lists[Pick(lists.size())];
        to.insert(to.begin() + long(Pick(to.size() + 1)), std::move(moving));
        return;
      }
      case 6: AModel.push_back(TSheet{Fresh(), {TBox{Fresh(), false, {}}}}); return;
      case 7: sheet.Name = Fresh(); return;
      default:
        if (AModel.size() > 1) AModel.erase(AModel.begin() + long(Pick(AModel.size())));
    }
  }

 private:
  std::mt19937& FRandom;
  std::string FTag;
  int FCount = 0;

  // ACount must be at least 1: with 0 the unsigned subtraction wraps round to the largest size_t,
  // and the result would be no valid index.
  std::size_t Pick(std::size_t ACount) { return std::uniform_int_distribution<std::size_t>(0, ACount - 1)(FRandom); }
  std::string Fresh() { return FTag + std::to_string(++FCount); }
  // Expects lists that all have boxes. The list is drawn first and the box second, so a box in a
  // short list is chosen more often than one in a long list.
  TBox& Box(std::vector<std::vector<TBox>*>& ALists) {
    std::vector<TBox>& list = *ALists[Pick(ALists.size())];
    return list[Pick(list.size())];
  }
};

// Starts from one empty sheet, so early edits may find no box to change and do nothing; the base
// can thus hold fewer than 25 changes.
TModel RandomBase(std::mt19937& ARandom) {
  TModel model{TSheet{"S", {}}};
  TEditor editor(ARandom, "b");
  for (int k = 0; k < 25; ++k) editor.Edit(model);
  return model;
}

// Every caption in the note.
std::multiset<std::string> Captions(const TKRTJsonValue& ANote) {
  // Gathers box captions only, not sheet names. The stack visits the boxes in no useful order,
  // which doesn't matter in a sorted multiset.
  std::multiset<std::string> captions;
  std::vector<const TKRTJsonValue*> stack;
  for (const TKRTJsonValue& s : ANote.Get("sheets").AsArray())
    for (const TKRTJsonValue& r : s.Get("diagram").Get("rootShapes").AsArray()) stack.push_back(&r);
  while (!stack.empty()) {
    const TKRTJsonValue* n = stack.back();
    stack.pop_back();
    captions.insert(n->Get("caption").AsString());
    for (const TKRTJsonValue& c : n->Get("shapes").AsArray()) stack.push_back(&c);
  }
  return captions;
}

// GoogleTest builds a new fixture for each test, so each starts again from the seed 4 and gets the
// same edits whether it runs alone or after others.
class RandomMerges : public ::testing::Test {
 protected:
  std::mt19937 Random{4};
  static constexpr int kRounds = 150;

  // The model is taken by value, so both sides can start from the same untouched base. The tag
  // must differ from the base's "b", or new captions could equal old ones.
  TModel Edited(TModel AModel, const char* ATag, int AEdits) {
    TEditor editor(Random, ATag);
    for (int k = 0; k < AEdits; ++k) editor.Edit(AModel);
    return AModel;
  }
};

TEST_F(RandomMerges, AChangeAgainstTheUnchangedBaseIsTheChange) {
  for (int round = 0; round < kRounds; ++round) {
    const TModel base = RandomBase(Random);
    const TKRTJsonValue b = NoteOfModel(base);
    // Between 1 and 6 edits, rising with the round and starting over.
    const TKRTJsonValue changed = NoteOfModel(Edited(base, "o", 1 + round % 6));
    const TLVMergeResult ours = LVMergeNotes(b, changed, b);
    ASSERT_EQ(BodyOf(ours.Note), BodyOf(changed)) << "base:\n" << BodyOf(b);
    ASSERT_TRUE(ours.Conflicts.empty());
    // The same change in the place of theirs, as the merge treats its two sides differently in
    // conflicts.
    const TLVMergeResult theirs = LVMergeNotes(b, b, changed);
    ASSERT_EQ(BodyOf(theirs.Note), BodyOf(changed)) << "base:\n" << BodyOf(b);
    ASSERT_TRUE(theirs.Conflicts.empty());
  }
}

TEST_F(RandomMerges, AMergeWithItselfChangesNothing) {
  for (int round = 0; round < kRounds; ++round) {
    const TKRTJsonValue note = NoteOfModel(Edited(RandomBase(Random), "o", 3));
    const TLVMergeResult result = LVMergeNotes(note, note, note);
    // Compared as JSON, which is stricter than the bodies: the order of members has to stay as
    // well.
    ASSERT_EQ(WriteJson(result.Note), WriteJson(note));
    ASSERT_TRUE(result.Conflicts.empty());
    // Both sides making the same edits is one edit.
    const TKRTJsonValue base = NoteOfModel(RandomBase(Random));
    // This base comes from a RandomBase call of its own and is no ancestor of the note, though
    // both may use captions such as b1. Two equal sides must still win over it.
    ASSERT_EQ(BodyOf(LVMergeNotes(base, note, note).Note), BodyOf(note));
  }
}

TEST_F(RandomMerges, NeverLoseABoxThatEitherSideAddedOrChanged) {
  for (int round = 0; round < kRounds; ++round) {
    const TModel base = RandomBase(Random);
    const TKRTJsonValue b = NoteOfModel(base);
    const TKRTJsonValue o = NoteOfModel(Edited(base, "o", 1 + round % 5));
    const TKRTJsonValue t = NoteOfModel(Edited(base, "t", 1 + round % 4));
    const TLVMergeResult result = LVMergeNotes(b, o, t);
    ValidateNoteDocument(result.Note);
    const std::multiset<std::string> merged = Captions(result.Note);
    const std::multiset<std::string> baseCaptions = Captions(b);
    // A caption that the base lacks was added or changed by this side, so it must survive.
    // Captions of the base are skipped, because the other side may rightly have deleted or renamed
    // their boxes: if ours adds o1 and theirs deletes b3, o1 has to be there and b3 need not.
    for (const TKRTJsonValue* side : {&o, &t})
      for (const std::string& caption : Captions(*side))
        if (!baseCaptions.count(caption)) {
          ASSERT_TRUE(merged.count(caption)) << caption << " lost\nbase:\n" << BodyOf(b) << "ours:\n" << BodyOf(o)
                                              << "theirs:\n" << BodyOf(t) << "merged:\n" << BodyOf(result.Note);
        }
  }
}

}  // namespace
