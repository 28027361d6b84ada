#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

#include "KRTFont.h"

namespace {

bool IsJapaneseFamily(const QString& family) {
  return family.contains(QStringLiteral("IPA")) || family.contains(QStringLiteral("CJK"));
}

}  // namespace

TEST(Font, WindowsJapaneseFacesDrawWithAnInstalledJapaneseFont) {
  for (const char* face : {"ＭＳ ゴシック", "MS Gothic", "MS UI Gothic"}) {
    TKRTFont f;
    f.Name = face;
    f.Size = 9;
    f.CharSet = SHIFTJIS_CHARSET;
    const QFont q = f.ToQFont();
    EXPECT_TRUE(IsJapaneseFamily(QFontInfo(q).family())) << face << " -> "
                                                          << QFontInfo(q).family().toStdString();
    // The stored name is never rewritten.
    EXPECT_EQ(f.Name, face);
  }
}

TEST(Font, JapaneseTextHasGlyphs) {
  TKRTFont f;
  f.Name = "ＭＳ ゴシック";
  f.Size = 9;
  const QFontMetrics m(f.ToQFont());
  for (QChar c : QStringLiteral("ログイン条件値")) EXPECT_TRUE(m.inFont(c)) << c.unicode();
}

TEST(Font, StylesAndSizeReachTheQFont) {
  TKRTFont f;
  f.Name = "ＭＳ ゴシック";
  f.Size = 12;
  f.Bold = true;
  f.Underline = true;
  const QFont q = f.ToQFont();
  EXPECT_EQ(q.pointSize(), 12);
  EXPECT_TRUE(q.bold());
  EXPECT_FALSE(q.italic());
  EXPECT_FALSE(q.strikeOut());
  EXPECT_TRUE(q.underline());

  TKRTFont g = f;
  g.Italic = true;
  g.StrikeOut = true;
  g.Bold = false;
  const QFont qg = g.ToQFont();
  EXPECT_FALSE(qg.bold());
  EXPECT_TRUE(qg.italic());
  EXPECT_TRUE(qg.strikeOut());
}

TEST(Font, EqualityCoversEveryField) {
  TKRTFont a;
  a.Name = "x";
  TKRTFont b = a;
  EXPECT_EQ(a, b);
  b.Color = 5;
  EXPECT_NE(a, b);
  b = a;
  b.CharSet = SHIFTJIS_CHARSET;
  EXPECT_NE(a, b);
}
