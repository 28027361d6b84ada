#include "KRTShapedLines.h"

#include <QByteArray>
#include <QCache>

namespace {

// Painting happens on the thread that owns the widgets; a store per thread
// keeps any other painter out of it without a lock.
QCache<QByteArray, TKRTShapedText>& Store() {
  thread_local QCache<QByteArray, TKRTShapedText> store(KRT_SHAPED_LINE_COUNT);
  return store;
}

// What decides the glyphs: face, size, styles and the text. Colour does not.
QByteArray KeyOf(const TKRTFont& AFont, std::string_view ALine) {
  QByteArray key;
  key.reserve(qsizetype(AFont.Name.size() + ALine.size() + 8));
  key.append(AFont.Name.data(), qsizetype(AFont.Name.size()));
  key.append('\0');
  key.append(QByteArray::number(AFont.Size));
  key.append(char('0' + (AFont.Bold ? 1 : 0) + (AFont.Italic ? 2 : 0) + (AFont.StrikeOut ? 4 : 0) +
                   (AFont.Underline ? 8 : 0)));
  key.append(ALine.data(), qsizetype(ALine.size()));
  return key;
}

}  // namespace

const TKRTShapedText& ShapedLine(const TKRTFont& AFont, const QFont& AQFont, std::string_view ALine) {
  QCache<QByteArray, TKRTShapedText>& store = Store();
  QByteArray key = KeyOf(AFont, ALine);
  if (const TKRTShapedText* kept = store.object(key)) return *kept;
  auto* shaped = new TKRTShapedText(std::string(ALine), AQFont);
  store.insert(key, shaped);  // the store owns it; the newest is never the one evicted
  return *shaped;
}

int ShapedLineCount() { return int(Store().count()); }
