// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/error_wording.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace sealmaker::app {
namespace {

// Every code of `Code`'s list has a Chinese wording that uses no value its English text lacks:
// a %N beyond the English text's count would stay in the message as it stands.
template <typename Code>
void ExpectEveryCodeWorded(const char* layer) {
  // The value passed to AllCodes matters for its type: overload resolution picks the list
  // belonging to that error enum, so one template serves enums from several namespaces.
  for (const Code code : AllCodes(Code{})) {
    const QString english = QString::fromUtf8(ErrorFormat(code));
    const QString chinese = QString::fromUtf8(ChineseWording(code));
    // The checks below don't stop the loop, so the trace ties each failure to its layer and
    // English text; without it, a failure would give only a line shared by all the enums.
    SCOPED_TRACE(std::string(layer) + ": " + english.toStdString());
    // Checked separately because a missing wording holds no placeholders and would pass the count
    // check below.
    EXPECT_FALSE(chinese.isEmpty());
    // At most, not equal: the Chinese may leave a value out. Against an English text with three
    // placeholders, a wording with two passes and one with four fails.
    EXPECT_LE(PlaceholderCount(chinese), PlaceholderCount(english)) << chinese.toStdString();
  }
}

// Codes are reached through each enum's own AllCodes list, but the enums themselves are named by
// hand: a new error enum goes untested until it gets a line here.
TEST(ErrorWording, EveryCodeTheWindowCanMeetHasAChineseWording) {
  ExpectEveryCodeWorded<text::CsvErrorCode>("csv");
  ExpectEveryCodeWorded<text::SettingTextErrorCode>("setting text");
  ExpectEveryCodeWorded<text::Cp936ErrorCode>("code page 936");
  ExpectEveryCodeWorded<gfx::GfxErrorCode>("drawing");
  ExpectEveryCodeWorded<picture::PictureErrorCode>("picture");
  ExpectEveryCodeWorded<seal::RenderErrorCode>("round seal");
  ExpectEveryCodeWorded<seal::SquareSealErrorCode>("square seal");
  ExpectEveryCodeWorded<seal::ExportErrorCode>("export");
  ExpectEveryCodeWorded<templates::SettingErrorCode>("settings");
  ExpectEveryCodeWorded<templates::TemplateErrorCode>("template");
  ExpectEveryCodeWorded<templates::TemplateKeepErrorCode>("what templates keep");
  ExpectEveryCodeWorded<pdf::PdfUnavailableCode>("PDF module");
  ExpectEveryCodeWorded<scan::ScanErrorCode>("scan");
}

// Values that are worded themselves: a setting by its caption, a tab by its name, a cause in
// its own wording where the wording places it, and no cause where the seal maker's message
// stands alone.
TEST(ErrorWording, WordsTheValuesThatNameSomething) {
  using templates::TemplateError;
  using templates::TemplateErrorCode;
  // Used twice below: worded alone, and as the cause placed after "第 7 行：". The key "dpi" is shown
  // with its caption, then the limit 1000 and the actual count 1001.
  const text::SettingTextError tooLong(text::SettingTextErrorCode::kTooManyCharacters,
                                       {"dpi", "1000", "1001"});
  // 9000 × 9000 is 81 million pixels, over the stated 50. Below, kFileFailed shows this cause's
  // wording by itself, while Mismatch shows its fixed message without it.
  const picture::PictureError unreadable(picture::PictureErrorCode::kTooManyPixels,
                                         {"9000", "9000", "50"});
  // Pointers to the base class let one table hold unrelated error types without slicing them.
  const struct {
    std::shared_ptr<const std::exception> error;
    const char* shown;
  } kCases[] = {
      {std::make_shared<text::SettingTextError>(tooLong),
       "“图片DPI”（dpi）最多 1000 个字符，而不是 1001 个"},
      {std::make_shared<templates::SettingError>(templates::SettingErrorCode::kOtherTabsFile,
                                                 QStringList{"square", "round"}),
       "这是方形章的文件，不是圆形章的"},
      {std::make_shared<TemplateError>(
           TemplateError(TemplateErrorCode::kTooFewLines, {"3", "round", "55"})),
       "模板有 3 行；圆形章模板应有 55 行。"},
      {std::make_shared<TemplateError>(
           TemplateError::Because(TemplateErrorCode::kLineRefused, {"7"}, tooLong)),
       "第 7 行：“图片DPI”（dpi）最多 1000 个字符，而不是 1001 个"},
      {std::make_shared<TemplateError>(
           TemplateError::Because(TemplateErrorCode::kFileFailed, {}, unreadable)),
       "图片太大：9000 × 9000 像素（最多 50 百万像素）"},
      {std::make_shared<TemplateError>(TemplateError::Mismatch(unreadable)),
       templates::kTemplateMismatchMessage},
      {std::make_shared<templates::UnstorableCharacterError>("text", "印章正文：", U'𠀀'),
       "“印章正文”中的字符“𠀀”无法保存到模板文件（GBK编码）"},
      {std::make_shared<templates::TemplateKeepError>(
           templates::TemplateLossError({{"double-ring-thickness"}, {"dpi"}})),
       "模板文件（.tpl）不能保存“厚度”（double-ring-thickness）、“图片DPI”（dpi）的设置，"
       "这些设置只能保存在JSON印章文件（.json）中"},
      {std::make_shared<pdf::PdfUnavailable>(
           pdf::PdfUnavailableCode::kModuleBroken,
           QStringList{"sealmaker_pdf.so", "/opt/sealmaker/bin", "libqpdf.so.29: cannot open"}),
       "程序目录 /opt/sealmaker/bin 中的PDF部分 sealmaker_pdf.so 无法载入（libqpdf.so.29: cannot "
       "open），请重新安装 sealmaker"},
  };
  // WindowErrorText gets each error as a plain std::exception, so the wording must come from the
  // object's dynamic type. Comparing as std::string checks the UTF-8 contents and prints both
  // texts on failure.
  for (const auto& c : kCases) {
    EXPECT_EQ(WindowErrorText(*c.error).toStdString(), c.shown);
  }
}

}  // namespace
}  // namespace sealmaker::app
