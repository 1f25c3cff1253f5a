// SPDX-License-Identifier: GPL-3.0-or-later
#include "template/template_keeping.h"

#include <QStringList>

namespace sealmaker::templates {
namespace {

// A control's caption as a message quotes it: "附  文1：" is "附文1".
QString QuotedCaption(const char* caption) {
  return QString::fromUtf8(caption).remove(u' ').remove(u'：');
}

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
    if (!named) lost.append({name, QuotedCaption(row.caption)});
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
  QStringList captions;
  for (const LostSetting& setting : lost) {
    names.append(setting.name);
    captions.append(QStringLiteral("“%1”").arg(setting.caption));
  }
  return TemplateKeepError(TemplateKeepErrorCode::kSettingsNotKept,
                           {names.join(QStringLiteral(", ")), captions.join(u'、')});
}

}  // namespace sealmaker::templates
