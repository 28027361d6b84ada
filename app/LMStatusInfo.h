#pragma once
// Where the user is: the window title names the note on show ("<page
// caption> - Lumora", so it carries the modified mark), and the status bar
// shows the sheet's box count, the path of captions from the root to the
// selected box and the zoom. Refreshing is cheap and coalesced: the window asks for it
// after every user action and command, and it runs once the event is done.

#include <QObject>
#include <QString>

class QLabel;
class QStatusBar;
class QWidget;
class TKRTScreenTransition;
class TLNNotebook;
class TLNNote;

QString LMWindowTitle(const TLNNote* ANote);
// The text cut in its middle to at most AMax characters, with "…" for what is left out.
QString LMShortened(const QString& AText, int AMax);
// The first line of every caption from the root down to ANode, each shortened.
QString LMCaptionPath(const TKRTScreenTransition* ANode);

class TLMStatusInfo : public QObject {
  Q_OBJECT

 public:
  TLMStatusInfo(QWidget& AWindow, TLNNotebook& ANotes, QStatusBar& AStatusBar);
  // A refresh once the current event is handled; several requests make one.
  void Schedule();
  void Refresh();

  QLabel* FCount_lbl;
  QLabel* FPath_lbl;
  QLabel* FZoom_lbl;

 private:
  QWidget& FWindow;
  TLNNotebook& FNotes;
  bool FScheduled = false;
};
