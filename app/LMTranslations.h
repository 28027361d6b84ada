#pragma once
// Qt's own Japanese texts (standard buttons, file dialogs, the colour dialog,
// the command-line parser's messages): the interface is Japanese whatever
// the desktop's language. Installing them makes Japanese the default locale
// as well.

#include <QTranslator>
#include <memory>

// The translator, installed in the application; it leaves when freed.
// Without the translation files (Debian's qt6-translations-l10n) Qt's texts
// stay English and nothing fails.
std::unique_ptr<QTranslator> LMInstallQtTranslations();
