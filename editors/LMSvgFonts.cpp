#include "LMSvgFonts.h"

#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "KRTFont.h"

namespace {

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

QByteArray LMSvgWithFallbackFonts(const QByteArray& ASvg) {
  static const QRegularExpression attribute(QStringLiteral("font-family=\"([^\"]*)\""));
  const QString svg = QString::fromUtf8(ASvg);
  QString out;
  out.reserve(svg.size());
  // A diagram names few fonts: each list is made once.
  QHash<QString, QString> lists;
  qsizetype copied = 0;
  for (auto it = attribute.globalMatch(svg); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const QString family = m.captured(1);
    auto list = lists.find(family);
    if (list == lists.end()) list = lists.insert(family, FamilyList(family));
    out += QStringView(svg).mid(copied, m.capturedStart(1) - copied);
    out += *list;
    copied = m.capturedEnd(1);
  }
  out += QStringView(svg).mid(copied);
  return out.toUtf8();
}
