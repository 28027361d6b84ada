#include "LMSvgFonts.h"

#include <QStringList>

#include "KRTFont.h"

namespace {

// One family in a font-family list: a name with blanks is quoted.
QString FamilyItem(const QString& AFamily) {
  QString name = AFamily;
  name.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
  return name.contains(QLatin1Char(' ')) ? QLatin1Char('\'') + name + QLatin1Char('\'') : name;
}

}  // namespace

QString SvgFontFamilies(const QString& AFamily) {
  QStringList list{FamilyItem(AFamily)};
  for (const QString& fallback : JapaneseFallbackFamilies(AFamily)) list << FamilyItem(fallback);
  list << QStringLiteral("sans-serif");
  return list.join(QStringLiteral(", "));
}
