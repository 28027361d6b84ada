/*
 * Walks each sheet's box tree recursively and appends indented lines to a string the caller owns.
 * Unit settles all names through LCFunctionNames first, so that Function and the calls in main use
 * the same ones. Function hands the boxes to Box, which picks Nested, Selection or a bare
 * placeholder; the first two call Box again one level deeper. Captions enter the code only through
 * Comment, which cleans them line by line, and all lines go out through Line. The template is only
 * read, so the shared state is just the growing output string.
 */
#include "LCSkeleton.h"

#include <algorithm>

#include "KRTCaptionMarkup.h"
#include "KRTText.h"
#include "LCExport.h"

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Matches CR, LF, U+0085, U+2028 and U+2029, the last three as UTF-8 bytes. CR and LF count one by
// one, so "a\r\nb" gives "a", "" and "b"; Comment drops the empty one.
bool IsLineBreak(std::string_view ASequence) {
  return ASequence == "\r" || ASequence == "\n" || ASequence == "\xC2\x85" || ASequence == "\xE2\x80\xA8" ||
         ASequence == "\xE2\x80\xA9";
}

// The text's lines, split at every character some language ends a line at,
// with other control characters as blanks and broken UTF-8 as U+FFFD: no
// compiler or interpreter sees anything in them but comment text.
std::vector<std::string> CommentLines(std::string_view AText) {
  std::vector<std::string> lines(1);
  for (std::size_t at = 0; at < AText.size();) {
    const std::size_t n = KRTUtf8Length(AText, at);
    // A length of 0 marks a broken sequence. Taking at least one byte then keeps the loop moving,
    // and each broken byte gets a replacement character of its own.
    const std::string_view sequence = AText.substr(at, std::max<std::size_t>(n, 1));
    at += sequence.size();
    if (n == 0) lines.back() += kReplacement;
    else if (IsLineBreak(sequence)) lines.emplace_back();
    else if (n == 1 && (static_cast<unsigned char>(sequence[0]) < 0x20 || sequence[0] == 0x7F) && sequence[0] != '\t')
      lines.back() += ' ';
    else lines.back() += sequence;
  }
  return lines;
}

// For a chart not in PAD mode two children are enough, even if the caption has no "case";
// Selection copes with branches that have no text.
bool IsSelection(const TLCBox& ABox, bool APadMode) {
  return ABox.Children.size() > 1 && !IsLoopCaption(ABox.Caption) &&
         (!APadMode || FirstCaseLine(ABox.Caption) != std::string::npos);
}

// Compares the bytes directly, so the result depends on no locale and the bytes of a multi-byte
// UTF-8 character are no word characters.
bool IsAsciiWordCharacter(char ACh) {
  return (ACh >= 'a' && ACh <= 'z') || (ACh >= 'A' && ACh <= 'Z') || (ACh >= '0' && ACh <= '9');
}

}  // namespace

// The template and the output string are held by reference and must outlive the writer; the indent
// is a copy of its own.
TLCSkeletonWriter::TLCSkeletonWriter(const TLCTemplate& ATemplate, std::string AIndent, std::string& AOut)
    : FTemplate(ATemplate), FIndent(std::move(AIndent)), FOut(AOut) {}

void TLCSkeletonWriter::Line(int ALevel, const std::string& AText) {
  for (int i = 0; i < ALevel; ++i) FOut += FIndent;
  FOut += AText;
  FOut += '\n';
}

void TLCSkeletonWriter::Comment(const std::string& AText, int ALevel) {
  // A blank line is skipped, so an empty caption leaves no comment at all.
  for (std::string line : CommentLines(AText)) {
    line = Trim(line);
    if (line.empty()) continue;
    // The pairs run in list order over the same line, so a later pair also sees what an earlier
    // one put in. The marks are added afterwards and are not escaped themselves.
    for (const auto& [from, to] : FTemplate.CommentEscapes) line = LCReplaceAll(line, from, to);
    Line(ALevel, FTemplate.CommentOpen + line + FTemplate.CommentClose);
  }
}

void TLCSkeletonWriter::Placeholder(int ALevel) { Line(ALevel, FTemplate.Placeholder); }

void TLCSkeletonWriter::Box(const TLCBox& ABox, int ALevel, bool APadMode) {
  // Nested and Selection come back here for each child with the level raised, so this one check
  // covers the whole recursion.
  LCCheckNesting(ALevel);
  if (IsLoopCaption(ABox.Caption)) {
    const std::string condition = Trim(ABox.Caption);
    // Trimming first puts the bar at index 0; otherwise substr(1) could drop a leading blank and
    // leave the bar.
    Comment(condition.substr(1), ALevel);  // without the loop bar
    return Nested(FTemplate.SkeletonLoop, ABox.Children, ALevel, APadMode);
  }
  if (IsSelection(ABox, APadMode)) return Selection(ABox, ALevel, APadMode);
  // What is left is a leaf, or a box whose children run in order: a single child, or several in
  // PAD mode without a case line.
  Comment(ABox.Caption, ALevel);
  if (ABox.Children.empty()) return Placeholder(ALevel);
  Nested(FTemplate.SkeletonBlock, ABox.Children, ALevel, APadMode);
}

void TLCSkeletonWriter::Nested(const std::string& AHead, const std::vector<TLCBox>& ABoxes, int ALevel, bool APadMode) {
  Line(ALevel, AHead);
  for (const TLCBox& b : ABoxes) Box(b, ALevel + 1, APadMode);
  // A body needs at least one statement in languages such as Python. Only a loop without children
  // gets here empty, as Box handles other leaves itself.
  if (ABoxes.empty()) Placeholder(ALevel + 1);
  if (!FTemplate.Close.empty()) Line(ALevel, FTemplate.Close);
}

void TLCSkeletonWriter::Selection(const TLCBox& ABox, int ALevel, bool APadMode) {
  // The condition is what stands before the first "case", as the chart shows it.
  const std::string& caption = ABox.Caption;
  // Without a "case" the position is npos and the whole caption becomes the comment above the
  // chain. That happens only outside PAD mode, as IsSelection asks for a case line there.
  const std::size_t firstCase = APadMode ? FirstCaseLine(caption) : caption.find("case");
  const std::vector<std::string> values = APadMode ? CaseLineTexts(caption) : BranchTexts(caption);
  Comment(caption.substr(0, firstCase), ALevel);
  const std::size_t n = ABox.Children.size();
  const std::string never = FTemplate.SkeletonCondition;
  // IsSelection guarantees at least two children, so the first is never also the last: two give If
  // and Else, three give If, ElseIf and Else. The last branch needs no condition.
  for (std::size_t i = 0; i < n; ++i) {
    if (i == 0) Line(ALevel, LCFill(FTemplate.If, "cond", never));
    else if (i + 1 == n) Line(ALevel, FTemplate.Else);
    else Line(ALevel, LCFill(FTemplate.ElseIf, "cond", never));
    // There may be fewer texts than children; the remaining branches then go without a comment.
    if (i < values.size()) Comment(values[i], ALevel + 1);
    Box(ABox.Children[i], ALevel + 1, APadMode);
  }
  if (!FTemplate.Close.empty()) Line(ALevel, FTemplate.Close);
}

void TLCSkeletonWriter::Function(const TLCSheet& ASheet, const std::string& AName, int ALevel) {
  // Keeps the sheet's own name readable where it had to change, as when "1st step" becomes
  // sheet_1st_step.
  if (AName != ASheet.Name) Comment(ASheet.Name, ALevel);
  // A plain top box heads the chart: its caption tells what the function
  // does and its children are the steps. A loop or selection on top is a
  // step itself; several top boxes are steps in order.
  const TLCBox& root = ASheet.Root;
  const bool heading = !ASheet.SeveralRoots && !IsLoopCaption(root.Caption) && !IsSelection(root, ASheet.PadMode);
  if (heading) Comment(root.Caption, ALevel);
  Line(ALevel, LCFill(FTemplate.Function, "name", AName));
  // With several top boxes the root is only their holder: its children are written as steps and
  // its caption is not.
  if (heading || ASheet.SeveralRoots) {
    for (const TLCBox& b : root.Children) Box(b, ALevel + 1, ASheet.PadMode);
    if (root.Children.empty()) Placeholder(ALevel + 1);
  } else {
    Box(root, ALevel + 1, ASheet.PadMode);
  }
  if (!FTemplate.Close.empty()) Line(ALevel, FTemplate.Close);
}

void TLCSkeletonWriter::Unit(const std::vector<const TLCSheet*>& ASheets, bool AWithMain, std::set<std::string> ATaken) {
  const std::vector<std::string> names = LCFunctionNames(ASheets, FTemplate, std::move(ATaken));
  if (AWithMain)
    for (const std::string& line : FTemplate.UnitHeader) Line(0, line);
  int level = 0;
  // The opening line stands at level 0 and moves the functions in by one; without it they stay at
  // the margin.
  if (!FTemplate.UnitOpen.empty()) Line(level++, FTemplate.UnitOpen);
  for (std::size_t i = 0; i < ASheets.size(); ++i) {
    if (i > 0) FOut += '\n';
    Function(*ASheets[i], names[i], level);
  }
  // With no sheets there is nothing to call, so main is left out.
  if (AWithMain && !ASheets.empty()) {
    FOut += '\n';
    int callLevel = level;
    // Without an opening line for main the calls stand at the level of the functions.
    if (!FTemplate.MainOpen.empty()) Line(callLevel++, FTemplate.MainOpen);
    for (const std::string& name : names) Line(callLevel, LCFill(FTemplate.Call, "name", name));
    if (!FTemplate.MainEnd.empty()) Line(callLevel, FTemplate.MainEnd);
    if (!FTemplate.MainClose.empty()) Line(level, FTemplate.MainClose);
  }
  if (!FTemplate.UnitOpen.empty()) Line(0, FTemplate.UnitClose);
}

std::vector<std::string> LCFunctionNames(const std::vector<const TLCSheet*>& ASheets, const TLCTemplate& ATemplate,
                                         std::set<std::string> ATaken) {
  const std::set<std::string> reserved(ATemplate.Reserved.begin(), ATemplate.Reserved.end());
  std::set<std::string>& taken = ATaken;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < ASheets.size(); ++i) {
    // Runs of anything but ASCII letters and digits become one "_" between words.
    std::string name;
    // A gap is only noted here and written before the next word character, so runs at either end
    // leave nothing: " a - b!" gives "a_b".
    bool gap = false;
    for (const char ch : ASheets[i]->Name) {
      if (!IsAsciiWordCharacter(ch)) {
        gap = true;
        continue;
      }
      if (gap && !name.empty()) name += '_';
      gap = false;
      name += ch;
    }
    // A name without ASCII letters or digits falls back to its position counted from 1, so the
    // third sheet becomes sheet3.
    if (name.empty()) name = "sheet" + std::to_string(i + 1);
    else if (name[0] >= '0' && name[0] <= '9') name = "sheet_" + name;
    if (reserved.count(name)) name += '_';
    const std::string base = name;
    // Each try starts from the base again, so a third "run" becomes run_3 and not run_2_3. The
    // chosen name joins the taken set, which keeps later sheets off it.
    for (int k = 2; taken.count(name); ++k) name = base + "_" + std::to_string(k);
    taken.insert(name);
    names.push_back(name);
  }
  return names;
}
