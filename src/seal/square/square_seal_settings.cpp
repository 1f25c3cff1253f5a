// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/square/square_seal_settings.h"

#include <QFontDatabase>
#include <QStringList>
#include <array>
#include <stdexcept>

#include "text/excerpt.h"
#include "text/number_parsing.h"
#include "text/text_limits.h"

namespace sealmaker::seal {
namespace {

using S = SquareSealSettings;
using K = SquareControlKind;

// In a list kept by index, an item's position is the value stored, so moving an item changes what
// saved settings mean: index 1 here is two characters per column, index 5 is six.
constexpr std::array<const char*, 6> kColumnItems = {"每列1个汉字", "每列2个汉字", "每列3个汉字",
                                                     "每列4个汉字", "每列5个汉字", "每列6个汉字"};
// Kept by text rather than index. A value must equal one of these strings exactly, so "4" is
// accepted while "04" and "11" are refused.
constexpr std::array<const char*, 8> kPenWidthItems = {"3", "4", "5", "6", "7", "8", "9", "10"};
// Each item's text equals its own index, so the row's default "6" selects the item that reads "6".
constexpr std::array<const char*, 14> kStepItems = {"0", "1", "2", "3",  "4",  "5",  "6",
                                                    "7", "8", "9", "10", "11", "12", "13"};
constexpr std::array<const char*, 23> kFontSizeItems = {
    "8",  "9",  "10", "11", "12", "13", "14", "15", "16", "17", "18", "19",
    "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "30"};
constexpr std::array<const char*, 2> kWeightItems = {"粗体", "常规"};
// What the readable settings call the items of the lists whose items are no plain numbers.
constexpr std::array<const char*, 6> kColumnValues = {"1", "2", "3", "4", "5", "6"};
// Paired with kWeightItems by position, so both arrays must keep the same length and order: "bold"
// stands for "粗体", "regular" for "常规".
constexpr std::array<const char*, 2> kWeightValues = {"bold", "regular"};
constexpr std::array<const char*, 2> kColumnOrderItems = {"从左到右", "从右到左"};
constexpr std::array<const char*, 2> kColumnOrderValues = {"left-to-right", "right-to-left"};
constexpr std::array<const char*, 3> kSuffixItems = {"无", "印", "之印"};
// Paired with kSuffixItems by position; only the first entry differs from its item.
constexpr std::array<const char*, 3> kSuffixValues = {"none", "印", "之印"};

constexpr SquareSettingRow Text(const char* name, const char* key, const char* caption,
                                const char* value, int line, QString S::*field) {
  return {name, key, nullptr, caption, K::Text, 0, 0, {}, {}, value, line, 0, field};
}
// The minimum doubles as the value read from a text that is not a number. Neither bound is
// enforced when a text is applied, so the field can hold a number outside the range.
constexpr SquareSettingRow Spin(const char* name, const char* key, const char* caption,
                                std::int32_t min, std::int32_t max, const char* value, int line,
                                QString S::*field) {
  return {name, key, nullptr, caption, K::SpinEdit, min, max, {}, {}, value, line, 0, field};
}
// The default has to match one of the items exactly: Defaults() ignores a refused text, which
// would leave the field empty.
constexpr SquareSettingRow List(const char* name, const char* key, const char* caption,
                                std::span<const char* const> items,
                                std::span<const char* const> itemValues, const char* value,
                                int line, QString S::*field) {
  return {name, key, nullptr, caption, K::ListText, 0, 0, items, itemValues, value, line, 0, field};
}
// The valid index range comes from the list itself, so adding an item widens it: six items give
// 0..5, fourteen give 0..13. The fallback is separate from the default, which is an index written
// as text.
constexpr SquareSettingRow Index(const char* name, const char* key, const char* caption,
                                 std::span<const char* const> items,
                                 std::span<const char* const> itemValues, const char* value,
                                 int line, int fallback, int S::*field) {
  return {name,
          key,
          nullptr,
          caption,
          K::Index,
          0,
          static_cast<std::int32_t>(items.size()) - 1,
          items,
          itemValues,
          value,
          line,
          fallback,
          field};
}
// Every row made here has the key "color"; the choice tells them apart, while each keeps its own
// bool field.
constexpr SquareSettingRow Radio(const char* name, const char* choice, const char* caption,
                                 const char* value, int line, bool S::*field) {
  return {name, "color", choice, caption, K::RadioButton, 0, 0, {}, {}, value, line, 0, field};
}

// The square template file's line order: never reorder these rows. The rows without a line
// (-1) came after the file format and live in JSON seal files and on the command line. A text that
// is not a whole number selects index 3 of "排版方式：" and 5 of "汉字间隔：", not their start
// items 1 and 6: square templates have always been read that way.
constexpr std::array kRows = {
    SquareSettingRow{
        "CombFont2", "font", nullptr, "印章字体：", K::FontName, 0, 0, {}, {}, "", 0, 0, &S::font},
    Text("Edit1", "text", "印章正文：", "澄岫岚垣", 1, &S::text),
    Spin("SpinEdit17", "frame-height", "下边框：", 30, 200, "88", 2, &S::frameHeight),
    Spin("SpinEdit19", "frame-width", "右边框：", 30, 300, "88", 3, &S::frameWidth),
    Spin("SpinEdit23", "frame-left", "左边框：", 15, 50, "18", 4, &S::frameLeft),
    Spin("SpinEdit24", "frame-top", "上边框：", 15, 50, "18", 5, &S::frameTop),
    List("ComboBox2", "frame-pen", "框厚度：", kPenWidthItems, {}, "4", 6, &S::framePen),
    List("ComboBox7", "text-size", "字体大小：", kFontSizeItems, {}, "25", 7, &S::textSize),
    List("ComboBox8", "text-weight", "字体粗细：", kWeightItems, kWeightValues, "常规", 8,
         &S::textWeight),
    Index("ComboBox9", "column-chars", "排版方式：", kColumnItems, kColumnValues, "1", 9, 3,
          &S::columnChars),
    Index("ComboBox10", "char-step", "汉字间隔：", kStepItems, {}, "6", 10, 5, &S::charStep),
    Radio("RBred", "red", "红色", "True", 11, &S::red),
    Radio("RBblue", "blue", "蓝色", "False", 12, &S::blue),
    Radio("RBGreen", "green", "绿色", "False", 13, &S::green),
    Radio("RBPurple", "purple", "紫色", "False", 14, &S::purple),
    Text("EditSizeMm", "size-mm", "印章尺寸(毫米)：", "", -1, &S::sizeMm),
    Text("EditFrameMm", "frame-mm", "边框厚度(毫米)：", "", -1, &S::frameMm),
    Spin("SpinEditDpi", "dpi", "分辨率(DPI)：", 72, 1200, "300", -1, &S::dpi),
    List("ComboColumns", "columns", "排列顺序：", kColumnOrderItems, kColumnOrderValues, "从左到右",
         -1, &S::columns),
    List("ComboSuffix", "suffix", "名章后缀：", kSuffixItems, kSuffixValues, "无", -1, &S::suffix),
    // The round seal's wear under the same names, the cuts crossing the frame instead of the ring.
    Spin("SealAge", "age", "做旧程度：", 0, 100, "0", -1, &S::age),
    Spin("SealAgeSeed", "age-seed", "做旧种子：", 0, 999999999, "1", -1, &S::ageSeed),
    Spin("SealRoughEdge", "rough-edge", "毛边程度：", 0, 100, "0", -1, &S::roughEdge),
    Spin("SecurityLines", "security-lines", "防伪纹路条数：", 0, 24, "0", -1, &S::securityLines),
    Spin("SecurityLineWidth", "security-line-width", "防伪纹路宽度：", 1, 100, "8", -1,
         &S::securityLineWidth),
    Spin("SecurityLinesFrom", "security-lines-from", "防伪纹路起始角：", 0, 360, "0", -1,
         &S::securityLinesFrom),
    Spin("SecurityLinesTo", "security-lines-to", "防伪纹路终止角：", 0, 360, "360", -1,
         &S::securityLinesTo),
};

// Finds the row bound to a settings member. get_if yields null for a row whose field has another
// type, so member pointers are compared only within the same type, and the first match wins.
template <typename Field>
const SquareSettingRow& RowOf(Field S::*field) {
  for (const SquareSettingRow& row : kRows) {
    const auto* member = std::get_if<Field S::*>(&row.field);
    if (member != nullptr && *member == field) return row;
  }
  // Reached only when a member was added to the settings but not to the table, which is a
  // programming error rather than bad input.
  throw std::logic_error("a square-seal field without a row in the settings table");
}

bool HasItem(const SquareSettingRow& row, const QString& text) {
  for (const char* item : row.items) {
    if (text == QString::fromUtf8(item)) return true;
  }
  return false;
}

// The font list holds the installed families by their exact names.
bool IsInstalledFamily(const QString& name) {
  // The comparison is exact, case included. The empty name is turned down before the font database
  // is asked.
  return !name.isEmpty() && QFontDatabase::families().contains(name);
}

// The text is parsed before anything is changed, so a text that is no boolean throws with every
// button as it was.
void ApplyBoolean(SquareSealSettings& settings, const SquareSettingRow& row, const QString& value) {
  const std::optional<bool> checked = text::ParseBoolean(value);
  if (!checked) {
    throw text::SettingTextError(text::SettingTextErrorCode::kNotTrueOrFalse,
                                 {QLatin1StringView(row.name), text::Excerpt(value)});
  }
  // Setting a button to true clears the whole group, this row's field included, and the assignment
  // after the loop then sets it. With red on, "True" for blue clears all four and turns blue on.
  // "False" clears only its own field, so the group can end up with no colour chosen.
  if (*checked) {
    // The colour buttons are the only radio group of the tab.
    for (const SquareSettingRow& other : kRows) {
      if (other.kind == K::RadioButton) settings.*std::get<bool S::*>(other.field) = false;
    }
  }
  settings.*std::get<bool S::*>(row.field) = *checked;
}

}  // namespace

// The span views the constant table, so it stays valid for the whole run of the program.
std::span<const SquareSettingRow> SquareSettingRows() {
  return kRows;
}

// Matches the control's object name only: "SpinEdit17" finds a row, "frame-height" does not. An
// unknown name gives nullptr, which the caller must check.
const SquareSettingRow* FindSquareSetting(QStringView name) {
  for (const SquareSettingRow& row : kRows) {
    if (name == QLatin1StringView(row.name)) return &row;
  }
  return nullptr;
}

// The table's default texts go through ApplySettingText, so start values obey the same rules as
// loaded ones. The colour rows work in table order: red's "True" clears the group and sets red,
// and the "False" of the others then touches only their own fields.
SquareSealSettings SquareSealSettings::Defaults(const QString& defaultFace) {
  SquareSealSettings settings;
  for (const SquareSettingRow& row : kRows) {
    if (row.kind != K::FontName)
      ApplySettingText(settings, row, QString::fromUtf8(row.defaultText));
  }
  // Stored without the check for an installed family, so an empty face is kept as it is.
  settings.font = defaultFace;
  return settings;
}

// The row is looked up only for its minimum: a frameHeight that is not a number reads as 30, a dpi
// as 72.
std::int32_t SquareSealSettings::Spin(QString S::*field) const {
  return text::ReadSpinEditValue(this->*field, RowOf(field).minValue);
}

QString SquareSealSettings::ItemText(int S::*field) const {
  const SquareSettingRow& row = RowOf(field);
  const int index = this->*field;
  // The range check has to come before the cast to an unsigned index, because -1 would otherwise
  // become a huge position.
  if (index < 0 || index >= static_cast<int>(row.items.size())) return {};
  return QString::fromUtf8(row.items[static_cast<std::size_t>(index)]);
}

// The type held by the row's field picks the format. Since get_if returns a pointer to the member
// pointer, one star reaches the member pointer and the other applies it to the settings.
QString SettingText(const SquareSealSettings& settings, const SquareSettingRow& row) {
  if (const auto* text = std::get_if<QString S::*>(&row.field)) return settings.**text;
  if (const auto* flag = std::get_if<bool S::*>(&row.field)) {
    return settings.**flag ? QStringLiteral("True") : QStringLiteral("False");
  }
  return QString::number(settings.*std::get<int S::*>(row.field));
}

// The row's kind decides how the text is checked, and each check comes before the assignment, so a
// refused or throwing text leaves the settings unchanged. A false result means that no list item
// or installed font matched.
bool ApplySettingText(SquareSealSettings& settings, const SquareSettingRow& row,
                      const QString& value) {
  switch (row.kind) {
    case K::Text:
    case K::SpinEdit:
      text::CheckSettingTextLength(row.name, value);
      settings.*std::get<QString S::*>(row.field) = value;
      return true;
    case K::FontName:
      text::CheckSettingTextLength(row.name, value);
      if (!IsInstalledFamily(value)) return false;
      settings.*std::get<QString S::*>(row.field) = value;
      return true;
    case K::ListText:
      if (!HasItem(row, value)) return false;
      settings.*std::get<QString S::*>(row.field) = value;
      return true;
    case K::Index: {
      // The fallback covers only a text that is not a whole number; a number outside the list
      // becomes -1 instead. For columnChars, "2" stores 2, "abc" stores 3 and "9" stores -1.
      const std::int32_t index = text::ParseWholeNumber(value).value_or(row.indexFallback);
      settings.*std::get<int S::*>(row.field) =
          (index >= row.minValue && index <= row.maxValue) ? index : -1;
      return true;
    }
    case K::RadioButton:
      // A bad text is reported by an exception here, not by a false result.
      ApplyBoolean(settings, row, value);
      return true;
  }
  // Every enumerator returns inside the switch, so only a kind outside the enumeration gets here.
  return false;
}

}  // namespace sealmaker::seal
