#pragma once
// Whether a key belongs to an input method's composition. An input method
// sees every key first and hands on only those it does not use; during a
// composition such a key still belongs to the composition: some input
// methods commit what is composed and then hand the key on (Anthy does so
// with Ctrl+S), others deliver every key as a plain key event while their
// pre-edit text is on show. Key maps ask before they act.

#include <QElapsedTimer>
#include <QObject>

class QKeyEvent;

class TKRTComposition : public QObject {
 public:
  // The one watcher of the application's input method events, installed
  // on first use.
  static TKRTComposition& Instance();

  // A composition is on show, or ended so recently that a key arriving now
  // was pressed during it and handed on by the input method.
  bool OwnsKeys() const;

  // How long after its end a composition still owns the keys that arrive:
  // the input method hands a key on at once, a person presses the next one
  // much later.
  static constexpr int EndGraceMs = 40;

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  TKRTComposition();
  bool FComposing = false;
  QElapsedTimer FEnded;
};
