#include "KRTFont.h"

#include <QCache>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <mutex>
#include <unordered_set>

bool TKRTFont::operator==(const TKRTFont& o) const {
  return Name == o.Name && Size == o.Size && CharSet == o.CharSet && Color == o.Color &&
         Bold == o.Bold && Italic == o.Italic && StrikeOut == o.StrikeOut &&
         Underline == o.Underline;
}

namespace {

const QStringList& JapaneseGothic() {
  static const QStringList gothic{"IPAGothic", "IPAPGothic", "Noto Sans CJK JP"};
  return gothic;
}

}  // namespace

void InstallJapaneseFontSubstitutions() {
  static std::once_flag once;
  std::call_once(once, [] {
    const QStringList mincho{"IPAMincho", "IPAPMincho", "Noto Serif CJK JP", "IPAGothic",
                             "Noto Sans CJK JP"};
    for (const char* face : {"ＭＳ ゴシック", "ＭＳ Ｐゴシック", "MS Gothic", "MS PGothic",
                             "MS UI Gothic", "メイリオ", "Meiryo", "Meiryo UI"})
      QFont::insertSubstitutions(QString::fromUtf8(face), JapaneseGothic());
    for (const char* face : {"ＭＳ 明朝", "ＭＳ Ｐ明朝", "MS Mincho", "MS PMincho"})
      QFont::insertSubstitutions(QString::fromUtf8(face), mincho);
  });
}

QStringList JapaneseFallbackFamilies(const QString& AFamily) {
  InstallJapaneseFontSubstitutions();
  // The substitutes come in lower case: the installed families give the names.
  const QStringList installed = QFontDatabase::families();
  QStringList fallbacks;
  for (const QString& wanted : QFont::substitutes(AFamily) + JapaneseGothic()) {
    for (const QString& family : installed) {
      if (family.compare(wanted, Qt::CaseInsensitive) == 0 &&
          family.compare(AFamily, Qt::CaseInsensitive) != 0 && !fallbacks.contains(family))
        fallbacks << family;
    }
  }
  return fallbacks;
}

namespace {

struct FontKey {
  std::string name;
  int size;
  int styles;
  bool operator==(const FontKey& o) const {
    return name == o.name && size == o.size && styles == o.styles;
  }
};

size_t qHash(const FontKey& k, size_t seed = 0) {
  return qHashMulti(seed, QByteArrayView(k.name.data(), qsizetype(k.name.size())), k.size, k.styles);
}

QFont BuildQFont(const TKRTFont& f) {
  QFont q = QGuiApplication::font();
  if (!f.Name.empty()) {
    q.setFamilies({QString::fromUtf8(f.Name.data(), qsizetype(f.Name.size()))});
  }
  if (f.Size > 0) q.setPointSize(std::min(f.Size, KRT_MAX_DRAWN_POINT_SIZE));
  else if (f.Size < 0) q.setPixelSize(int(std::min(-qint64(f.Size), qint64(KRT_MAX_DRAWN_PIXEL_SIZE))));
  q.setBold(f.Bold);
  q.setItalic(f.Italic);
  q.setStrikeOut(f.StrikeOut);
  q.setUnderline(f.Underline);
  return q;
}

QCache<FontKey, QFont>& FontCache() {
  static QCache<FontKey, QFont> cache(KRT_FONT_CACHE_SIZE);
  return cache;
}

// The fonts the passes under way keep, and how many passes there are.
struct TPassFonts {
  int Passes = 0;
  QHash<FontKey, QFont> Fonts;
};

TPassFonts& PassFonts() {
  static TPassFonts pass;
  return pass;
}

}  // namespace

TKRTFontPass::TKRTFontPass() { ++PassFonts().Passes; }

TKRTFontPass::~TKRTFontPass() {
  if (--PassFonts().Passes == 0) PassFonts().Fonts.clear();
}

QFont TKRTFont::ToQFont() const {
  InstallJapaneseFontSubstitutions();
  // Boxes are many and their fonts few: share one QFont (and its metrics
  // cache) between equal descriptions. Colour and character set do not
  // change the glyphs. The least recently used go when the cache is full,
  // so thousands of distinct fonts do not stay for the program's life.
  const FontKey key{Name, Size, (Bold ? 1 : 0) | (Italic ? 2 : 0) | (StrikeOut ? 4 : 0) |
                                    (Underline ? 8 : 0)};
  QCache<FontKey, QFont>& cache = FontCache();
  if (const QFont* q = cache.object(key)) return *q;
  TPassFonts& pass = PassFonts();
  const auto kept = pass.Fonts.constFind(key);
  QFont q = kept != pass.Fonts.constEnd() ? *kept : BuildQFont(*this);
  if (pass.Passes > 0) pass.Fonts.insert(key, q);
  cache.insert(key, new QFont(q));
  return q;
}

int CachedFontCount() { return int(FontCache().count()); }

const TKRTFont& SharedFont(const TKRTFont& AFont) {
  // Boxes are given the same font one after another: the last answer of
  // this thread is looked at before the table and its lock.
  thread_local const TKRTFont* last = nullptr;
  if (last && *last == AFont) return *last;
  struct THash {
    std::size_t operator()(const TKRTFont& f) const {
      return std::hash<std::string>()(f.Name) ^ (std::size_t(f.Size) * 31 + f.CharSet) ^
             (std::size_t(f.Color) << 8) ^ (std::size_t(f.Bold) << 1) ^ (std::size_t(f.Italic) << 2) ^
             (std::size_t(f.StrikeOut) << 3) ^ (std::size_t(f.Underline) << 4);
    }
  };
  // Nodes of an unordered set stay where they are: the references last.
  static std::mutex lock;
  static std::unordered_set<TKRTFont, THash> fonts;
  const std::lock_guard<std::mutex> hold(lock);
  last = &*fonts.insert(AFont).first;
  return *last;
}
