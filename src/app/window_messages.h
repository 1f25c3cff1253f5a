// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>
#include <exception>

#include "app/window_dialogs.h"

namespace sealmaker::app {

// The text the window shows for an error message. The messages this program adds of its own (a
// seal or frame too large to draw, a picture too large to read, ...) are written in English for
// the command line; the window shows them in Chinese like the rest of its texts. Every other
// message, the seal maker's own texts among them, is shown as it stands.
QString WindowMessageText(const QString& message);

// What a seal file's reader says is wrong with it (in English, as the command line prints it), in
// the window's Chinese, the setting named by its caption; a reason it does not know stays as is.
QString TemplateReasonText(const QString& reason);

// Shows `error` as the window shows an error that ends a handler.
void ShowError(WindowDialogs& dialogs, const std::exception& error);

// Installs Qt's own translations (file dialogs, Yes/No/OK) for `locale` when its language is
// Chinese, so that Qt's texts match the window's. True when a translation was installed. Needs
// the application object; the translations stay installed until the program ends.
bool InstallQtTranslations(const QLocale& locale);

}  // namespace sealmaker::app
