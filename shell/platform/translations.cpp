#include "shell/platform/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace kap::platform {

bool InstallRussianTranslations(QCoreApplication& app) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto* translator = new QTranslator(&app);
  // "qt_ru" is a catalogue that pulls in the module catalogues it names.
  if (translator->load(QStringLiteral("qt_ru"), folder) ||
      translator->load(QStringLiteral("qtbase_ru"), folder)) {
    QCoreApplication::installTranslator(translator);
    return true;
  }
  delete translator;
  return false;
}

}  // namespace kap::platform
