#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

#include <climits>

#include "KRTFont.h"
#include "KRTFontJson.h"
#include "KRTJson.h"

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

// Sizes a file can hold but the toolkit cannot draw: the stored value is kept
// exactly, the font is built without overflow and drawn at the largest size.
TEST(Font, HugeSizesAreKeptAndDrawnAtTheLargestDrawnSize) {
  TKRTFont points;
  points.Name = "DejaVu Sans";
  points.Size = KRT_MAX_DRAWN_POINT_SIZE;
  TKRTFont pixels = points;
  pixels.Size = -KRT_MAX_DRAWN_PIXEL_SIZE;
  const int pointLimitHeight = QFontMetrics(points.ToQFont()).height();
  const int pixelLimitHeight = QFontMetrics(pixels.ToQFont()).height();
  ASSERT_GT(pixelLimitHeight, KRT_MAX_DRAWN_PIXEL_SIZE / 2);

  const struct {
    int size;
    int expectedHeight;
  } cases[] = {{1 << 27, pointLimitHeight},       {INT_MAX, pointLimitHeight},
               {1000000, pointLimitHeight},       {-(1 << 27), pixelLimitHeight},
               {INT_MIN, pixelLimitHeight},       {-1000000, pixelLimitHeight}};
  for (const auto& c : cases) {
    TKRTFont f = points;
    f.Size = c.size;
    EXPECT_EQ(QFontMetrics(f.ToQFont()).height(), c.expectedHeight) << c.size;
    EXPECT_EQ(f.Size, c.size);
    TKRTFont back;
    JSONToFont(ReadJson(WriteJson(FontToJSON(f))), back);
    EXPECT_EQ(back, f) << c.size;
  }
}

TEST(Font, CacheOfBuiltFontsStaysBounded) {
  TKRTFont f;
  f.Name = "DejaVu Sans";
  for (int size = 1; size <= 3 * KRT_FONT_CACHE_SIZE; ++size) {
    f.Size = size;
    f.ToQFont();
  }
  EXPECT_LE(CachedFontCount(), KRT_FONT_CACHE_SIZE);
  // A description built again after it left the cache gives the same font.
  f.Size = 12;
  EXPECT_EQ(QFontInfo(f.ToQFont()).pointSize(), 12);
  EXPECT_EQ(f.ToQFont(), f.ToQFont());
}

namespace {

// A pass keeps every font it built, beyond the cache's size, and only
// until it ends: the same shared font comes back after a turn through more
// fonts than the cache holds.
TEST(FontPass, KeepsEveryFontItBuiltUntilItEnds) {
  TKRTFont first;
  first.Name = "IPAGothic";
  first.Size = 9;
  const auto turn = [] {
    TKRTFont other;
    other.Name = "IPAGothic";
    for (int size = 100; size < 100 + 2 * KRT_FONT_CACHE_SIZE; ++size) {
      other.Size = size;
      other.ToQFont();
    }
  };
  QFont kept;
  {
    const TKRTFontPass pass;
    kept = first.ToQFont();
    turn();
    {
      const TKRTFontPass inner;
    }
    EXPECT_TRUE(first.ToQFont().isCopyOf(kept)) << "the inner pass let the fonts go";
    turn();
    EXPECT_TRUE(first.ToQFont().isCopyOf(kept));
  }
  turn();
  EXPECT_FALSE(first.ToQFont().isCopyOf(kept)) << "kept after the pass";
  EXPECT_LE(CachedFontCount(), KRT_FONT_CACHE_SIZE);
}

}  // namespace
