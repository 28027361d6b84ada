#pragma once
// Charts drawn by hand as code skeletons: each box a comment holding its
// caption and a placeholder statement, a selection as if / else if / else
// on conditions that never hold, a loop as a loop that never runs, a box
// over others as a nested block, a sheet as a function. Every text comes
// from the language's template; the result compiles or parses.

#include <set>
#include <string>
#include <vector>

#include "LCChart.h"
#include "LCTemplate.h"

class TLCSkeletonWriter {
 public:
  // Writes into AOut, one level indented by AIndent.
  TLCSkeletonWriter(const TLCTemplate& ATemplate, std::string AIndent, std::string& AOut);

  // ABox and what hangs under it. APadMode: "case" counts only at the start
  // of a line, and several children without a case line are a sequence.
  void Box(const TLCBox& ABox, int ALevel, bool APadMode);
  // The text as comment lines: no line break, control character or
  // closing mark in it ends the comment early.
  void Comment(const std::string& AText, int ALevel);
  void Placeholder(int ALevel);
  // The sheets as functions named after them, in a unit of their own; with
  // AWithMain the unit is a whole program whose main calls them in order.
  // ATaken: names the code around the unit defines already.
  void Unit(const std::vector<const TLCSheet*>& ASheets, bool AWithMain, std::set<std::string> ATaken = {});

 private:
  const TLCTemplate& FTemplate;
  std::string FIndent;
  std::string& FOut;

  void Line(int ALevel, const std::string& AText);
  void Nested(const std::string& AHead, const std::vector<TLCBox>& ABoxes, int ALevel, bool APadMode);
  void Selection(const TLCBox& ABox, int ALevel, bool APadMode);
  void Function(const TLCSheet& ASheet, const std::string& AName, int ALevel);
};

// A function name for each sheet, in order: the sheet's name where it is an
// ASCII identifier, else its ASCII letters and digits, else "sheetN"; never
// one of the template's reserved words, never one of ATaken or twice.
std::vector<std::string> LCFunctionNames(const std::vector<const TLCSheet*>& ASheets, const TLCTemplate& ATemplate,
                                         std::set<std::string> ATaken = {});
