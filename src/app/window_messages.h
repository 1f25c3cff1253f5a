// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>

// The window's own messages are worded by code in error_wording.h; Qt's texts come from Qt.
namespace sealmaker::app {

// Installs Qt's own translations (file dialogs, Yes/No/OK) for `locale` when its language is
// Chinese, so that Qt's texts match the window's. True when a translation was installed. Needs
// the application object; the translations stay installed until the program ends.
bool InstallQtTranslations(const QLocale& locale);

}  // namespace sealmaker::app
