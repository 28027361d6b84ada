#pragma once
// Indented outlines, as other programs put them on the clipboard: one box a
// line, deeper lines being the children of the line above them. The forest
// is kept flat, each line with its depth in pre-order, so neither reading
// nor writing recurses however deep the outline goes.

#include <vector>

#include <QString>

struct TLNOutlineLine {
  int Level = 0;  // 0 for a root; at most one more than the line before
  QString Caption;
  bool operator==(const TLNOutlineLine& AOther) const {
    return Level == AOther.Level && Caption == AOther.Caption;
  }
};

using TLNOutline = std::vector<TLNOutlineLine>;

// Reads an outline indented by tabs or spaces (the smallest step is one
// level; a tab is one level), with or without Markdown list markers. Empty
// lines are skipped; a line indented deeper than one level below its
// predecessor is taken as one level deeper. CR, LF and CR LF each end a
// line. Linear in the text.
TLNOutline ParseOutline(const QString& AText);

// One line a box, one tab a level; the lines of a multi-line caption are
// joined with " / " so that every box stays one line.
QString OutlineText(const TLNOutline& AOutline);
