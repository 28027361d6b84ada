/*
 * Writes a note as indented text, one pass from the header through the settings and the sheets to
 * their boxes. LVNoteToText drives a TWriter, which appends line after line to one string;
 * escaping is left to the line helpers. The default font and the lists of known members are also
 * used by the reader, so both directions must agree on them.
 */
#include "LVNoteText.h"

#include <vector>

#include "KRTFontJson.h"
#include "LVBoxTree.h"

const char* const kLVTextHeader = "lumora note text 1";

namespace {

// "{ name : value, ... }" of the members that the text has no mark for.
std::string ExtraMembers(const TKRTJsonValue& AObject, bool (*AKnown)(std::string_view)) {
  std::string text;
  for (const TKRTJsonMember& m : AObject.AsObject()) {
    if (AKnown(m.Name)) continue;
    text += text.empty() ? "{ \"" : ", \"";
    AppendJsonEscaped(text, m.Name);
    text += "\" : " + WriteJson(m.Value);
  }
  // Stays empty when there is nothing extra, so that Extra writes no line.
  return text.empty() ? text : LVJsonLine(text + " }");
}

class TWriter {
 public:
  std::string Text;

  void Line(int ADepth, std::string_view ASigil, std::string_view AText) {
    Text.append(std::size_t(ADepth), '\t');
    Text += ASigil;
    // Without text the separating blank is left out too: a box with an empty caption is just "-".
    if (!AText.empty()) Text.append(" ").append(AText);
    Text += '\n';
  }
  void Extra(int ADepth, std::string_view AMark, const TKRTJsonValue& AObject,
             bool (*AKnown)(std::string_view)) {
    const std::string extra = ExtraMembers(AObject, AKnown);
    if (!extra.empty()) Line(ADepth, "@", std::string(AMark) + " " + extra);
  }
  void Box(const TKRTJsonValue& ANode, int ADepth) {
    const std::string& caption = ANode.Get("caption").AsString();
    std::size_t start = 0;
    for (bool first = true;; first = false) {
      const std::size_t end = caption.find(kLVCaptionBreak, start);
      // At the last piece end is npos; the count is then larger than what remains and substr cuts
      // it to the rest.
      const std::string_view line = std::string_view(caption).substr(start, end - start);
      if (first) Line(ADepth, "-", LVEscapeLine(line));
      else Line(ADepth, " ", line.empty() ? "\\&" : LVEscapeLine(line));
      if (end == std::string::npos) break;
      start = end + kLVCaptionBreak.size();
    }
    // The default font gets no mark, because the reader gives it to each new box.
    static const TKRTJsonValue bold = LVDefaultBoxFont(true), plain = LVDefaultBoxFont(false);
    const TKRTJsonValue* font = ANode.Find("font");
    if (!font) Line(ADepth, "@", "nofont");
    else if (*font == bold) Line(ADepth, "@", "bold");
    else if (*font != plain) Line(ADepth, "@", "font " + LVJsonLine(WriteJson(*font)));
    Extra(ADepth, "extra", ANode, LVIsKnownNodeMember);
  }
};

}  // namespace

// A name listed here is left out of "extra" by the writer and refused there by the reader, so it
// needs a notation of its own or it is lost.
bool LVIsKnownNoteMember(std::string_view AName) {
  return AName == "selectIndex" || AName == "drawStartIndex" || AName == "sheets";
}
bool LVIsKnownSheetMember(std::string_view AName) { return AName == "caption" || AName == "diagram"; }
bool LVIsKnownDiagramMember(std::string_view AName) { return AName == "diagramType" || AName == "rootShapes"; }

// Changing these values changes what unmarked and "bold" boxes mean in texts already written.
TKRTJsonValue LVDefaultBoxFont(bool ABold) {
  TKRTFont font;
  font.Name = "ＭＳ ゴシック";
  font.Size = 9;
  font.CharSet = 128;
  font.Bold = ABold;
  return FontToJSON(font);
}

std::string LVNoteToText(const TKRTJsonValue& ANote) {
  TWriter w;
  w.Text = std::string(kLVTextHeader) + "\n";
  w.Text += "selectIndex " + WriteJson(ANote.Get("selectIndex")) + "\n";
  if (const TKRTJsonValue* start = ANote.Find("drawStartIndex"))
    w.Text += "drawStartIndex " + WriteJson(*start) + "\n";
  w.Extra(0, "extra", ANote, LVIsKnownNoteMember);
  for (const TKRTJsonValue& sheet : ANote.Get("sheets").AsArray()) {
    w.Line(0, "=", LVEscapeLine(sheet.Get("caption").AsString()));
    const TKRTJsonValue& diagram = sheet.Get("diagram");
    if (const TKRTJsonValue* kind = diagram.Find("diagramType"))
      w.Line(0, "@", "kind " + LVEscapeLine(kind->AsString()));
    // The sheet's marks must come before its boxes, since after a box the reader takes a mark as
    // that box's.
    w.Extra(0, "extra", sheet, LVIsKnownSheetMember);
    w.Extra(0, "diagram", diagram, LVIsKnownDiagramMember);
    // Depth first with an explicit stack: no depth of tree exhausts the call stack.
    std::vector<std::pair<const TKRTJsonValue*, int>> stack;
    const auto& roots = diagram.Get("rootShapes").AsArray();
    // Pushed in reverse so that the first is popped first: roots A (with child A1) and B come out
    // as A, A1, B.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.emplace_back(&*it, 0);
    while (!stack.empty()) {
      const auto [node, depth] = stack.back();
      stack.pop_back();
      w.Box(*node, depth);
      const auto& children = node->Get("shapes").AsArray();
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.emplace_back(&*it, depth + 1);
    }
  }
  return w.Text;
}
