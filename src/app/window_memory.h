// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <optional>

class QScreen;

namespace sealmaker::app {

// What the window remembers between runs, in the user's configuration folder
// ($XDG_CONFIG_HOME/sealmaker/sealmaker.ini), beside the trusted certificates: each dialog's last
// folder, where the window stood on each screen, and the last seal of each seal tab. Each value
// is written when it changes; a value that cannot be written is simply not remembered.
class WindowMemory {
 public:
  // The folder the dialog `dialog` (its caption, or a name of the dialog's kind) chose from
  // last; empty when none is remembered or it no longer exists.
  static QString Folder(const QString& dialog);
  static void KeepFolder(const QString& dialog, const QString& folder);

  // Where the window's top-left corner stood on `screen` (by its name and size); nothing when
  // the window was never there.
  static std::optional<QPoint> Position(const QScreen& screen);
  static void KeepPosition(const QScreen& screen, QPoint position);

  // The last seal of the tab `tab` ("round" or "square") as a JSON seal file's text; empty when
  // none was kept.
  static QByteArray LastSeal(const QString& tab);
  static void KeepLastSeal(const QString& tab, const QByteArray& json);
};

}  // namespace sealmaker::app
