// Reading a note's text back into the note object.
#include <algorithm>
#include <vector>

#include "LMNoteDocument.h"
#include "LVBoxTree.h"
#include "LVNoteText.h"

namespace {

// A note being built from the text, line by line.
class TReader {
 public:
  TKRTJsonValue Note = TKRTJsonValue::NewObject();

  // Puts selectIndex first among the members and gives it 0 for a text that does not set it.
  TReader() { Note.Add("selectIndex", 0); }

  void Read(std::string_view AText) {
    std::size_t start = 0;
    for (std::size_t number = 1; start < AText.size(); ++number) {
      std::size_t end = AText.find('\n', start);
      // The last line may lack its line end; start then passes the end of the text and the loop
      // stops.
      if (end == std::string_view::npos) end = AText.size();
      std::string_view line = AText.substr(start, end - start);
      start = end + 1;
      // A checkout may have turned the line ends into CR LF; a CR of the text is always escaped.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      // Set before blank lines are skipped, so that faults name the true line of the text.
      FLine = number;
      if (number == 1) {
        if (line != kLVTextHeader)
          LVTextFault(number, std::string("ノートのテキストではありません (1 行目は \"") + kLVTextHeader + "\" です)");
        continue;
      }
      if (!line.empty()) ReadLine(line);
    }
    // The loop did not run at all, so not even the header was checked.
    if (FLine == 0) LVTextFault(1, "テキストが空です");
    // The sheets are collected apart and added only now, so that they follow drawStartIndex, which
    // is added while reading.
    Note.Add("sheets", std::move(FSheets));
    // Stays where the members go: after the known ones, as the writer puts them.
    for (TKRTJsonMember& m : FNoteExtra) Note.Add(std::move(m.Name), std::move(m.Value));
    try {
      ValidateNoteDocument(Note);
    } catch (const EKRTJsonError& e) {
      // This fault concerns the note as a whole, so it names no line.
      throw EKRTJsonError(std::string("テキストが表すノートは読めません: ") + e.what());
    }
  }

 private:
  std::size_t FLine = 0;
  TKRTJsonValue FSheets = TKRTJsonValue::NewArray();
  TKRTJsonValue::TObject FNoteExtra;
  // The boxes open at each depth of the current sheet, the innermost last.
  std::vector<TKRTJsonValue*> FOpen;

  // Null until the first sheet line, which is how the other methods tell the note's part of the
  // text from a sheet's. Diagram() may be called only when it is not null.
  TKRTJsonValue* CurrentSheet() {
    auto& sheets = FSheets.AsArray();
    return sheets.empty() ? nullptr : &sheets.back();
  }
  TKRTJsonValue& Diagram() { return *CurrentSheet()->Find("diagram"); }

  // Splits a line into depth, sigil and value: a tab followed by "- X" gives depth 1, '-' and "X".
  void ReadLine(std::string_view ALine) {
    int depth = 0;
    while (std::size_t(depth) < ALine.size() && ALine[depth] == '\t') ++depth;
    std::string_view rest = ALine.substr(depth);
    const char sigil = rest.empty() ? '\0' : rest[0];
    // Before the first sheet, unindented lines are settings, which have no sigil; "@" lines still
    // go on to Mark.
    if (!CurrentSheet() && depth == 0 && sigil != '=' && sigil != '@') return Setting(rest);
    // A sigil alone is accepted and has an empty value, as the writer leaves out the blank for an
    // empty caption.
    if (rest.size() > 1 && rest[1] != ' ') LVTextFault(FLine, "行の最初の記号のあとには空白が一つ要ります");
    const std::string_view value = rest.size() > 1 ? rest.substr(2) : std::string_view();
    switch (sigil) {
      case '-': return StartBox(depth, value);
      case ' ': return ContinueCaption(depth, value);
      case '@': return Mark(depth, value);
      case '=': return StartSheet(depth, value);
      default: break;
    }
    LVTextFault(FLine, "行は \"- \" (図形)、\"  \" (前の行の続き)、\"@ \" (しるし)、\"= \" (シート) のどれかで始まります");
  }

  void Setting(std::string_view ALine) {
    const std::size_t blank = ALine.find(' ');
    const std::string_view name = ALine.substr(0, blank);
    if (blank == std::string_view::npos || (name != "selectIndex" && name != "drawStartIndex"))
      LVTextFault(FLine, "シートの前には selectIndex と drawStartIndex だけが書けます");
    TKRTJsonValue value = ReadValue(ALine.substr(blank + 1));
    if (value.Type() != TKRTJsonType::Integer) LVTextFault(FLine, std::string(name) + " は整数です");
    // selectIndex exists since the constructor and is overwritten; drawStartIndex is optional, so
    // it is added when its line appears.
    if (name == "selectIndex") *Note.Find("selectIndex") = std::move(value);
    else if (!Note.Find("drawStartIndex")) Note.Add("drawStartIndex", std::move(value));
    else LVTextFault(FLine, "drawStartIndex が二度あります");
  }

  // Turns a JSON fault into one that names the line of the text. LVTextFault always throws, so the
  // catch needs no return.
  TKRTJsonValue ReadValue(std::string_view AText) {
    try {
      return ReadJson(AText);
    } catch (const EKRTJsonError& e) {
      LVTextFault(FLine, e.what());
    }
  }

  void StartSheet(int ADepth, std::string_view AName) {
    if (ADepth != 0) LVTextFault(FLine, "シートの行 \"= \" は字下げしません");
    TKRTJsonValue diagram = TKRTJsonValue::NewObject();
    diagram.Add("rootShapes", TKRTJsonValue::NewArray());
    TKRTJsonValue sheet = TKRTJsonValue::NewObject();
    sheet.Add("caption", LVUnescapeLine(AName, FLine)).Add("diagram", std::move(diagram));
    FSheets.Append(std::move(sheet));
    // The open boxes belong to the sheet before, and appending to FSheets may have moved the
    // sheets, so the pointers must go.
    FOpen.clear();
  }

  void StartBox(int ADepth, std::string_view ACaption) {
    if (!CurrentSheet()) LVTextFault(FLine, "図形の前にシートの行 \"= 名前\" が要ります");
    // A box may be at most one level deeper than the innermost open one. With A and its child A1
    // open, depth 2 makes a child of A1, depth 1 a sibling of A1, depth 0 a new root, and depth 3
    // is a fault.
    if (std::size_t(ADepth) > FOpen.size())
      LVTextFault(FLine, "字下げが前の図形より二段以上深くなっています");
    // Closes the boxes at this depth and deeper, which leaves just the ancestors of the new box.
    FOpen.resize(std::size_t(ADepth));
    TKRTJsonValue& siblings =
        FOpen.empty() ? *Diagram().Find("rootShapes") : *FOpen.back()->Find("shapes");
    TKRTJsonValue node = TKRTJsonValue::NewObject();
    node.Add("caption", LVUnescapeLine(ACaption, FLine));
    // The font of a box without a mark; a mark on a later line replaces or removes it.
    node.Add("font", LVDefaultBoxFont(false));
    node.Add("shapes", TKRTJsonValue::NewArray());
    // Appending may move the siblings in memory, but FOpen holds no pointer to them any more, only
    // to ancestors, whose arrays are not touched. Keep the resize before the append for this
    // reason.
    FOpen.push_back(&siblings.Append(std::move(node)).AsArray().back());
  }

  // The box that a continuation or a mark at this depth belongs to.
  TKRTJsonValue& OpenBox(int ADepth) {
    // The innermost open box at depth d makes FOpen d + 1 long. Once a child has started, FOpen is
    // longer and lines for the parent are refused.
    if (std::size_t(ADepth) + 1 != FOpen.size())
      LVTextFault(FLine, "続きの行としるしの行は、その図形と同じ字下げで、その子より前に書きます");
    return *FOpen.back();
  }

  void ContinueCaption(int ADepth, std::string_view ALine) {
    TKRTJsonValue& caption = *OpenBox(ADepth).Find("caption");
    // Puts back the break at which the writer split the caption. A "\&" line unescapes to nothing
    // and so gives an empty line.
    caption = caption.AsString() + std::string(kLVCaptionBreak) + LVUnescapeLine(ALine, FLine);
  }

  void Mark(int ADepth, std::string_view AMark) {
    const std::size_t blank = AMark.find(' ');
    const std::string_view name = AMark.substr(0, blank);
    const std::string_view value = blank == std::string_view::npos ? std::string_view() : AMark.substr(blank + 1);
    // No box is open before the first one of a sheet, nor before the first sheet, so the mark
    // belongs to the sheet or the note.
    if (FOpen.empty()) return ContainerMark(ADepth, name, value);
    TKRTJsonValue& node = OpenBox(ADepth);
    // bold and nofont take no value; with one they match no branch and end in the fault below.
    if (name == "bold" && value.empty()) *node.Find("font") = LVDefaultBoxFont(true);
    else if (name == "font") *node.Find("font") = ObjectValue(value);
    else if (name == "nofont" && value.empty()) {
      // Takes the member out altogether, as the writer tells a box without a font by its absence.
      auto& members = node.AsObject();
      const auto font = std::find_if(members.begin(), members.end(),
                                     [](const TKRTJsonMember& m) { return m.Name == "font"; });
      if (font == members.end()) LVTextFault(FLine, "nofont が二度あります");
      members.erase(font);
    } else if (name == "extra") AddMembers(node, value, LVIsKnownNodeMember);
    else LVTextFault(FLine, "図形のしるしは bold、font、nofont、extra のどれかです");
  }

  // Marks of the sheet (before its first box) or of the note (before the first sheet).
  void ContainerMark(int ADepth, std::string_view AName, std::string_view AValue) {
    if (ADepth != 0 || !FOpen.empty()) LVTextFault(FLine, "シートのしるしは、シートの行のすぐあとに字下げせずに書きます");
    TKRTJsonValue* sheet = CurrentSheet();
    if (!sheet) {
      if (AName != "extra") LVTextFault(FLine, "ノートのしるしは extra だけです");
      TKRTJsonValue extra = ObjectValue(AValue);
      for (TKRTJsonMember& m : extra.AsObject()) {
        if (LVIsKnownNoteMember(m.Name)) LVTextFault(FLine, "extra には \"" + m.Name + "\" を書けません");
        // Held back until Read has added the sheets, as these members go after them.
        FNoteExtra.push_back(std::move(m));
      }
      return;
    }
    if (AName == "kind") {
      if (Diagram().Find("diagramType")) LVTextFault(FLine, "kind が二度あります");
      auto& members = Diagram().AsObject();
      // StartSheet has already added rootShapes, so the kind is inserted in front of it.
      members.insert(members.begin(), TKRTJsonMember{"diagramType", LVUnescapeLine(AValue, FLine)});
    } else if (AName == "extra") AddMembers(*sheet, AValue, LVIsKnownSheetMember);
    else if (AName == "diagram") AddMembers(Diagram(), AValue, LVIsKnownDiagramMember);
    else LVTextFault(FLine, "シートのしるしは kind、extra、diagram のどれかです");
  }

  TKRTJsonValue ObjectValue(std::string_view AText) {
    // The \xNN escapes are undone first, because JSON does not know them and the parser would meet
    // them as faults.
    TKRTJsonValue value = ReadValue(LVFromJsonLine(AText, FLine));
    if (value.Type() != TKRTJsonType::Object) LVTextFault(FLine, "しるしの値は JSON のオブジェクトです");
    return value;
  }

  void AddMembers(TKRTJsonValue& AObject, std::string_view AText, bool (*AKnown)(std::string_view)) {
    TKRTJsonValue extra = ObjectValue(AText);
    for (TKRTJsonMember& m : extra.AsObject()) {
      // Known names have their own notation, and a name already present, such as one from an
      // earlier extra line, would stand twice in the object.
      if (AKnown(m.Name) || AObject.Find(m.Name))
        LVTextFault(FLine, "extra には \"" + m.Name + "\" を書けません");
      AObject.Add(std::move(m.Name), std::move(m.Value));
    }
  }
};

}  // namespace

TKRTJsonValue LVNoteFromText(std::string_view AText) {
  TReader reader;
  reader.Read(AText);
  // Note is a member of the local reader, so a plain return would not move it.
  return std::move(reader.Note);
}
