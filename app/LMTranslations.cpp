#include "LMTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

std::unique_ptr<QTranslator> LMInstallQtTranslations() {
  auto translator = std::make_unique<QTranslator>();
  // "qt_ja" brings qtbase_ja and the other modules' files with it.
  if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qt"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator.get());
  return translator;
}
