// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/error_wording.h"

#include <algorithm>
#include <vector>

#include "app/window_messages.h"

namespace sealmaker::app {
namespace {

std::vector<LayerWording>& LayerWordings() {
  static std::vector<LayerWording> wordings = {&WordedAs<text::CsvError>};
  return wordings;
}

std::optional<QString> Worded(const std::exception& error) {
  for (LayerWording worded : LayerWordings()) {
    if (std::optional<QString> text = worded(error)) return text;
  }
  return std::nullopt;
}

}  // namespace

const char* ChineseWording(text::CsvErrorCode code) {
  using enum text::CsvErrorCode;
  switch (code) {
    case kNotUtf8:
      return "CSV 文件不是 UTF-8 文本";
    case kQuoteInsideField:
      return "CSV 第 %1 行：不以引号开头的字段中有引号";
    case kUnclosedQuote:
      return "CSV 第 %1 行：带引号的字段没有结束引号";
    case kTextAfterClosingQuote:
      return "CSV 第 %1 行：结束引号后还有文字";
  }
  return "";
}

void AddLayerWording(LayerWording wording) {
  std::vector<LayerWording>& wordings = LayerWordings();
  if (std::find(wordings.begin(), wordings.end(), wording) == wordings.end()) {
    wordings.push_back(wording);
  }
}

QString WindowErrorText(const std::exception& error) {
  std::optional<QString> text = Worded(error);
  if (!text) return WindowMessageText(QString::fromUtf8(error.what()));
  const auto* coded = dynamic_cast<const CodedError*>(&error);
  if (const CodedError* cause = coded->Cause())
    *text += QStringLiteral("：") + WindowErrorText(*cause);
  return *text;
}

}  // namespace sealmaker::app
