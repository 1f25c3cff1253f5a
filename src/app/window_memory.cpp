// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_memory.h"

#include <QDir>
#include <QScreen>
#include <QSettings>

namespace sealmaker::app {
namespace {

// Keeps values in a per-user INI file through a QSettings object opened anew for each call, so the
// methods share no state in memory. Each read and its matching write build the same key from a
// group and a name with KeyOf; changing one side alone would lose what was kept.
QSettings UserSettings() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("sealmaker"),
                   QStringLiteral("sealmaker"));
}

// A key for a value that holds any text: QSettings reads "/" as a group and drops some
// characters, so the name goes in as its hexadecimal UTF-8.
QString KeyOf(const char* group, const QString& name) {
  // The tab "round" in the group "seals" gives the key "seals/726f756e64".
  return QString::fromLatin1(group) + u'/' + QString::fromLatin1(name.toUtf8().toHex());
}

QString ScreenName(const QScreen& screen) {
  const QSize size = screen.size();
  // The size is part of the name, so a screen set to another resolution has a position of its own.
  return QStringLiteral("%1 %2x%3").arg(screen.name()).arg(size.width()).arg(size.height());
}

}  // namespace

QString WindowMemory::Folder(const QString& dialog) {
  const QString folder = UserSettings().value(KeyOf("folders", dialog)).toString();
  return !folder.isEmpty() && QDir(folder).exists() ? folder : QString();
}

void WindowMemory::KeepFolder(const QString& dialog, const QString& folder) {
  UserSettings().setValue(KeyOf("folders", dialog), folder);
}

std::optional<QPoint> WindowMemory::Position(const QScreen& screen) {
  const QVariant value = UserSettings().value(KeyOf("window", ScreenName(screen)));
  // A key never written gives an invalid QVariant, which must end as no position, not as the point
  // (0, 0).
  if (!value.canConvert<QPoint>() || value.isNull()) return std::nullopt;
  return value.toPoint();
}

void WindowMemory::KeepPosition(const QScreen& screen, QPoint position) {
  UserSettings().setValue(KeyOf("window", ScreenName(screen)), position);
}

QByteArray WindowMemory::LastSeal(const QString& tab) {
  return UserSettings().value(KeyOf("seals", tab)).toByteArray();
}

void WindowMemory::KeepLastSeal(const QString& tab, const QByteArray& json) {
  UserSettings().setValue(KeyOf("seals", tab), json);
}

}  // namespace sealmaker::app
