// SPDX-License-Identifier: GPL-3.0-or-later
// The one decision of the tab a seal file is for, which the window and the command line share.
#include "template/seal_file_tab.h"

#include <gtest/gtest.h>
#include <QStringList>

#include "template/setting_error.h"
#include "template/template_file.h"
#include "template/template_text.h"

namespace sealmaker::templates {
namespace {

QByteArray TemplateOfLines(int lines) {
  return EncodeTemplateFile(JoinTemplateLines(QStringList(lines, QStringLiteral("0"))));
}

TEST(SealFileTab, AJsonFileByItsSealKeyATemplateByItsLines) {
  const struct {
    const char* name;
    QByteArray bytes;
    bool json;
    std::optional<SealTab> tab;
  } cases[] = {
      {"JSON round", R"({"seal": "round", "dpi": 150})", true, SealTab::kRound},
      {"JSON square", R"({"seal": "square"})", true, SealTab::kSquare},
      {"JSON without seal", R"({"dpi": 150})", true, std::nullopt},
      {"round template", TemplateOfLines(55), false, SealTab::kRound},
      {"square template", TemplateOfLines(15), false, SealTab::kSquare},
      {"a line short of square", TemplateOfLines(14), false, std::nullopt},
      {"a line more than round", TemplateOfLines(56), false, std::nullopt},
      {"empty template", QByteArray(), false, std::nullopt},
      // A template's bytes are no JSON: what decides is the name, not the bytes.
      {"JSON bytes as a template", R"({"seal": "square"})", false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SealFileTab(c.bytes, c.json), c.tab);
  }
}

TEST(SealFileTab, AJsonFileThatIsNoObjectOrNamesNoTabIsRefused) {
  for (const char* bytes : {"[1]", "{", R"({"seal": "oval"})"}) {
    SCOPED_TRACE(bytes);
    EXPECT_THROW(SealFileTab(QByteArrayView(bytes), true), SettingError);
  }
}

}  // namespace
}  // namespace sealmaker::templates
