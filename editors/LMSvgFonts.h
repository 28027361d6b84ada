#pragma once
// SVG pictures name the note's fonts, which are often Windows faces
// ("ＭＳ ゴシック") that other systems lack; a viewer that falls back to a
// Latin font shows Japanese captions as empty boxes. Each named font is
// followed by the installed Japanese fonts and the generic sans-serif.

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <string>

// The device an SVG generator writes into: it passes the text on to its
// destination as it comes, every font-family attribute given its fallbacks,
// so a picture of gigabytes is not held again as a whole. A write the
// destination does not take whole fails, and Finish reports it.
class TLMSvgFontFilter : public QIODevice {
 public:
  explicit TLMSvgFontFilter(QIODevice& AOut);
  // Passes on the rest; throws when a write to the destination failed.
  void Finish();

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* AData, qint64 ASize) override;

 private:
  // Passes on what is held, up to where an attribute may still be coming.
  void PassOn(bool AAll);

  QIODevice& FOut;
  QByteArray FHeld;
  QHash<QByteArray, QByteArray> FLists;  // a diagram names few fonts: each list is made once
  std::string FError;
};
