#pragma once
// The dock 取り込みの警告 under the notes: the warnings of the last code
// import, one line per region kept as it was ("prog.c 12 行目: …"). A click
// on a line, or Return on it, takes the user to the box the region became:
// its note's page, its sheet, the box selected and scrolled into view. A new
// import replaces the list; its pages keep their boxes when it goes.

#include <QDockWidget>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "LCChart.h"
#include "LCWarningPlaces.h"

class QListWidget;

// Where one line of the list leads: the page of the note, and the box there.
struct TLMWarningTarget {
  QPointer<QWidget> Page;
  TLCBoxPlace Place;
};

class TFLMImportWarnings : public QDockWidget {
  Q_OBJECT

 public:
  // AGo takes the user to a line's box.
  TFLMImportWarnings(std::function<void(const TLMWarningTarget&)> AGo, QWidget* AParent);

  void Clear();
  // The warnings of the source AFile, whose note is on APage; APlaces holds
  // one place per warning.
  void Add(const std::string& AFile, QWidget* APage, const std::vector<TLCWarning>& AWarnings,
           const std::vector<TLCBoxPlace>& APlaces);
  // Shows the dock with the first line current and the focus in the list;
  // hides it when the list is empty.
  void ShowList();
  int Count() const { return int(FTargets.size()); }

  QListWidget* FWarnings_list = nullptr;

 private:
  void Go(int ARow);

  std::function<void(const TLMWarningTarget&)> FGo;
  std::vector<TLMWarningTarget> FTargets;  // one per line of the list
};
