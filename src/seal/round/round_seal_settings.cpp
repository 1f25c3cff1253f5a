// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/round/round_seal_settings.h"

#include <array>
#include <stdexcept>

#include "text/excerpt.h"
#include "text/number_parsing.h"
#include "text/text_limits.h"

namespace sealmaker::seal {
namespace {

using S = RoundSealSettings;
using K = ControlKind;

constexpr const char* kColourGroup = "colour";
constexpr const char* kRider3ModeGroup = "rider3";

constexpr RoundSettingRow Text(const char* name, const char* key, const char* caption,
                               const char* value, int line, QString S::*field) {
  return {name, key, nullptr, caption, K::Text, 0, 0, false, value, line, nullptr, field};
}
constexpr RoundSettingRow Spin(const char* name, const char* key, const char* caption,
                               std::int32_t min, std::int32_t max, const char* value, int line,
                               QString S::*field, bool arrowsOnly = false) {
  return {name, key,        nullptr, caption, K::SpinEdit, min,
          max,  arrowsOnly, value,   line,    nullptr,     field};
}
constexpr RoundSettingRow Float(const char* name, const char* key, const char* caption, int line,
                                QString S::*field) {
  return {name, key, nullptr, caption, K::FloatEdit, 0, 0, false, "0.000", line, nullptr, field};
}
constexpr RoundSettingRow Check(const char* name, const char* key, const char* caption,
                                const char* value, int line, bool S::*field) {
  return {name, key, nullptr, caption, K::CheckBox, 0, 0, false, value, line, nullptr, field};
}
constexpr RoundSettingRow Radio(const char* name, const char* key, const char* choice,
                                const char* caption, const char* value, int line, const char* group,
                                bool S::*field) {
  return {name, key, choice, caption, K::RadioButton, 0, 0, false, value, line, group, field};
}

// The template file's line order: never reorder these rows, and add new ones at the end.
constexpr std::array kRows = {
    RoundSettingRow{"CombFont", "font", nullptr, "印章字体：", K::FontName, 0, 0, false, "", 0,
                    nullptr, &S::font},
    Spin("EdtWordWidth", "text-char-width", "字符宽度：", 0, 100, "7", 1, &S::textCharWidth),
    Text("EdtSignTitle", "text", "印章正文：", "澄岫岚垣网络科技有限责任公司", 2, &S::text),
    Spin("Title", "text-size", "尺寸：", 1, 100, "22", 3, &S::textSize),
    Spin("SpinEdit4", "width-mm", "印章宽度：", 20, 100, "40", 4, &S::widthMm),
    Spin("SpinEdit5", "height-mm", "印章高度：", 20, 100, "40", 5, &S::heightMm),
    Spin("EdtSumAngle", "text-angle", "夹角：", 0, 360, "240", 6, &S::textAngle),
    Float("FloatEdit1", "text-offset", "偏移：", 7, &S::textOffset),
    Spin("SpinEdit6", "ring-thickness", "印章厚度：", 1, 100, "4", 8, &S::ringThickness),
    Spin("EdtCircleSpace", "text-inset", "正文环绕：", 0, 20, "5", 9, &S::textInset),
    Check("CheckBox2", "double-ring", "双外环", "False", 10, &S::doubleRing),
    Spin("SpinEdit12", "double-ring-gap", "间隔：", -40, 40, "2", 11, &S::doubleRingGap, true),
    RoundSettingRow{"ComboBoxEx1", "pattern", nullptr, "中心图案：", K::Index, 0, kPatternCount - 1,
                    false, "0", 12, nullptr, &S::pattern},
    Spin("EdtCenter", "pattern-size", "图案大小：", 1, 100, "50", 13, &S::patternSize),
    Radio("Red", "color", "red", "红色", "True", 14, kColourGroup, &S::red),
    Radio("Blue", "color", "blue", "蓝色", "False", 15, kColourGroup, &S::blue),
    Radio("Green", "color", "green", "绿色", "False", 16, kColourGroup, &S::green),
    Radio("Purple", "color", "purple", "紫色", "False", 17, kColourGroup, &S::purple),
    Spin("SpinEdit13", "dpi", "图片 DPI：", 96, 200, "96", 18, &S::dpi),
    Check("TntCheckBox1", "comparison-line", "对比线", "False", 19, &S::comparisonLine),
    Check("CheckBox1", "parallel-lines", "平行线", "False", 20, &S::parallelLines),
    Spin("SpinEdit2", "lines-length", "线长：", 0, 500, "70", 21, &S::linesLength),
    Spin("SpinEdit10", "lines-width", "线宽：", 0, 100, "2", 22, &S::linesWidth),
    Spin("SpinEdit11", "lines-raise", "上下移：", -50, 50, "0", 23, &S::linesRaise),
    Text("EdtRider1", "rider1-text", "附  文1：", "附文一", 24, &S::rider1Text),
    Spin("EdtRider1Size", "rider1-size", "尺寸：", 1, 100, "9", 25, &S::rider1Size),
    Spin("EdtRider1Width", "rider1-char-width", "宽度：", 1, 100, "6", 26, &S::rider1CharWidth),
    Spin("SpinEdit1", "rider1-raise", "上下移：", -50, 50, "2", 27, &S::rider1Raise),
    Text("EdtRider2", "rider3-text", "附  文3：", "公司财务章", 28, &S::rider3Text),
    Radio("RadioButton1", "rider3-mode", "line", "平行", "True", 29, kRider3ModeGroup,
          &S::rider3Line),
    Radio("RadioButton2", "rider3-mode", "arc", "弧形", "False", 30, kRider3ModeGroup,
          &S::rider3Arc),
    Spin("SpinEdit8", "rider3-size", "尺寸：", 1, 100, "12", 31, &S::rider3Size),
    Spin("SpinEdit9", "rider3-char-width", "宽   度：", 1, 100, "6", 32, &S::rider3CharWidth),
    Spin("SpinEdit7", "rider3-lower", "下移：", -50, 100, "2", 33, &S::rider3Lower),
    Spin("SpinEdit3", "rider3-angle", "夹角：", 0, 360, "80", 34, &S::rider3Angle),
    Text("TntEdit1", "seal-name", "印章名称：", "财务章", 35, &S::sealName),
    Text("EdtRider3", "rider2-text", "附  文2：", "附文二", 36, &S::rider2Text),
    Spin("EdtRider3Size", "rider2-size", "尺寸：", 1, 100, "9", 37, &S::rider2Size),
    Spin("EdtRider3Width", "rider2-char-width", "宽度：", 1, 100, "6", 38, &S::rider2CharWidth),
    Spin("SpinEdit16", "rider2-raise", "上下移：", -50, 50, "2", 39, &S::rider2Raise),
    Spin("SpinEdit14", "text-bold", "加粗：", 0, 50, "0", 40, &S::textBold),
    Text("EdtSignTitle2", "inner-text", "内环文字：", "版权所有", 41, &S::innerText),
    Spin("EdtWordWidth3", "inner-text-char-width", "字符宽度：", 0, 100, "7", 42,
         &S::innerTextCharWidth),
    Spin("Title3", "inner-text-tilt-left", "左：", -100, 100, "0", 43, &S::innerTextTiltLeft),
    Spin("SpinEdit18", "inner-text-bold", "加粗：", 0, 50, "0", 44, &S::innerTextBold),
    Spin("SpinEdit20", "inner-text-tilt-right", "右：", -100, 300, "0", 45, &S::innerTextTiltRight),
    Spin("EdtSumAngle3", "inner-text-angle", "夹角：", 0, 360, "240", 46, &S::innerTextAngle),
    Float("FloatEdit2", "inner-text-offset", "偏移：", 47, &S::innerTextOffset),
    Spin("EdtCircleSpace3", "inner-text-inset", "内文环绕：", -30, 60, "30", 48,
         &S::innerTextInset),
    Check("CheckBox3", "inner-ring", "内环", "False", 49, &S::innerRing),
    Spin("SpinEdit15", "inner-ring-gap", "间隔：", 1, 40, "2", 50, &S::innerRingGap),
    Spin("SpinEdit22", "inner-text-shift-x", "水平：", -100, 300, "0", 51, &S::innerTextShiftX),
    Spin("SpinEdit21", "inner-text-shift-y", "垂直：", -100, 300, "0", 52, &S::innerTextShiftY),
    Spin("SpinEdit26", "inner-ring-thickness", "厚度：", 1, 100, "4", 53, &S::innerRingThickness,
         true),
    Check("CheckBox4", "pattern-shown", "有无图案", "True", 54, &S::patternShown),
    // Not kept by templates: the double ring's thickness.
    Spin("SpinEdit25", "double-ring-thickness", "厚度：", 1, 100, "4", -1, &S::doubleRingThickness,
         true),
};

const RoundSettingRow& RowOf(QString S::*field) {
  for (const RoundSettingRow& row : kRows) {
    const auto* member = std::get_if<QString S::*>(&row.field);
    if (member != nullptr && *member == field) return row;
  }
  throw std::logic_error("a round-seal field without a row in the settings table");
}

}  // namespace

std::span<const RoundSettingRow> RoundSettingRows() {
  return kRows;
}

const RoundSettingRow* FindRoundSetting(QStringView name) {
  for (const RoundSettingRow& row : kRows) {
    if (name == QLatin1StringView(row.name)) return &row;
  }
  return nullptr;
}

RoundSealSettings RoundSealSettings::Defaults(const QString& defaultFace) {
  RoundSealSettings settings;
  for (const RoundSettingRow& row : kRows) {
    ApplySettingText(settings, row, QString::fromUtf8(row.defaultText));
  }
  settings.font = defaultFace;
  return settings;
}

std::int32_t RoundSealSettings::Spin(QString S::*field) const {
  return text::ReadSpinEditValue(this->*field, RowOf(field).minValue);
}

long double RoundSealSettings::Float(QString S::*field) const {
  return text::ReadFloatEditValue(this->*field, -kFloatEditLimit, kFloatEditLimit);
}

QString SettingText(const RoundSealSettings& settings, const RoundSettingRow& row) {
  if (const auto* text = std::get_if<QString S::*>(&row.field)) return settings.**text;
  if (const auto* flag = std::get_if<bool S::*>(&row.field)) {
    return settings.**flag ? QStringLiteral("True") : QStringLiteral("False");
  }
  return QString::number(settings.*std::get<int S::*>(row.field));
}

void ApplySettingText(RoundSealSettings& settings, const RoundSettingRow& row,
                      const QString& value) {
  if (const auto* text = std::get_if<QString S::*>(&row.field)) {
    text::CheckSettingTextLength(row.name, value);
    settings.** text = value;
    return;
  }
  if (const auto* flag = std::get_if<bool S::*>(&row.field)) {
    const std::optional<bool> checked = text::ParseBoolean(value);
    if (!checked) {
      throw text::SettingTextError(text::SettingTextErrorCode::kNotTrueOrFalse,
                                   {QLatin1StringView(row.name), text::Excerpt(value)});
    }
    if (*checked && row.radioGroup != nullptr) {
      for (const RoundSettingRow& other : kRows) {
        if (other.radioGroup != nullptr && std::string_view(other.radioGroup) == row.radioGroup) {
          settings.*std::get<bool S::*>(other.field) = false;
        }
      }
    }
    settings.** flag = *checked;
    return;
  }
  const std::int32_t index = text::ParseWholeNumber(value).value_or(0);
  settings.*std::get<int S::*>(row.field) =
      (index >= row.minValue && index <= row.maxValue) ? index : -1;
}

}  // namespace sealmaker::seal
