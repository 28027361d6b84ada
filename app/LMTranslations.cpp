#include "LMTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <cstring>

namespace {

// Qt's Japanese file lacks a few texts the command line shows: they are
// given here, and everything else is asked of that file.
class TLMJapaneseTranslator : public QTranslator {
 public:
  QString translate(const char* AContext, const char* ASource, const char* ADisambiguation,
                    int AN) const override {
    static const char* const missing[][3] = {
        {"QCommandLineParser", "Displays help on commandline options.", "コマンドラインオプションのヘルプを表示する。"},
        {"QCommandLineParser", "Displays help including Qt specific options.", "Qt 固有のオプションを含むヘルプを表示する。"},
    };
    for (const auto& m : missing)
      if (AContext && ASource && std::strcmp(AContext, m[0]) == 0 && std::strcmp(ASource, m[1]) == 0)
        return QString::fromUtf8(m[2]);
    return QTranslator::translate(AContext, ASource, ADisambiguation, AN);
  }
};

}  // namespace

std::unique_ptr<QTranslator> LMInstallQtTranslations() {
  // Numbers, sizes and dates Qt writes itself (the print preview's zoom, the
  // file dialogs) follow the default locale, not the desktop's.
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  auto translator = std::make_unique<TLMJapaneseTranslator>();
  // "qt_ja" brings qtbase_ja and the other modules' files with it.
  if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qt"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator.get());
  return translator;
}
