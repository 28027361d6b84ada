/*
 * Stores charts as the JSON text of a note and reads them back. Writing goes sheet by sheet: the
 * tree of boxes first, then a padMode member with the language, the text format, the indent, the
 * sheet's role and the hashed captions. Reading takes the same members in turn and fills the
 * chart's shared information from the first sheet that has a role. The caption keys link both
 * ways, so the hash and its text form must stay as they are for stored notes to keep their
 * meaning.
 */
#include "LCNoteText.h"

#include <algorithm>
#include <cstdio>

#include "KRTJson.h"
#include "KRTScreenTransition.h"
#include "LMNote.h"

namespace {

// The keys of every caption of a sheet as one member: "captions", sixteen
// hexadecimal digits a key, separated by blanks, sorted, each once.
std::string CaptionKeysText(const TLCBox& ARoot) {
  std::vector<std::uint64_t> keys;
  std::vector<const TLCBox*> stack{&ARoot};
  while (!stack.empty()) {
    const TLCBox* b = stack.back();
    stack.pop_back();
    keys.push_back(LCCaptionKey(b->Caption));
    for (const TLCBox& c : b->Children) stack.push_back(&c);
  }
  // Sorting makes the text depend only on the set of captions, not on the order of the walk, and
  // unique needs equal keys side by side.
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  std::string text;
  // Sixteen digits and the closing zero. Padding keeps the width fixed: a key of 0x1f is written
  // as "000000000000001f".
  char digits[17];
  for (const std::uint64_t k : keys) {
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(k));
    if (!text.empty()) text += ' ';
    text += digits;
  }
  return text;
}

// Reverses CaptionKeysText. For two keys the text has 33 characters: the first ends at the blank
// at 16, the second runs from 17 to 33, and the next start, 34, ends the loop. An empty text gives
// an empty set.
std::unordered_set<std::uint64_t> CaptionKeysOfText(const std::string& AText) {
  std::unordered_set<std::uint64_t> keys;
  for (std::size_t at = 0; at < AText.size();) {
    const std::size_t end = std::min(AText.find(' ', at), AText.size());
    // stoull throws invalid_argument where no digits stand, as between two blanks, and
    // out_of_range for a value beyond 64 bits. Both derive from logic_error, which ReadPadMode
    // catches.
    keys.insert(std::stoull(AText.substr(at, end - at), nullptr, 16));
    at = end + 1;
  }
  return keys;
}

void AddString(TKRTJsonOut& AOut, std::string_view AText) {
  AOut.Add("\"");
  AOut.AddEscaped(AText);
  AOut.Add("\"");
}

// Each box as the diagram writes it, in a note's font: a sheet shown in the
// editor and stored again is the same text.
void AddBox(TKRTJsonOut& AOut, const TLCBox& ABox) {
  static const std::string font = TKRTScreenTransition::FontText(LNBoxFont());
  // Depth first with an explicit stack: statements nest as deep as the code does.
  struct TFrame {
    const TLCBox* Box;
    std::size_t Next;
  };
  std::vector<TFrame> stack{{&ABox, 0}};
  // Every box on the stack has been opened but not yet closed, which is why the root is opened
  // before the loop and a child just before it is pushed.
  TKRTScreenTransition::WriteBoxOpen(AOut, ABox.Caption, font);
  while (!stack.empty()) {
    // This reference points into the stack, so it must not be used after the push_back below,
    // which may move the frames. The child is safe to use there, as it lives in the tree.
    TFrame& f = stack.back();
    if (f.Next == f.Box->Children.size()) {
      AOut.Add(TKRTScreenTransition::kBoxClose);
      stack.pop_back();
      continue;
    }
    const TLCBox& child = f.Box->Children[f.Next];
    // Next advances here, before the push, so the parent goes on with its next child once this one
    // is closed. The first child gets no separator.
    if (f.Next++ > 0) AOut.Add(TKRTScreenTransition::kSeparator);
    TKRTScreenTransition::WriteBoxOpen(AOut, child.Caption, font);
    stack.push_back({&child, 0});
  }
}

const char* RoleName(TLCSheetRole ARole) { return ARole == TLCSheetRole::File ? "file" : "function"; }

// Everything but the role and the captions belongs to the chart and is repeated in each sheet, so
// any one imported sheet carries it whole.
void AddPadMode(TKRTJsonOut& AOut, const TLCCodeInfo& AInfo, const TLCSheet& ASheet) {
  AOut.Add("{ \"language\" : ");
  AddString(AOut, LCLanguageName(AInfo.Language));
  AOut.Add(", \"encoding\" : ");
  AddString(AOut, AInfo.Format.Encoding);
  AOut.Add(AInfo.Format.ByteOrderMark ? ", \"byteOrderMark\" : True" : ", \"byteOrderMark\" : False");
  AOut.Add(", \"lineBreak\" : ");
  AddString(AOut, AInfo.Format.LineBreak);
  AOut.Add(AInfo.Format.FinalLineBreak ? ", \"finalLineBreak\" : True" : ", \"finalLineBreak\" : False");
  AOut.Add(", \"indent\" : ");
  AddString(AOut, AInfo.Indent);
  AOut.Add(", \"sheet\" : ");
  AddString(AOut, RoleName(ASheet.Role));
  AOut.Add(", \"captions\" : ");
  AddString(AOut, CaptionKeysText(ASheet.Root));
  AOut.Add(" }");
}

void ReadPadMode(const TKRTJsonValue& AMember, TLCChart& AChart, TLCSheet& ASheet, bool& AInfoRead) {
  // A member that is absent or of another type leaves its target untouched, so the chart's
  // defaults hold.
  const auto text = [&](const char* name, std::string& into) {
    if (const TKRTJsonValue* v = AMember.Find(name); v && v->Type() == TKRTJsonType::String) into = v->AsString();
  };
  const auto flag = [&](const char* name, bool& into) {
    if (const TKRTJsonValue* v = AMember.Find(name); v && v->Type() == TKRTJsonType::Boolean) into = v->AsBoolean();
  };
  std::string role;
  text("sheet", role);
  ASheet.PadMode = true;
  // PAD mode switched on by hand ("{}") leaves a drawn sheet drawn.
  if (role.empty()) return;
  ASheet.Role = role == "file" ? TLCSheetRole::File : TLCSheetRole::Function;
  if (const TKRTJsonValue* v = AMember.Find("captions"); v && v->Type() == TKRTJsonType::String) {
    try {
      // The set is assigned only once the whole text has been read; a bad key in the middle leaves
      // the field as it was, not half filled.
      ASheet.ImportedCaptions = CaptionKeysOfText(v->AsString());
    } catch (const std::logic_error&) {
      // Keys that do not read tell nothing: every box counts as imported, as before keys were kept.
    }
  }
  // The first sheet with a role decides for the whole chart, and differing values in later sheets
  // are ignored. Sheets with a bare "{}" return earlier and do not use up this turn.
  if (AInfoRead) return;
  AInfoRead = true;
  std::string language;
  text("language", language);
  if (const auto l = LCLanguageOfName(language)) AChart.Info.Language = *l;
  text("encoding", AChart.Info.Format.Encoding);
  // Values from the note are narrowed to ones the program can write: an unknown encoding becomes
  // UTF-8, and any line break other than "\r\n" becomes "\n".
  if (!LCIsKnownEncoding(AChart.Info.Format.Encoding)) AChart.Info.Format.Encoding = "UTF-8";
  flag("byteOrderMark", AChart.Info.Format.ByteOrderMark);
  text("lineBreak", AChart.Info.Format.LineBreak);
  if (AChart.Info.Format.LineBreak != "\r\n") AChart.Info.Format.LineBreak = "\n";
  flag("finalLineBreak", AChart.Info.Format.FinalLineBreak);
  text("indent", AChart.Info.Indent);
}

TLCBox BoxOfJson(const TKRTJsonValue& ANode) {
  TLCBox box;
  // Explicit stack, as the writer: a hand-made deep chart must not overflow.
  struct TFrame {
    const TKRTJsonValue* Node;
    TLCBox* Box;
  };
  std::vector<TFrame> stack{{&ANode, &box}};
  while (!stack.empty()) {
    const TFrame f = stack.back();
    stack.pop_back();
    f.Box->Caption = RequireJson(*f.Node, "caption", TKRTJsonType::String, "").AsString();
    const auto& shapes = RequireJson(*f.Node, "shapes", TKRTJsonType::Array, "").AsArray();
    // The children get their final size before pointers to them are taken. Each box is handled
    // once, so the vector does not grow again and the pointers stay good. The stack visits the
    // last child first, yet each fills its own slot, so the order of the shapes is kept.
    f.Box->Children.resize(shapes.size());
    for (std::size_t i = 0; i < shapes.size(); ++i) stack.push_back({&shapes[i], &f.Box->Children[i]});
  }
  return box;
}

}  // namespace

std::string LCNoteTextOfChart(const TLCChart& AChart) {
  std::string text;
  TKRTJsonOut out{&text};
  out.Add("{ \"selectIndex\" : 0, \"drawStartIndex\" : 0, \"sheets\" : [");
  for (std::size_t i = 0; i < AChart.Sheets.size(); ++i) {
    const TLCSheet& sheet = AChart.Sheets[i];
    if (i > 0) out.Add(", ");
    out.Add("{ \"caption\" : ");
    AddString(out, sheet.Name);
    out.Add(", \"diagram\" : { \"diagramType\" : \"pad\", \"rootShapes\" : [");
    AddBox(out, sheet.Root);
    out.Add("], \"padMode\" : ");
    AddPadMode(out, AChart.Info, sheet);
    out.Add(" } }");
  }
  out.Add("] }");
  return text;
}

TLCChart LCChartOfNoteText(std::string_view ANoteText) {
  const TKRTJsonValue note = ReadJson(ANoteText);
  ExpectJson(note, TKRTJsonType::Object, "");
  TLCChart chart;
  // Carried across all sheets so that ReadPadMode takes the chart's information only once.
  bool infoRead = false;
  for (const TKRTJsonValue& s : RequireJson(note, "sheets", TKRTJsonType::Array, "").AsArray()) {
    TLCSheet sheet;
    sheet.Name = RequireJson(s, "caption", TKRTJsonType::String, "").AsString();
    const TKRTJsonValue& diagram = RequireJson(s, "diagram", TKRTJsonType::Object, "");
    const auto& roots = RequireJson(diagram, "rootShapes", TKRTJsonType::Array, "").AsArray();
    if (const TKRTJsonValue* pad = OptionalJson(diagram, "padMode", TKRTJsonType::Object, ""))
      ReadPadMode(*pad, chart, sheet, infoRead);
    // Several roots of a drawn sheet are read as one chart each, in order.
    if (roots.size() == 1) sheet.Root = BoxOfJson(roots.front());
    else
      for (const TKRTJsonValue& root : roots) sheet.Root.Children.push_back(BoxOfJson(root));
    // Also true for a sheet with no roots at all. In both cases Root is only a holder with no
    // caption read from the note.
    sheet.SeveralRoots = roots.size() != 1;
    chart.Sheets.push_back(std::move(sheet));
  }
  return chart;
}

// Gives a language only if the text is an object with a known name under "language"; the "{}" of a
// sheet switched by hand gives nothing.
std::optional<TLCLanguage> LCLanguageOfPadMode(std::string_view APadModeText) {
  if (APadModeText.empty()) return std::nullopt;
  try {
    const TKRTJsonValue member = ReadJson(APadModeText);
    const TKRTJsonValue* language = member.Type() == TKRTJsonType::Object ? member.Find("language") : nullptr;
    if (!language || language->Type() != TKRTJsonType::String) return std::nullopt;
    return LCLanguageOfName(language->AsString());
  } catch (const EKRTJsonError&) {
    return std::nullopt;  // a member the reader does not know is no import's
  }
}

std::uint64_t LCCaptionKey(std::string_view ACaption) {
  // FNV-1a: stable across builds and machines, as the keys are stored.
  std::uint64_t key = 14695981039346656037ull;
  // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which would
  // give other keys there. The multiplication is meant to wrap at 64 bits.
  for (const char ch : ACaption) key = (key ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
  return key;
}
