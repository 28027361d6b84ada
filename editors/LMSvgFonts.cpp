#include "LMSvgFonts.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <stdexcept>

#include "KRTFont.h"

namespace {

constexpr char kAttribute[] = "font-family=\"";
constexpr qsizetype kAttributeSize = qsizetype(sizeof kAttribute) - 1;

// One family in a font-family list: a name with blanks is quoted.
QString FamilyItem(const QString& AFamily) {
  QString name = AFamily;
  name.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
  return name.contains(QLatin1Char(' ')) ? QLatin1Char('\'') + name + QLatin1Char('\'') : name;
}

QString FamilyList(const QString& AFamily) {
  QStringList list{FamilyItem(AFamily)};
  for (const QString& fallback : JapaneseFallbackFamilies(AFamily)) list << FamilyItem(fallback);
  list << QStringLiteral("sans-serif");
  return list.join(QStringLiteral(", "));
}

}  // namespace

TLMSvgFontFilter::TLMSvgFontFilter(QIODevice& AOut) : FOut(AOut) { open(QIODevice::WriteOnly); }

qint64 TLMSvgFontFilter::writeData(const char* AData, qint64 ASize) {
  if (!FError.empty()) return -1;
  FHeld.append(AData, qsizetype(ASize));
  PassOn(false);
  return FError.empty() ? ASize : -1;
}

void TLMSvgFontFilter::Finish() {
  if (FError.empty()) PassOn(true);
  if (!FError.empty()) throw std::runtime_error(FError);
}

void TLMSvgFontFilter::PassOn(bool AAll) {
  QByteArray out;
  qsizetype copied = 0;
  for (;;) {
    const qsizetype at = FHeld.indexOf(kAttribute, copied);
    const qsizetype family = at + kAttributeSize;
    const qsizetype close = at < 0 ? -1 : FHeld.indexOf('"', family);
    if (close < 0) {
      // The text up to an attribute not closed yet, or up to a tail that
      // may begin one, can go; the rest waits for more.
      const qsizetype end = AAll ? FHeld.size()
                            : at >= 0 ? at
                                      : std::max(copied, FHeld.size() - (kAttributeSize - 1));
      out.append(FHeld.constData() + copied, end - copied);
      copied = end;
      break;
    }
    out.append(FHeld.constData() + copied, family - copied);
    const QByteArray name = FHeld.mid(family, close - family);
    auto list = FLists.find(name);
    if (list == FLists.end()) list = FLists.insert(name, FamilyList(QString::fromUtf8(name)).toUtf8());
    out += *list;
    copied = close;
  }
  FHeld.remove(0, copied);
  if (!out.isEmpty() && FOut.write(out) != out.size()) FError = FOut.errorString().toStdString();
}
