#pragma once
// A source file as PAD charts: what the import makes, the note holds and the
// export reads. One sheet for the code outside functions (the file sheet)
// and one per function; a box per statement.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "LCEncoding.h"
#include "LCLanguage.h"

struct TLCBox {
  std::string Caption;  // lines separated by "\r\n"
  std::vector<TLCBox> Children;
};

enum class TLCSheetRole { File, Function, Drawn };

struct TLCSheet {
  std::string Name;
  TLCSheetRole Role = TLCSheetRole::Drawn;
  TLCBox Root;
  // A drawn sheet in PAD mode: "case" counts only at the start of a line,
  // and a box with several children and no case line is a sequence.
  bool PadMode = false;
  // A drawn sheet of several top boxes: Root stands for none of them and holds them, in order.
  bool SeveralRoots = false;
  // The captions the import wrote (LCCaptionKey of each), when the note
  // keeps them: a box of an imported sheet with another caption was added
  // by hand and comes back as a comment and a placeholder statement.
  std::optional<std::unordered_set<std::uint64_t>> ImportedCaptions = std::nullopt;
};

// What the round trip needs beyond the boxes, kept with each imported sheet.
struct TLCCodeInfo {
  TLCLanguage Language = TLCLanguage::C;
  TLCTextFormat Format;
  std::string Indent = "    ";  // one level, as the source indents
};

struct TLCWarning {
  int Line;  // counted from 1
  std::string Text;
};

struct TLCChart {
  TLCCodeInfo Info;
  std::vector<TLCSheet> Sheets;
  std::vector<TLCWarning> Warnings;
};

// The caption mark-up the import writes and the export reads.
namespace LCMark {
// A box in a sheet that stands for a function drawn on its own sheet.
inline constexpr std::string_view kSheetReference = "⇒ ";
// The head of a loop box.
inline constexpr std::string_view kLoop = "| ";
// After the loop mark: a loop that tests at its end.
inline constexpr std::string_view kPostTest = "do … ";
// A block of its own (braces without a statement before them).
inline constexpr std::string_view kBareBlock = "{ … }";
// A branch: "case" at the start of a line.
inline constexpr std::string_view kCase = "case";
// The branch texts of a plain if/else, and the last branch of a chain.
inline constexpr std::string_view kTrue = "真";
inline constexpr std::string_view kFalse = "偽";
inline constexpr std::string_view kElse = "else";
inline constexpr std::string_view kDefault = "default";
// After a branch's value: the arrow form of a switch ("case 1 ->").
inline constexpr std::string_view kRule = "->";
}  // namespace LCMark
