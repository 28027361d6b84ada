#include "LVNoteText.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "KRTFontJson.h"
#include "LMNoteDocument.h"
#include "LVBoxTree.h"

const char* const kLVTextHeader = "lumora note text 1";

namespace {

const std::string_view kCaptionBreak = "\r\n";

// The length of the UTF-8 sequence at AText[AAt], or 0 when it is none.
std::size_t Utf8Length(std::string_view AText, std::size_t AAt) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(AText[i]); };
  const unsigned char lead = byte(AAt);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else return 0;
  if (AAt + length > AText.size()) return 0;
  if (byte(AAt + 1) < low || byte(AAt + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(AAt + i) < 0x80 || byte(AAt + i) > 0xBF) return 0;
  return length;
}

void AppendHexByte(std::string& AOut, unsigned char AByte) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02X", AByte);
  AOut += hex;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

[[noreturn]] void Fail(std::size_t ALine, const std::string& AWhat) {
  throw EKRTJsonError("テキストの " + std::to_string(ALine) + " 行目: " + AWhat);
}

std::string UnescapeLine(std::string_view AText, std::size_t ALine) {
  std::string out;
  for (std::size_t i = 0; i < AText.size(); ++i) {
    if (AText[i] != '\\') {
      out += AText[i];
      continue;
    }
    if (++i == AText.size()) Fail(ALine, "行末の \\ のあとに文字がありません");
    switch (AText[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      case '&': break;
      case 'x': {
        const int high = i + 2 < AText.size() ? HexDigit(AText[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(AText[i + 2]) : -1;
        if (low < 0) Fail(ALine, "\\x のあとには 16 進数 2 桁が要ります");
        out += char(high * 16 + low);
        i += 2;
        break;
      }
      default: Fail(ALine, std::string("知らないエスケープ \\") + AText[i] + " です");
    }
  }
  return out;
}

// JSON on a line of the text: the writer's form, with the bytes that a line
// cannot show (control bytes, bytes that are no UTF-8) as \xNN. The writer
// puts a backslash only before the other character of an escape ("\\" for
// a backslash itself), never before "x", so \x is free for this.
std::string JsonLine(const std::string& AJson) {
  std::string out;
  for (std::size_t i = 0; i < AJson.size();) {
    const unsigned char c = static_cast<unsigned char>(AJson[i]);
    if (c == '\\' && i + 1 < AJson.size()) {
      out.append(AJson, i, 2);
      i += 2;
    } else if (c >= 0x80 && Utf8Length(AJson, i)) {
      const std::size_t n = Utf8Length(AJson, i);
      out.append(AJson, i, n);
      i += n;
    } else if (c >= 0x80 || c < 0x20 || c == 0x7F) {
      AppendHexByte(out, c);
      ++i;
    } else {
      out += char(c);
      ++i;
    }
  }
  return out;
}

std::string FromJsonLine(std::string_view ALine, std::size_t ANumber) {
  std::string out;
  for (std::size_t i = 0; i < ALine.size(); ++i) {
    if (ALine[i] == '\\' && i + 1 < ALine.size() && ALine[i + 1] == 'x') {
      out += UnescapeLine(ALine.substr(i, 4), ANumber);
      i += 3;
    } else {
      if (ALine[i] == '\\' && i + 1 < ALine.size()) out += ALine[i++];
      out += ALine[i];
    }
  }
  return out;
}

// "{ name : value, ... }" of the members that the text has no mark for.
std::string ExtraMembers(const TKRTJsonValue& AObject, bool (*AKnown)(std::string_view)) {
  std::string text;
  for (const TKRTJsonMember& m : AObject.AsObject()) {
    if (AKnown(m.Name)) continue;
    text += text.empty() ? "{ \"" : ", \"";
    AppendJsonEscaped(text, m.Name);
    text += "\" : " + WriteJson(m.Value);
  }
  return text.empty() ? text : JsonLine(text + " }");
}

bool IsKnownNoteMember(std::string_view AName) {
  return AName == "selectIndex" || AName == "drawStartIndex" || AName == "sheets";
}
bool IsKnownSheetMember(std::string_view AName) { return AName == "caption" || AName == "diagram"; }
bool IsKnownDiagramMember(std::string_view AName) { return AName == "diagramType" || AName == "rootShapes"; }

class TWriter {
 public:
  std::string Text;

  void Line(int ADepth, std::string_view ASigil, std::string_view AText) {
    Text.append(std::size_t(ADepth), '\t');
    Text += ASigil;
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
      const std::size_t end = caption.find(kCaptionBreak, start);
      const std::string_view line = std::string_view(caption).substr(start, end - start);
      if (first) Line(ADepth, "-", LVEscapeLine(line));
      else Line(ADepth, " ", line.empty() ? "\\&" : LVEscapeLine(line));
      if (end == std::string::npos) break;
      start = end + kCaptionBreak.size();
    }
    static const TKRTJsonValue bold = LVDefaultBoxFont(true), plain = LVDefaultBoxFont(false);
    const TKRTJsonValue* font = ANode.Find("font");
    if (!font) Line(ADepth, "@", "nofont");
    else if (*font == bold) Line(ADepth, "@", "bold");
    else if (*font != plain) Line(ADepth, "@", "font " + JsonLine(WriteJson(*font)));
    Extra(ADepth, "extra", ANode, LVIsKnownNodeMember);
  }
};

// A note being built from the text, line by line.
class TReader {
 public:
  TKRTJsonValue Note = TKRTJsonValue::NewObject();

  TReader() { Note.Add("selectIndex", 0); }

  void Read(std::string_view AText) {
    std::size_t start = 0;
    for (std::size_t number = 1; start < AText.size(); ++number) {
      std::size_t end = AText.find('\n', start);
      if (end == std::string_view::npos) end = AText.size();
      std::string_view line = AText.substr(start, end - start);
      start = end + 1;
      // A checkout may have turned the line ends into CR LF; a CR of the text is always escaped.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      FLine = number;
      if (number == 1) {
        if (line != kLVTextHeader)
          Fail(number, std::string("ノートのテキストではありません (1 行目は \"") + kLVTextHeader + "\" です)");
        continue;
      }
      if (!line.empty()) ReadLine(line);
    }
    if (FLine == 0) Fail(1, "テキストが空です");
    Note.Add("sheets", std::move(FSheets));
    // Stays where the members go: after the known ones, as the writer puts them.
    for (TKRTJsonMember& m : FNoteExtra) Note.Add(std::move(m.Name), std::move(m.Value));
    try {
      ValidateNoteDocument(Note);
    } catch (const EKRTJsonError& e) {
      throw EKRTJsonError(std::string("テキストが表すノートは読めません: ") + e.what());
    }
  }

 private:
  std::size_t FLine = 0;
  TKRTJsonValue FSheets = TKRTJsonValue::NewArray();
  TKRTJsonValue::TObject FNoteExtra;
  // The boxes open at each depth of the current sheet, the innermost last.
  std::vector<TKRTJsonValue*> FOpen;

  TKRTJsonValue* CurrentSheet() {
    auto& sheets = FSheets.AsArray();
    return sheets.empty() ? nullptr : &sheets.back();
  }
  TKRTJsonValue& Diagram() { return *CurrentSheet()->Find("diagram"); }

  void ReadLine(std::string_view ALine) {
    int depth = 0;
    while (std::size_t(depth) < ALine.size() && ALine[depth] == '\t') ++depth;
    std::string_view rest = ALine.substr(depth);
    const char sigil = rest.empty() ? '\0' : rest[0];
    if (!CurrentSheet() && depth == 0 && sigil != '=' && sigil != '@') return Setting(rest);
    if (rest.size() > 1 && rest[1] != ' ') Fail(FLine, "行の最初の記号のあとには空白が一つ要ります");
    const std::string_view value = rest.size() > 1 ? rest.substr(2) : std::string_view();
    switch (sigil) {
      case '-': return StartBox(depth, value);
      case ' ': return ContinueCaption(depth, value);
      case '@': return Mark(depth, value);
      case '=': return StartSheet(depth, value);
      default: break;
    }
    Fail(FLine, "行は \"- \" (図形)、\"  \" (前の行の続き)、\"@ \" (しるし)、\"= \" (シート) のどれかで始まります");
  }

  void Setting(std::string_view ALine) {
    const std::size_t blank = ALine.find(' ');
    const std::string_view name = ALine.substr(0, blank);
    if (blank == std::string_view::npos || (name != "selectIndex" && name != "drawStartIndex"))
      Fail(FLine, "シートの前には selectIndex と drawStartIndex だけが書けます");
    TKRTJsonValue value = ReadValue(ALine.substr(blank + 1));
    if (value.Type() != TKRTJsonType::Integer) Fail(FLine, std::string(name) + " は整数です");
    if (name == "selectIndex") *Note.Find("selectIndex") = std::move(value);
    else if (!Note.Find("drawStartIndex")) Note.Add("drawStartIndex", std::move(value));
    else Fail(FLine, "drawStartIndex が二度あります");
  }

  TKRTJsonValue ReadValue(std::string_view AText) {
    try {
      return ReadJson(AText);
    } catch (const EKRTJsonError& e) {
      Fail(FLine, e.what());
    }
  }

  void StartSheet(int ADepth, std::string_view AName) {
    if (ADepth != 0) Fail(FLine, "シートの行 \"= \" は字下げしません");
    TKRTJsonValue diagram = TKRTJsonValue::NewObject();
    diagram.Add("rootShapes", TKRTJsonValue::NewArray());
    TKRTJsonValue sheet = TKRTJsonValue::NewObject();
    sheet.Add("caption", UnescapeLine(AName, FLine)).Add("diagram", std::move(diagram));
    FSheets.Append(std::move(sheet));
    FOpen.clear();
  }

  void StartBox(int ADepth, std::string_view ACaption) {
    if (!CurrentSheet()) Fail(FLine, "図形の前にシートの行 \"= 名前\" が要ります");
    if (std::size_t(ADepth) > FOpen.size())
      Fail(FLine, "字下げが前の図形より二段以上深くなっています");
    FOpen.resize(std::size_t(ADepth));
    TKRTJsonValue& siblings =
        FOpen.empty() ? *Diagram().Find("rootShapes") : *FOpen.back()->Find("shapes");
    TKRTJsonValue node = TKRTJsonValue::NewObject();
    node.Add("caption", UnescapeLine(ACaption, FLine));
    node.Add("font", LVDefaultBoxFont(false));
    node.Add("shapes", TKRTJsonValue::NewArray());
    FOpen.push_back(&siblings.Append(std::move(node)).AsArray().back());
  }

  // The box that a continuation or a mark at this depth belongs to.
  TKRTJsonValue& OpenBox(int ADepth) {
    if (std::size_t(ADepth) + 1 != FOpen.size())
      Fail(FLine, "続きの行としるしの行は、その図形と同じ字下げで、その子より前に書きます");
    return *FOpen.back();
  }

  void ContinueCaption(int ADepth, std::string_view ALine) {
    TKRTJsonValue& caption = *OpenBox(ADepth).Find("caption");
    caption = caption.AsString() + std::string(kCaptionBreak) + UnescapeLine(ALine, FLine);
  }

  void Mark(int ADepth, std::string_view AMark) {
    const std::size_t blank = AMark.find(' ');
    const std::string_view name = AMark.substr(0, blank);
    const std::string_view value = blank == std::string_view::npos ? std::string_view() : AMark.substr(blank + 1);
    if (FOpen.empty()) return ContainerMark(ADepth, name, value);
    TKRTJsonValue& node = OpenBox(ADepth);
    if (name == "bold" && value.empty()) *node.Find("font") = LVDefaultBoxFont(true);
    else if (name == "font") *node.Find("font") = ObjectValue(value);
    else if (name == "nofont" && value.empty()) {
      auto& members = node.AsObject();
      const auto font = std::find_if(members.begin(), members.end(),
                                     [](const TKRTJsonMember& m) { return m.Name == "font"; });
      if (font == members.end()) Fail(FLine, "nofont が二度あります");
      members.erase(font);
    } else if (name == "extra") AddMembers(node, value, LVIsKnownNodeMember);
    else Fail(FLine, "図形のしるしは bold、font、nofont、extra のどれかです");
  }

  // Marks of the sheet (before its first box) or of the note (before the first sheet).
  void ContainerMark(int ADepth, std::string_view AName, std::string_view AValue) {
    if (ADepth != 0 || !FOpen.empty()) Fail(FLine, "シートのしるしは、シートの行のすぐあとに字下げせずに書きます");
    TKRTJsonValue* sheet = CurrentSheet();
    if (!sheet) {
      if (AName != "extra") Fail(FLine, "ノートのしるしは extra だけです");
      TKRTJsonValue extra = ObjectValue(AValue);
      for (TKRTJsonMember& m : extra.AsObject()) {
        if (IsKnownNoteMember(m.Name)) Fail(FLine, "extra には \"" + m.Name + "\" を書けません");
        FNoteExtra.push_back(std::move(m));
      }
      return;
    }
    if (AName == "kind") {
      if (Diagram().Find("diagramType")) Fail(FLine, "kind が二度あります");
      auto& members = Diagram().AsObject();
      members.insert(members.begin(), TKRTJsonMember{"diagramType", UnescapeLine(AValue, FLine)});
    } else if (AName == "extra") AddMembers(*sheet, AValue, IsKnownSheetMember);
    else if (AName == "diagram") AddMembers(Diagram(), AValue, IsKnownDiagramMember);
    else Fail(FLine, "シートのしるしは kind、extra、diagram のどれかです");
  }

  TKRTJsonValue ObjectValue(std::string_view AText) {
    TKRTJsonValue value = ReadValue(FromJsonLine(AText, FLine));
    if (value.Type() != TKRTJsonType::Object) Fail(FLine, "しるしの値は JSON のオブジェクトです");
    return value;
  }

  void AddMembers(TKRTJsonValue& AObject, std::string_view AText, bool (*AKnown)(std::string_view)) {
    TKRTJsonValue extra = ObjectValue(AText);
    for (TKRTJsonMember& m : extra.AsObject()) {
      if (AKnown(m.Name) || AObject.Find(m.Name))
        Fail(FLine, "extra には \"" + m.Name + "\" を書けません");
      AObject.Add(std::move(m.Name), std::move(m.Value));
    }
  }
};

}  // namespace

TKRTJsonValue LVDefaultBoxFont(bool ABold) {
  TKRTFont font;
  font.Name = "ＭＳ ゴシック";
  font.Size = 9;
  font.CharSet = 128;
  font.Bold = ABold;
  return FontToJSON(font);
}

std::string LVEscapeLine(std::string_view ABytes) {
  std::string out;
  out.reserve(ABytes.size());
  for (std::size_t i = 0; i < ABytes.size();) {
    const unsigned char c = static_cast<unsigned char>(ABytes[i]);
    if (c >= 0x80) {
      if (const std::size_t n = Utf8Length(ABytes, i)) {
        out.append(ABytes.substr(i, n));
        i += n;
      } else AppendHexByte(out, ABytes[i++]);
      continue;
    }
    ++i;
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default:
        if (c < 0x20 || c == 0x7F) AppendHexByte(out, c);
        // A space at the end would be lost to editors that trim lines.
        else if (c == ' ' && i == ABytes.size()) out += "\\x20";
        else out += char(c);
    }
  }
  return out;
}

std::string LVShownCaption(std::string_view ACaption) {
  std::string out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = ACaption.find(kCaptionBreak, start);
    out += LVEscapeLine(ACaption.substr(start, end - start));
    if (end == std::string_view::npos) return out;
    out += "\\n";
    start = end + kCaptionBreak.size();
  }
}

std::string LVNoteToText(const TKRTJsonValue& ANote) {
  TWriter w;
  w.Text = std::string(kLVTextHeader) + "\n";
  w.Text += "selectIndex " + WriteJson(ANote.Get("selectIndex")) + "\n";
  if (const TKRTJsonValue* start = ANote.Find("drawStartIndex"))
    w.Text += "drawStartIndex " + WriteJson(*start) + "\n";
  w.Extra(0, "extra", ANote, IsKnownNoteMember);
  for (const TKRTJsonValue& sheet : ANote.Get("sheets").AsArray()) {
    w.Line(0, "=", LVEscapeLine(sheet.Get("caption").AsString()));
    const TKRTJsonValue& diagram = sheet.Get("diagram");
    if (const TKRTJsonValue* kind = diagram.Find("diagramType"))
      w.Line(0, "@", "kind " + LVEscapeLine(kind->AsString()));
    w.Extra(0, "extra", sheet, IsKnownSheetMember);
    w.Extra(0, "diagram", diagram, IsKnownDiagramMember);
    // Depth first with an explicit stack: no depth of tree exhausts the call stack.
    std::vector<std::pair<const TKRTJsonValue*, int>> stack;
    const auto& roots = diagram.Get("rootShapes").AsArray();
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

TKRTJsonValue LVNoteFromText(std::string_view AText) {
  TReader reader;
  reader.Read(AText);
  return std::move(reader.Note);
}
