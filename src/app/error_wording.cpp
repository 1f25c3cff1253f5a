// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/error_wording.h"

#include <algorithm>
#include <vector>

#include "seal/round/round_seal_settings.h"
#include "seal/square/square_seal_settings.h"

namespace sealmaker::app {
namespace {

// Turns an exception into the Chinese text the window shows. WindowErrorText asks a list of
// functions in turn, and the first whose dynamic_cast fits the error answers; when none fits,
// what() is shown. A match takes its format from ChineseWording by error code and its values from
// ChineseValues, which may reword a value such as a setting's key or a seal kind. A cause goes
// through WindowErrorText again, so nested errors are worded by recursion. The list here is built
// on first use and shared by lookup and AddLayerWording.
std::vector<LayerWording>& LayerWordings() {
  // An UnstorableCharacterError is a TemplateError, worded by its code with the others.
  static std::vector<LayerWording> wordings = {&WordedAs<text::CsvError>,
                                               &WordedAs<text::SettingTextError>,
                                               &WordedAs<text::Cp936Error>,
                                               &WordedAs<gfx::GfxError>,
                                               &WordedAs<picture::PictureError>,
                                               &WordedAs<seal::RenderError>,
                                               &WordedAs<seal::SquareSealError>,
                                               &WordedAs<seal::ExportError>,
                                               &WordedAs<templates::SettingError>,
                                               &WordedAs<templates::TemplateError>,
                                               &WordedAs<templates::TemplateKeepError>,
                                               &WordedAs<pdf::PdfUnavailable>,
                                               &WordedAs<scan::ScanError>};
  // Returned by reference, because AddLayerWording must append to the very list that Worded reads.
  return wordings;
}

// The first function that returns an engaged optional wins, even if its text is empty, so order
// matters when one error type derives from another.
std::optional<QString> Worded(const std::exception& error) {
  for (LayerWording worded : LayerWordings()) {
    if (std::optional<QString> text = worded(error)) return text;
  }
  return std::nullopt;
}

// The caption of the setting a message names by its readable key or its control's name, in the
// round tab's table first; empty when neither tab has it.
template <typename Rows>
QString CaptionIn(const Rows& rows, const QString& name) {
  // All keys are tried before any control name, so a key in a late row beats an equal control name
  // in an early one.
  for (const auto& row : rows) {
    if (name == QLatin1StringView(row.key)) return QString::fromUtf8(row.caption);
  }
  for (const auto& row : rows) {
    if (name == QLatin1StringView(row.name)) return QString::fromUtf8(row.caption);
  }
  return {};
}

// A control's caption as a message quotes it: "印章正文：" is "印章正文", "附  文1：" is "附文1".
QString QuotedCaption(QString caption) {
  // Each call drops every occurrence, not just one at the end. The caption is a by-value copy, so
  // the table's text is untouched.
  return caption.remove(u'：').remove(u' ');
}

// The setting a message names, as the window shows it: its caption with the name after it,
// since captions repeat ("尺寸" is the size of four texts).
QString SettingName(const QString& name) {
  QString caption = CaptionIn(seal::RoundSettingRows(), name);
  if (caption.isEmpty()) caption = CaptionIn(seal::SquareSettingRows(), name);
  caption = QuotedCaption(caption);
  // Emptiness is tested after the clean-up, so a name without a usable caption is still shown:
  // "abc", if in neither table, gives “abc”. The two-argument arg() fills both places in one pass,
  // so a "%1" inside a caption is not filled again.
  return caption.isEmpty() ? QStringLiteral("“%1”").arg(name)
                           : QStringLiteral("“%1”（%2）").arg(caption, name);
}

QString SealKind(const QString& tab) {
  // Only the exact text "round" gives the round seal; any other value is worded as the square one.
  return tab == u"round" ? QStringLiteral("圆形章") : QStringLiteral("方形章");
}

// `values` with the one at `index` (0-based) made by `word`.
template <typename Word>
QStringList WithValue(QStringList values, qsizetype index, Word word) {
  // An index past the end leaves the list as it is and never calls `word`. The list is the
  // function's own copy, so the error's stored values do not change.
  if (index < values.size()) values[index] = word(values[index]);
  return values;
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
  // Every case returns, so only a value outside the listed codes gets here.
  return "";
}

const char* ChineseWording(text::SettingTextErrorCode code) {
  using enum text::SettingTextErrorCode;
  switch (code) {
    case kTooManyCharacters:
      // %1 has no quotation marks because ChineseValues replaces it with SettingName's text, which
      // brings its own.
      return "%1最多 %2 个字符，而不是 %3 个";
    case kNotTrueOrFalse:
      return "%1应为 True 或 False，而不是“%2”";
  }
  return "";
}

const char* ChineseWording(text::Cp936ErrorCode code) {
  switch (code) {
    case text::Cp936ErrorCode::kNoConversion:
      return "系统的 iconv 无法从 %1 转换到 %2，模板文件无法读写";
  }
  return "";
}

const char* ChineseWording(gfx::GfxErrorCode code) {
  switch (code) {
    case gfx::GfxErrorCode::kNoMemoryForBitmap:
      return "内存不足，无法创建 %1 × %2 像素的位图";
  }
  return "";
}

const char* ChineseWording(picture::PictureErrorCode code) {
  using enum picture::PictureErrorCode;
  switch (code) {
    case kInvalidSize:
      return "图片尺寸无效：%1 × %2";
    case kTooLargeSide:
      return "图片太大：%1 × %2 像素（每边最多 %3 像素）";
    case kTooManyPixels:
      return "图片太大：%1 × %2 像素（最多 %3 百万像素）";
    case kNoPictureData:
      return "没有可写入的图片数据";
    case kNoPngPicture:
      return "无法编码为 PNG 图片：没有图片";
    case kPngWriter:
      return "无法编码为 PNG 图片：%1";
    case kJpegTooManyScans:
      return "JPEG 图片出错：扫描超过 %1 次";
    case kOutputNotPicture:
      return "无法写入“%1”：文件名须以 %2 结尾";
    case kInputNotPicture:
      return "无法读取“%1”：文件名须以 .gif、.jpg、.jpeg、.png 或 .bmp 结尾";
    case kPngNotValid:
      return "PNG 图片无效";
    case kNameNotUtf8:
      return "无法使用文件名“%1”：其中有不是 UTF-8 的字节，无法准确地命名文件";
    case kNameHoldsZero:
      return "无法使用文件名“%1”：其中有零字符";
    // The seal maker's own messages, which its users know as they stand, and the file messages
    // that end in the system's reason, which is English too.
    case kUnsupportedBitsPerPixel:
    case kBitmapNotValid:
    case kJpeg:
    case kUnknownGifVersion:
    case kUnknownExtension:
    case kGifEncoding:
    case kNoGifData:
    case kWrongColorCount:
    case kGifSize:
    case kStreamRead:
    case kStreamWrite:
    case kOpenFile:
    case kReadFile:
    case kFileTooLarge:
    case kCreateFile:
    case kWriteFile:
    // Standard input and output: only the command line reads and writes them.
    case kOpenInput:
    case kReadInput:
    case kInputTooLarge:
    case kWriteOutput:
      // These codes keep their layer's own format. They are listed singly instead of under a
      // default, so that the compiler can still point out a new code that has no case.
      return ErrorFormat(code);
  }
  return "";
}

const char* ChineseWording(seal::RenderErrorCode code) {
  switch (code) {
    case seal::RenderErrorCode::kSealTooLarge:
      return "印章太大，无法绘制：%1 × %2 像素";
  }
  return "";
}

const char* ChineseWording(seal::SquareSealErrorCode code) {
  switch (code) {
    case seal::SquareSealErrorCode::kFrameTooLarge:
      return "边框太大，无法绘制：%1 × %2 像素，位于 (%3, %4)";
    case seal::SquareSealErrorCode::kBadSizeMm:
      return "印章尺寸应为毫米数 W 或 W×H（每边 5 至 200），而不是“%1”";
    case seal::SquareSealErrorCode::kBadFrameMm:
      // Placeholders are numbered by the value's position in the error, not by reading order, so
      // the limit (%2) can stand before the refused text (%1).
      return "边框厚度应为大于 0、至多 %2 毫米（短边的四分之一）的毫米数，而不是“%1”";
  }
  return "";
}

const char* ChineseWording(seal::ExportErrorCode code) {
  using enum seal::ExportErrorCode;
  switch (code) {
    case kNoSquarePicture:
      return "方形章没有可绘制的图片";
  }
  return "";
}

const char* ChineseWording(templates::SettingErrorCode code) {
  using enum templates::SettingErrorCode;
  switch (code) {
    case kWholeNumberGiven:
      // %1 is the setting as SettingName words it, %3 and %4 are the bounds and %5 the refused
      // value; %2 is not shown. With bounds 1 and 99 and the input abc, it ends in “应为 1 到 99
      // 之间的整数，而不是“abc””.
      return "%1应为 %3 到 %4 之间的整数，而不是“%5”";
    case kWholeNumberText:
      return "%1应为 %3 到 %4 之间的整数，而不是文字“%5”";
    case kWholeNumberValue:
      return "%1应为 %3 到 %4 之间的整数，而不是%5";
    case kNumberGiven:
      return "%1应为 %3 到 %4 之间的数，而不是“%5”";
    case kNumberText:
      return "%1应为 %3 到 %4 之间的数，而不是文字“%5”";
    case kNumberValue:
      return "%1应为 %3 到 %4 之间的数，而不是%5";
    case kTrueOrFalseGiven:
      return "%1应为 true 或 false，而不是“%3”";
    case kTrueOrFalseText:
      return "%1应为 true 或 false，而不是文字“%3”";
    case kTrueOrFalseValue:
      return "%1应为 true 或 false，而不是%3";
    case kChoiceGiven:
      return "%1应为 %3，而不是“%4”";
    case kChoiceText:
      return "%1应为 %3，而不是文字“%4”";
    case kChoiceValue:
      return "%1应为 %3，而不是%4";
    case kPatternGiven:
      return "%1应为图案编号 0 到 %3、图案名称或 none，而不是“%4”";
    case kPatternText:
      return "%1应为图案编号 0 到 %3、图案名称或 none，而不是文字“%4”";
    case kPatternValue:
      return "%1应为图案编号 0 到 %3、图案名称或 none，而不是%4";
    case kTextGiven:
      return "%1应为文字，而不是“%3”";
    case kTextText:
      return "%1应为文字，而不是文字“%3”";
    case kTextValue:
      return "%1应为文字，而不是%3";
    case kUnknownSetting:
      return "没有名为“%1”的设置";
    case kUnknownSettingNear:
      return "没有名为“%1”的设置；是不是 %2？";
    case kNoSuchFont:
      return "没有安装名为“%2”的字体";
    case kNotJson:
      return "不是 JSON 文件：第 %2 字节处有错（%1）";
    case kNotAnObject:
      return "JSON 印章文件应当是一个对象 {…}";
    case kKeyRepeated:
      return "键“%1”出现了不止一次";
    case kSealKey:
      return "“seal”应为 \"round\"（圆形章）或 \"square\"（方形章）";
    case kOtherTabsFile:
      // Both values are seal kinds worded by SealKind: "round" and "square" give
      // “这是圆形章的文件，不是方形章的”.
      return "这是%1的文件，不是%2的";
    case kGivenTwice:
      return "%1给了两次（%2）";
    case kPictureText:
      return "“picture”应为图片印章的文件名（文字）";
  }
  return "";
}

const char* ChineseWording(templates::TemplateErrorCode code) {
  using enum templates::TemplateErrorCode;
  switch (code) {
    case kMismatch:
      return templates::kTemplateMismatchMessage;
    case kTooFewLines:
      // %2 is worded by SealKind, so the values 20, "round" and 50 read “模板有 20 行；圆形章模板应有 50 行。”.
      return "模板有 %1 行；%2模板应有 %3 行。";
    case kRoundLinesOnSquare:
      return "模板有 %1 行，与圆形章模板相同；方形章模板应有 %2 行。";
    case kLineRefused:
      return "第 %1 行：%2";
    case kSealFileRefused:
      return "打开模板失败：%2";
    case kFileFailed:
      // The whole message is the cause's wording, which ChineseValues puts in place of the first
      // value.
      return "%1";
    case kUnstorableCharacter:
      return "“%1”中的字符“%2”无法保存到模板文件（GBK编码）";
  }
  return "";
}

const char* ChineseWording(templates::TemplateKeepErrorCode code) {
  using enum templates::TemplateKeepErrorCode;
  switch (code) {
    case kSettingsNotKept:
      return "模板文件（.tpl）不能保存%1的设置，这些设置只能保存在JSON印章文件（.json）中";
  }
  return "";
}

// The dynamic loader's reasons (%3) are its own English; the user's remedy is what counts.
const char* ChineseWording(pdf::PdfUnavailableCode code) {
  using enum pdf::PdfUnavailableCode;
  switch (code) {
    case kModuleMissing:
      return "程序目录 %2 中缺少程序的PDF部分 %1，请重新安装 sealmaker";
    case kModuleBroken:
      return "程序目录 %2 中的PDF部分 %1 无法载入（%3），请重新安装 sealmaker";
  }
  return "";
}

// The command's remedies (--dpi, --diameter-mm) are the dialog's diameter field there, and its
// threshold a slider that cannot leave the range; the wordings say what the user can do.
const char* ChineseWording(scan::ScanErrorCode code) {
  using enum scan::ScanErrorCode;
  switch (code) {
    case kNoSealFound:
      return "图片中没有找到印章：没有足够大的红色或蓝色印迹";
    case kNoResolution:
      return "图片没有注明扫描分辨率（%1 dpi），请给出印章的直径（毫米），以确定印章的大小";
    case kNotAScan:
      return "无法读取“%1”：它不是 JPEG、PNG、BMP 或 TIFF 图片，或已损坏";
    case kBadThreshold:
      return "墨迹阈值须在 0.02 到 0.9 之间，而不是 %1";
  }
  return "";
}

// The first value holds several setting names in one string. It is split, each name is worded, and
// the results are joined with “、”: two names a and b that no table knows become “a”、“b”.
QStringList ChineseValues(const templates::TemplateKeepError& error) {
  return WithValue(error.Values(), 0, [](const QString& names) {
    QStringList worded;
    for (const QString& name : names.split(QLatin1StringView(templates::kLostSettingsSeparator))) {
      worded.append(SettingName(name));
    }
    return worded.join(u'、');
  });
}

QStringList ChineseValues(const text::SettingTextError& error) {
  return WithValue(error.Values(), 0, SettingName);
}

QStringList ChineseValues(const templates::SettingError& error) {
  using enum templates::SettingErrorCode;
  switch (error.ErrorCode()) {
    case kUnknownSetting:
    case kNoSuchFont:
    case kNotJson:
    case kNotAnObject:
    case kKeyRepeated:
    case kSealKey:
    case kPictureText:
      // These values are shown unchanged; an unknown setting, for one, has no caption to look up.
      return error.Values();
    case kUnknownSettingNear:
      // Only the suggestion, the second value, is worded as a setting; the first is the name that
      // was not recognised and stays as given.
      return WithValue(error.Values(), 1, SettingName);
    case kOtherTabsFile:
      return WithValue(WithValue(error.Values(), 0, SealKind), 1, SealKind);
    default:  // the refused values and kGivenTwice name their setting first
      // Because of this default, a new code compiles without a case here and has its first value
      // worded as a setting. A code whose first value is something else needs its own case above.
      return WithValue(error.Values(), 0, SettingName);
  }
}

QStringList ChineseValues(const templates::TemplateError& error) {
  using enum templates::TemplateErrorCode;
  // Ignores the stored value and gives the cause's wording instead, or an empty string without a
  // cause. WithValue calls it only if the error has a value at that index, so a missing value
  // means the cause is not shown. WordedAs adds no cause after template errors, so the cause does
  // not appear twice.
  const auto causeText = [&error](const QString&) {
    return error.Cause() != nullptr ? WindowErrorText(*error.Cause()) : QString();
  };
  switch (error.ErrorCode()) {
    case kTooFewLines:
      return WithValue(error.Values(), 1, SealKind);
    case kLineRefused:
    case kSealFileRefused:
      return WithValue(error.Values(), 1, causeText);
    case kFileFailed:
      return WithValue(error.Values(), 0, causeText);
    case kUnstorableCharacter:
      // The code alone does not prove the type. An error with this code that is not an
      // UnstorableCharacterError keeps its plain values.
      if (const auto* unstorable =
              dynamic_cast<const templates::UnstorableCharacterError*>(&error)) {
        // The error carries the caption itself, so no table lookup is needed. QuotedCaption is
        // used rather than SettingName because this format already puts quotation marks around %1.
        return WithValue(error.Values(), 0,
                         [&](const QString&) { return QuotedCaption(unstorable->Caption()); });
      }
      return error.Values();
    case kMismatch:
    case kRoundLinesOnSquare:
      break;
  }
  return error.Values();
}

void AddLayerWording(LayerWording wording) {
  std::vector<LayerWording>& wordings = LayerWordings();
  // Compares function pointers, so adding the same function again has no effect. A new one goes to
  // the end and is asked after those already in the list.
  if (std::find(wordings.begin(), wordings.end(), wording) == wordings.end()) {
    wordings.push_back(wording);
  }
}

QString WindowErrorText(const std::exception& error) {
  if (std::optional<QString> text = Worded(error)) return *text;
  // Reached when no function in the list knows the error's type; the bytes of what() are read as
  // UTF-8.
  return QString::fromUtf8(error.what());
}

}  // namespace sealmaker::app
