// The note file: the worked example byte for byte, what the reader accepts,
// and round trips of generated notes.
#include <QDir>

#include "KRTFontJson.h"

#include "NoteFixture.h"

namespace {

using NoteFile = NoteFixture;

// Pins the file format to the byte: a change in member order, blanks, escapes or the capital F of
// False makes the last comparison fail, even when the loaded note is right.
TEST_F(NoteFile, WorkedExampleReadAndSavedAgainGivesTheSameBytes) {
  // Stops at once if the constant itself was edited or re-encoded, so that a later mismatch points
  // at the reader or writer.
  ASSERT_EQ(kExampleNote.size(), 901u);
  const std::string path = Write("example.lumo", kExampleNote);
  TLNNote* note = NewNote();
  note->LoadFromFile(path);
  EXPECT_EQ(note->SheetCount(), 2);
  EXPECT_EQ(note->TabBar()->SelectIndex(), 1);
  EXPECT_EQ(note->Diagram()->DiagramType(), bfdtPAD);
  // One box, not two: CR LF is part of its caption, while Captions would part boxes with a comma.
  EXPECT_EQ(Captions(note), "初期化\r\n読込み");
  // Loading fills the diagram, and a later sheet switch counts such filling as a change, so
  // LoadFromFile has to end with the mark clear.
  EXPECT_FALSE(note->Modified());
  EXPECT_EQ(note->GetCaption(), "example");
  note->SaveToFile();
  EXPECT_EQ(ReadFileText(path), kExampleNote);
}

// Reaches the same bytes without the reader. Together with the test above it tells the sides
// apart: if this one passes and the other fails, look at loading.
TEST_F(NoteFile, WorkedExampleBuiltThroughTheModelSavesTheSameBytes) {
  TLNNote* note = NewNote();
  auto* view = note->Diagram();
  auto* login = view->SelectedNode();
  login->SetCaption("ログイン");
  // A copy of the box's font; the change to it has no effect on the box until SetFont hands it
  // back.
  TKRTFont bold = login->Shape()->Font();
  bold.Bold = true;
  login->Shape()->SetFont(bold);
  view->AddChild(login)->SetCaption("メニュー");
  // Both boxes of the first sheet must be finished before this line. Adding with true switches to
  // the new sheet, which stores the old one as text and loads the shared diagram anew, so login
  // must not be used from here on.
  note->AddSheet("Sheet2", true);
  view->SetDiagramType(bfdtPAD);
  // The selected box is asked for again because the view now shows the second sheet's box.
  view->SelectedNode()->SetCaption("初期化\r\n読込み");
  note->SetFileName(Path("built.lumo"));
  note->SaveToFile();
  EXPECT_EQ(ReadFileText(note->FileName()), kExampleNote);
  EXPECT_FALSE(note->Modified());
}

// Each text differs from the worked example in one way the reader must accept.
struct Accepted {
  const char* name;
  // An empty from leaves the example as it is; otherwise from must occur in it, or Replaced fails
  // the test.
  std::string from, to;  // replaced once in the example
  std::string expect;    // what the loaded note shows, in ShownAfterLoad's terms
  // GoogleTest finds this by argument lookup and shows the case's name in its messages; without it
  // the raw bytes of the struct would be printed.
  friend void PrintTo(const Accepted& c, std::ostream* os) { *os << c.name; }
};

// The last occurrence: the selected second sheet comes last.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // For an empty from, rfind gives text.size(), so nothing is replaced at the very end and the
  // text comes back unchanged.
  const auto at = text.rfind(from);
  // EXPECT and not ASSERT, since ASSERT needs a function returning void. The test goes on, so the
  // next line has to guard replace, which throws for npos.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Joins the notebook fixture with the case parameter, so that a TEST_P body can use both Write and
// GetParam.
class AcceptedNotes : public NoteFixture, public ::testing::WithParamInterface<Accepted> {};

// Selected sheet, its diagram kind, the first box's caption and style flags,
// the tab bar's scroll position.
std::string ShownAfterLoad(TLNNote* note) {
  // The first root is taken without a check, so the selected sheet of each case needs at least one
  // box.
  const auto* first = note->Diagram()->Diagram()->Roots().front().get();
  const TKRTFont& f = first->Shape()->Font();
  // A box with no style flag leaves two blanks before "size", one from each side of the empty
  // flags: "読込み  size9". With bold it reads "ログイン B size9". A kind other than bfdtPAD is shown as
  // transition.
  return std::to_string(note->TabBar()->SelectIndex()) + " " +
         (note->Diagram()->DiagramType() == bfdtPAD ? "pad" : "transition") + " " +
         first->Caption() + " " + (f.Bold ? "B" : "") + (f.Italic ? "I" : "") +
         (f.StrikeOut ? "S" : "") + (f.Underline ? "U" : "") + " size" + std::to_string(f.Size) +
         " start" + std::to_string(note->TabBar()->DrawStartIndex());
}

TEST_P(AcceptedNotes, LoadAsExpected) {
  const Accepted& c = GetParam();
  const std::string path = Write("accepted.lumo", Replaced(kExampleNote, c.from, c.to));
  TLNNote* note = NewNote();
  note->LoadFromFile(path);
  EXPECT_EQ(ShownAfterLoad(note), c.expect);
}

const std::string kSelect1 = R"("selectIndex" : 1)";
// Includes the comma and blank after the member, so that replacing it with nothing still leaves
// valid JSON.
const std::string kPadType = R"("diagramType" : "pad", )";
// Starts at the comma before "font" and runs to the end of the document, which ties it to the last
// box and lets the replacement close the brackets again.
const std::string kPadFont =
    R"(, "font" : { "name" : "ＭＳ ゴシック", "size" : 9, "charSet" : 128, "color" : -2147483640, "bold" : False, "italic" : False, "strikeOut" : False, "underline" : False }, "shapes" : [] }] } }] })";

// Booleans are read in any letter case: FALSE, tRuE, false, TRUE for bold, italic, strikeOut,
// underline gives "IU". The diagram kind is not: "PAD" in capitals falls back to transition, as
// does a missing kind. A box without a font still shows size 9, taken from the diagram. The case
// name becomes part of the test name, so it must be unique and hold just letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Reader, AcceptedNotes,
    ::testing::Values(
        Accepted{"Example", "", "", "1 pad 初期化\r\n読込み  size9 start0"},
        Accepted{"SmallLetterBooleans", R"("bold" : False, "italic" : False)",
                 R"("bold" : true, "italic" : false)", "1 pad 初期化\r\n読込み B size9 start0"},
        Accepted{"MixedCaseBooleans", R"("bold" : False, "italic" : False, "strikeOut" : False, "underline" : False }, "shapes" : [] }] } }] })",
                 R"("bold" : FALSE, "italic" : tRuE, "strikeOut" : false, "underline" : TRUE }, "shapes" : [] }] } }] })",
                 "1 pad 初期化\r\n読込み IU size9 start0"},
        Accepted{"NoDrawStartIndex", R"("drawStartIndex" : 0, )", "", "1 pad 初期化\r\n読込み  size9 start0"},
        Accepted{"PadInCapitals", kPadType, R"("diagramType" : "PAD", )",
                 "1 transition 初期化\r\n読込み  size9 start0"},
        Accepted{"TransitionShort", kPadType, R"("diagramType" : "transition", )",
                 "1 transition 初期化\r\n読込み  size9 start0"},
        Accepted{"NoDiagramType", kPadType, "", "1 transition 初期化\r\n読込み  size9 start0"},
        Accepted{"NoFontKeepsTheDiagramFont", kPadFont, R"(, "shapes" : [] }] } }] })",
                 "1 pad 初期化\r\n読込み  size9 start0"},
        Accepted{"FirstSheetSelected", kSelect1, R"("selectIndex" : 0)",
                 "0 transition ログイン B size9 start0"},
        Accepted{"ExtraMembersIgnored", kSelect1,
                 R"("version" : 3, "selectIndex" : 1, "x" : { "y" : [null] })",
                 "1 pad 初期化\r\n読込み  size9 start0"},
        Accepted{"MembersInAnyOrder", R"({ "selectIndex" : 1, "drawStartIndex" : 0, )",
                 R"({ "drawStartIndex" : 0, "selectIndex" : 1, )",
                 "1 pad 初期化\r\n読込み  size9 start0"},
        Accepted{"ByteOrderMarkSkipped", R"({ "selectIndex" : 1, )",
                 "\xEF\xBB\xBF" R"({ "selectIndex" : 1, )", "1 pad 初期化\r\n読込み  size9 start0"},
        Accepted{"TextAfterTheValueIgnored", "}] } }] }", "}] } }] } trailing {", "1 pad 初期化\r\n読込み  size9 start0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NoteFile, CaptionsWithLineBreaksAndSlashesReadBackTheSame) {
  TLNNote* note = NewNote();
  note->Diagram()->SelectedNode()->SetCaption("a/b\r\n\"c\"\\d\te");
  note->SetFileName(Path("escapes.lumo"));
  note->SaveToFile();
  const std::string text = ReadFileText(note->FileName());
  // The raw string shows the file's own characters: the slash is written as \/ and CR, LF, tab,
  // quote and backslash as two-character escapes, so the caption stays on one line of the file.
  EXPECT_NE(text.find(R"("caption" : "a\/b\r\n\"c\"\\d\te")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("shapes" : [])"), std::string::npos);
  // A fresh note, so that the caption can come from nowhere but the file.
  TLNNote* again = NewNote();
  again->LoadFromFile(note->FileName());
  EXPECT_EQ(Captions(again), "a/b\r\n\"c\"\\d\te");
}

// A note of several sheets of both kinds, generated from a seed: captions of
// one to three lines, fonts that differ, boxes under any earlier box.
void Generate(TLNNote* note, unsigned seed, int sheets, int boxes) {
  // A small generator of its own gives the same notes for a seed on each run, unlike library
  // distributions, whose results may differ by platform. Unsigned arithmetic wraps without harm;
  // bits 16 to 30 are returned, 0 to 32767, as the low bits repeat quickly. The lambda changes the
  // parameter seed itself.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  auto* view = note->Diagram();
  for (int s = 0; s < sheets; ++s) {
    if (s > 0) note->AddSheet("シート " + std::to_string(s + 1), true);
    // Uses the seed as the draws so far have left it. For the first sheet it is still the
    // caller's: 1 is odd and gives PAD, 42 gives a transition diagram.
    view->SetDiagramType((seed + unsigned(s)) % 2 ? bfdtPAD : bfdtTransitionDiagram);
    // Begins with the box a new sheet already has, so boxes = 40 adds 39. The list is made anew
    // for each sheet because the pointers belong to the diagram on show.
    std::vector<TKRTScreenTransition*> nodes{view->SelectedNode()};
    for (int b = 1; b < boxes; ++b) {
      TKRTScreenTransition* parent = nodes[next() % nodes.size()];
      TKRTScreenTransition* child =
          next() % 7 == 0 ? view->Diagram()->NodeOfShape(view->AddRoot()) : view->AddChild(parent);
      std::string caption = "箱" + std::to_string(b);
      // Adds no, one or two lines, counting down: a draw of 2 for box 5 gives "箱5", "case 2",
      // "case 1".
      for (unsigned l = next() % 3; l > 0; --l) caption += "\r\ncase " + std::to_string(l);
      child->SetCaption(caption);
      TKRTFont f = child->Shape()->Font();
      f.Bold = next() % 2;
      f.Size = 8 + int(next() % 5);
      f.Color = next() % 2 ? clWindowText : RGBToColor(200, 10, 10);
      child->Shape()->SetFont(f);
      nodes.push_back(child);
    }
  }
}

TEST_F(NoteFile, GeneratedNotesSaveOpenSaveGivesIdenticalBytes) {
  for (unsigned seed : {1u, 7u, 42u, 2024u}) {
    TLNNote* note = NewNote();
    // The seeds 1, 7, 42 and 2024 give 2, 4, 3 and 1 sheets, so a note with a single sheet is
    // covered too.
    Generate(note, seed, 1 + int(seed % 4), 40);
    note->SetFileName(Path("generated " + std::to_string(seed) + ".lumo"));
    note->SaveToFile();
    const std::string first = ReadFileText(note->FileName());

    TLNNote* again = NewNote();
    again->LoadFromFile(note->FileName());
    // Saved under a second name, so the bytes compared below were really written by the reloaded
    // note.
    again->SetFileName(Path("again.lumo"));
    again->SaveToFile();
    EXPECT_EQ(ReadFileText(again->FileName()), first) << "seed " << seed;
    EXPECT_EQ(again->Diagram()->JSONText(), note->Diagram()->JSONText()) << "seed " << seed;
  }
}

// The document is put together from the sheets' stored texts; it must be
// exactly what the JSON writer makes of the whole note.
TEST_F(NoteFile, DocumentTextIsTheWritersFormOfTheWholeNote) {
  TLNNote* note = NewNote();
  Generate(note, 5, 3, 30);
  // Sheet captions stand outside the stored diagram texts, so their escaping needs characters of
  // its own to test it.
  note->RenameSheet(1, "引用 \"a/b\" \\ \t\r\n");
  const std::string text = note->DocumentText();
  // The members are added in file order; another order would give another text.
  TKRTJsonValue whole = TKRTJsonValue::NewObject();
  whole.Add("selectIndex", note->TabBar()->SelectIndex())
      .Add("drawStartIndex", note->TabBar()->DrawStartIndex())
      .Add("sheets", note->SheetsToJSON());
  EXPECT_EQ(text, WriteJson(whole));
}

// Rectangles in the order of the control chain, so two lists are equal just when each box stands
// at the same place in the same order.
std::vector<QRect> Positions(const TKRTBoxFlowDiagram& d) {
  std::vector<QRect> out;
  for (auto* c = d.FirstControl(); c; c = c->NextControl()) out.push_back(c->BoundsRect());
  return out;
}

// Opening builds each diagram in one pass; the boxes must stand where adding
// them one by one in file order puts them, in both kinds of diagram.
TEST_F(NoteFile, GeneratedSheetsOpenWithTheBoxByBoxPositions) {
  TLNNote* note = NewNote();
  Generate(note, 3, 4, 80);
  note->SetFileName(Path("positions.lumo"));
  note->SaveToFile();
  TLNNote* again = NewNote();
  again->LoadFromFile(note->FileName());
  TKRTBoxFlowDiagram& d = *again->Diagram()->Diagram();
  for (int s = 0; s < again->SheetCount(); ++s) {
    // The last sheet is selected after Generate, so index 0 is already a real switch, and each
    // step loads its sheet through the one-pass way.
    again->TabBar()->SetSelectIndex(s);
    // Taken before Clear, because the same diagram is then emptied and rebuilt for the comparison.
    const std::vector<QRect> loaded = Positions(d);
    const TKRTJsonValue diagram = ReadJson(again->Sheets(s)->DiagramText());
    d.Clear();
    // The slow way: each root is added on its own and filled from its JSON.
    for (const TKRTJsonValue& root : diagram.Get("rootShapes").AsArray()) d.LoadNode(d.AddRoot(), root);
    EXPECT_EQ(Positions(d), loaded) << "sheet " << s << " pad " << d.DiagramType();
    // Also shows that Clear kept the diagram kind, which is part of the text and is not set again
    // here.
    EXPECT_EQ(d.JSONText(), again->Sheets(s)->DiagramText());
  }
}

TEST_F(NoteFile, FileNamesWithJapaneseCharactersAndBlanks) {
  ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("ノート 置き場")));
  const std::string path = Path("ノート 置き場/計画 最終版.lumo");
  WriteFileText(path, kExampleNote);
  TLNNote* note = NewNote();
  note->LoadFromFile(path);
  EXPECT_EQ(note->GetCaption(), "計画 最終版");
  note->Diagram()->AddChild(note->Diagram()->SelectedNode());
  note->SaveToFile();
  TLNNote* again = NewNote();
  again->LoadFromFile(path);
  // The trailing comma is the new box: its caption is empty, but Captions puts a comma before each
  // box once some text stands there.
  EXPECT_EQ(Captions(again), "初期化\r\n読込み,");
}

// A walk that recurses once per level needs 10,000 nested calls here, so reading, layout, counting
// and writing are all tried against the stack limit.
TEST_F(NoteFile, TenThousandLevelsDeepOpenAndSave) {
  TKRTFont font;
  font.Name = "ＭＳ ゴシック";
  font.Size = 9;
  font.CharSet = SHIFTJIS_CHARSET;
  // Left open after the bracket of "shapes", so that repeating it nests each box in the one
  // before. The innermost bracket meets its closing one as [], the writer's form of an empty list.
  const std::string box = R"({ "caption" : "段", "font" : )" + WriteJson(FontToJSON(font)) +
                          R"(, "shapes" : [)";
  std::string text =
      R"({ "selectIndex" : 0, "drawStartIndex" : 0, "sheets" : [{ "caption" : "深い", "diagram" : { "diagramType" : "pad", "rootShapes" : [)";
  for (int i = 0; i < 10000; ++i) text += box;
  for (int i = 0; i < 10000; ++i) text += "] }";
  // Closes rootShapes, the diagram, the sheet, the sheets and the document, in that order.
  text += "] } }] }";
  const std::string path = Write("deep.lumo", text);
  TLNNote* note = NewNote();
  note->LoadFromFile(path);
  EXPECT_EQ(note->Diagram()->Diagram()->ShapeCount(), 10000);
  note->SaveToFile();
  EXPECT_EQ(ReadFileText(path), text);
}

}  // namespace
