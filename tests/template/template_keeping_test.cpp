// SPDX-License-Identifier: GPL-3.0-or-later
// What a template keeps: the settings without a template line are lost when they differ from
// their defaults, and saving a template then is refused in words that name them.
#include "template/template_keeping.h"

#include <gtest/gtest.h>

namespace sealmaker::templates {
namespace {

using S = seal::RoundSealSettings;

S Defaults() {
  return S::Defaults(QStringLiteral("Noto Serif CJK SC"));
}

TEST(TemplateKeeping, OnlyASettingWithoutATemplateLineThatDiffersFromItsDefaultIsLost) {
  const struct {
    const char* name;
    QString S::*field;
    const char* text;
    QStringList lost;
  } cases[] = {
      {"the defaults", &S::doubleRingThickness, "4", {}},
      {"a kept setting changed", &S::widthMm, "45", {}},
      {"a kept text changed", &S::text, "公司", {}},
      {"the double ring's thickness", &S::doubleRingThickness, "9", {"double-ring-thickness"}},
      // A text as typed: "04" reads as 4 but is not the default's text, and a template would
      // give back "4".
      {"the same number typed otherwise", &S::doubleRingThickness, "04", {"double-ring-thickness"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    S settings = Defaults();
    settings.*c.field = QString::fromUtf8(c.text);
    QStringList lost;
    for (const LostSetting& setting : SettingsTemplatesLose(settings))
      lost.append(setting.name);
    EXPECT_EQ(lost, c.lost);
  }
}

TEST(TemplateKeeping, TheRefusalNamesTheSettingsAndTheJsonSealFile) {
  S settings = Defaults();
  settings.doubleRingThickness = QStringLiteral("9");
  EXPECT_NO_THROW(RequireKeptByTemplates(Defaults()));
  try {
    RequireKeptByTemplates(settings);
    ADD_FAILURE() << "no refusal";
  } catch (const TemplateKeepError& error) {
    EXPECT_EQ(error.ErrorCode(), TemplateKeepErrorCode::kSettingsNotKept);
    EXPECT_STREQ(error.what(),
                 "a template (.tpl) cannot keep double-ring-thickness; write a JSON seal file "
                 "instead (--format json or an output ending in .json)");
    EXPECT_EQ(error.Values(), QStringList{"double-ring-thickness"});
  }
  // Several settings are named each once, in the table's order.
  const TemplateKeepError several = TemplateLossError({{"a"}, {"b"}});
  EXPECT_EQ(several.Values(), QStringList{"a, b"});
}

}  // namespace
}  // namespace sealmaker::templates
