// SPDX-License-Identifier: GPL-3.0-or-later
#include "template/template_keeping.h"

#include <QStringList>

namespace sealmaker::templates {
namespace {

template <typename Settings, typename Rows>
QList<LostSetting> LostThrough(const Settings& settings, const Rows& rows) {
  QList<LostSetting> lost;
  for (const auto& row : rows) {
    if (KeptByTemplates(row) || SettingText(settings, row) == QString::fromUtf8(row.defaultText)) {
      continue;
    }
    const QString name = QString::fromLatin1(row.key);
    const bool named = std::any_of(lost.cbegin(), lost.cend(), [&name](const LostSetting& earlier) {
      return earlier.name == name;
    });
    if (!named) lost.append({name});
  }
  return lost;
}

}  // namespace

QList<LostSetting> SettingsTemplatesLose(const seal::RoundSealSettings& settings) {
  return LostThrough(settings, seal::RoundSettingRows());
}

QList<LostSetting> SettingsTemplatesLose(const seal::SquareSealSettings& settings) {
  return LostThrough(settings, seal::SquareSettingRows());
}

TemplateKeepError TemplateLossError(const QList<LostSetting>& lost) {
  QStringList names;
  for (const LostSetting& setting : lost)
    names.append(setting.name);
  return TemplateKeepError(TemplateKeepErrorCode::kSettingsNotKept,
                           {names.join(QLatin1StringView(kLostSettingsSeparator))});
}

}  // namespace sealmaker::templates
