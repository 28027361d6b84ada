/*
 * Walks a box tree and fails the running test where a box without children holds more than one
 * statement line or the opening of a block. Lines are trimmed and comment lines dropped before the
 * count, and the statement left is handed to the caller.
 */
#include "CodeBoxes.h"

#include <gtest/gtest.h>

namespace {

std::string Trimmed(const std::string& AText) {
  const std::size_t first = AText.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return AText.substr(first, AText.find_last_not_of(" \t") - first + 1);
}

bool IsCommentLine(const std::string& ALine) {
  return ALine.rfind("//", 0) == 0 || ALine.rfind("/*", 0) == 0 || ALine.rfind("#", 0) == 0;
}

// The line without a comment after the statement (the test programs' strings hold no "//" or "#").
std::string WithoutTrailingComment(const std::string& ALine) {
  // npos is the largest size_t, so a line without either marker is kept whole.
  return Trimmed(ALine.substr(0, std::min(ALine.find("//"), ALine.find('#'))));
}

}  // namespace

int ExpectABoxPerStatement(const TLCBox& ARoot, std::vector<std::string>* AStatements) {
  int boxes = 1;
  if (ARoot.Children.empty()) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    // At the last line at becomes the caption's size, so from lands past it and the loop ends. An
    // empty caption gives one empty line, which is dropped.
    for (std::size_t at; from <= ARoot.Caption.size(); from = at + 2) {
      at = ARoot.Caption.find("\r\n", from);
      if (at == std::string::npos) at = ARoot.Caption.size();
      const std::string line = Trimmed(ARoot.Caption.substr(from, at - from));
      if (!line.empty() && !IsCommentLine(line)) lines.push_back(WithoutTrailingComment(line));
    }
    EXPECT_LE(lines.size(), 1u) << ARoot.Caption;
    for (const std::string& line : lines) {
      EXPECT_EQ(line.find('{'), std::string::npos) << ARoot.Caption;
      EXPECT_NE(line.back(), ':') << ARoot.Caption;
      if (AStatements) AStatements->push_back(line);
    }
  }
  for (const TLCBox& child : ARoot.Children) boxes += ExpectABoxPerStatement(child, AStatements);
  return boxes;
}
