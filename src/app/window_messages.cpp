// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_messages.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace sealmaker::app {

// Loads the qtbase catalogue from Qt's translations folder and installs it on the application, for
// Chinese locales only.
bool InstallQtTranslations(const QLocale& locale) {
  if (locale.language() != QLocale::Chinese) return false;
  // The application object is the parent because installTranslator takes no ownership and the
  // translator must outlive this call.
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace sealmaker::app
