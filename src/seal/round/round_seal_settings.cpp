// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/round/round_seal_settings.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "text/excerpt.h"
#include "text/number_parsing.h"
#include "text/text_limits.h"

namespace sealmaker::seal {
namespace {

using S = RoundSealSettings;
using K = ControlKind;

// Rows carrying the same group string form one set of radio buttons. ApplySettingText matches on
// this string and not on the key, so the two may differ, as "colour" and the key "color" do.
constexpr const char* kColourGroup = "colour";
constexpr const char* kRider3ModeGroup = "rider3";
constexpr const char* kArcSpacingGroup = "arc-spacing";

using H = RoundTabHandler;
using G = RoundTabGroup;

// The units the tips of the number boxes name.
constexpr const char* kMm = "毫米";
// Lengths in this unit scale with the DPI: one unit is one output pixel at 96 DPI, and so three
// pixels of the working bitmap, which is three times the output size.
constexpr const char* kInch96 = "1/96 英寸（96 DPI 下为一像素）";
constexpr const char* kPoint = "磅";
constexpr const char* kDegree = "度";
constexpr const char* kRadian = "弧度";
// Unlike the 1/96 inch settings, these values are not multiplied by the pass's scale. A value of 3
// is one output pixel at any DPI, so on paper it is 1/96 inch at 96 DPI but only 1/192 inch at 192
// DPI.
constexpr const char* kWorkingPixel = "绘制像素（图片 DPI 的三倍精度，不随 DPI 缩放）";
// The tilt boxes hold whole steps, so the left box's range of -100 to 100 stands for -0.5 to 0.5,
// and the right box's upper end of 300 for 1.5.
constexpr const char* kTilt = "每单位 0.005";
constexpr const char* kDpi = "每英寸点数";
constexpr const char* kPercent = "百分比";
constexpr const char* kCount = "条";
constexpr const char* kSeed = "任意整数";
// Lets a whole-number spin edit set widths far below a millimetre: the default security line width
// of 8 is 0.08 mm.
constexpr const char* kHundredthMm = "百分之一毫米";

constexpr int kTabRowHeight = 20;

// A control one row high, its label running from `labelLeft` up to it.
constexpr RoundTabPlace Beside(int labelLeft, int left, int top, int width) {
  // The label sits 2 below the control's top and fills the gap up to its left edge. Beside(4, 65,
  // 28, 139) puts the control at 65, 28 with a width of 139, and the label at 4, 30 with a width
  // of 61.
  return {left, top, width, kTabRowHeight, labelLeft, top + 2, left - labelLeft};
}
// A control without a label (check boxes and radio buttons carry their captions).
constexpr RoundTabPlace Box(int left, int top, int width, int height = kTabRowHeight) {
  // The three zeros are the label's left, top and width.
  return {left, top, width, height, 0, 0, 0};
}

// `line` is the setting's line in the template file, counted from 0, or -1 for a setting that
// templates do not keep. The two zeros in the row are an unused range: ApplySettingText checks
// only the length of a text.
constexpr RoundSettingRow Text(const char* name, const char* key, const char* caption,
                               const char* value, int line, QString S::*field, RoundTabCell tab) {
  // The row is filled by position, here and in the other helpers. A member added to or moved
  // within RoundSettingRow must be followed in each helper and also in the rows of kRows that are
  // written out in full, such as the fonts and the pattern list.
  return {name, key, nullptr, caption, K::Text, 0, 0, false, value, line, nullptr, field, tab};
}
// `arrowsOnly`: a spin edit whose text cannot be typed.
constexpr RoundSettingRow Spin(const char* name, const char* key, const char* caption,
                               std::int32_t min, std::int32_t max, const char* value, int line,
                               QString S::*field, bool arrowsOnly, RoundTabCell tab) {
  // The range describes the control. ApplySettingText stores the text of a spin edit without
  // checking it against `min` and `max`; only the minimum is used in this code, when
  // RoundSealSettings::Spin reads the number.
  return {name,       key,   nullptr, caption, K::SpinEdit, min, max,
          arrowsOnly, value, line,    nullptr, field,       tab};
}
// The common form, for a spin edit that also takes typed text. The overloads differ in whether a
// bool stands before the tab cell.
constexpr RoundSettingRow Spin(const char* name, const char* key, const char* caption,
                               std::int32_t min, std::int32_t max, const char* value, int line,
                               QString S::*field, RoundTabCell tab) {
  return Spin(name, key, caption, min, max, value, line, field, false, tab);
}
// The zero range does not limit the value: RoundSealSettings::Float reads each such field between
// -kFloatEditLimit and kFloatEditLimit, whatever the row says.
constexpr RoundSettingRow Float(const char* name, const char* key, const char* caption, int line,
                                QString S::*field, RoundTabCell tab) {
  return {name,  key,     nullptr, caption, K::FloatEdit, 0,  0,
          false, "0.000", line,    nullptr, field,        tab};
}
// `value` is text because Defaults passes it through ApplySettingText like any other setting. It
// must be something ParseBoolean accepts, or building the defaults throws.
constexpr RoundSettingRow Check(const char* name, const char* key, const char* caption,
                                const char* value, int line, bool S::*field, RoundTabCell tab) {
  return {name, key, nullptr, caption, K::CheckBox, 0, 0, false, value, line, nullptr, field, tab};
}
// The buttons of one set share `key` and `group` and differ in `choice`, each with its own bool
// field. One button in each set should have the default "True"; its place among the rows does not
// matter, since applying a "False" leaves the other buttons alone.
constexpr RoundSettingRow Radio(const char* name, const char* key, const char* choice,
                                const char* caption, const char* value, int line, const char* group,
                                bool S::*field, RoundTabCell tab) {
  return {name, key, choice, caption, K::RadioButton, 0, 0, false, value, line, group, field, tab};
}

// A setting of the dialog of further settings: no place on the tab, and a tip saying what it does.
constexpr RoundTabCell Further(const char* unit, const char* tip) {
  // Designated initialisers leave the handler, the group and the remaining members at their
  // defaults. `unit` is null for settings that are not numbers.
  return {.place = {0, 0, 0, 0, 0, 0, 0}, .unit = unit, .onTab = false, .tip = tip};
}
// A size in millimetres from `min` to `max`, or empty (see RoundSealSettings::Millimetres).
constexpr RoundSettingRow Mm(const char* name, const char* key, const char* caption,
                             std::int32_t min, std::int32_t max, const char* value,
                             QString S::*field, const char* tip) {
  // The line is fixed at -1, so no size in millimetres enters the template file. `min` and `max`
  // are whole millimetres, although the value itself may have decimals; Millimetres clamps to them
  // on reading.
  return {name,  key, nullptr, caption, K::Millimetres,   min, max, false,
          value, -1,  nullptr, field,   Further(kMm, tip)};
}

// The rows built without a helper: the font face and the pattern list.
constexpr RoundTabCell kFontCell{.place = Beside(4, 65, 4, 195)};
// Written out because the list is 98 high rather than one row, and its label starts 5 below its
// top (102 against 97), which Beside cannot express.
constexpr RoundTabCell kPatternCell{.place = {64, 97, 114, 98, 4, 102, 61}};

// The template file's line order: never reorder these rows, and add new ones at the end.
constexpr std::array kRows = {
    RoundSettingRow{"CombFont", "font", nullptr, "印章字体：", K::FontName, 0, 0, false, "", 0,
                    nullptr, &S::font, kFontCell},
    Spin("EdtWordWidth", "text-char-width", "字符宽度：", 0, 100, "7", 1, &S::textCharWidth,
         {.place = Beside(262, 323, 4, 40), .unit = kInch96}),
    Text("EdtSignTitle", "text", "印章正文：", "澄岫岚垣网络科技有限责任公司", 2, &S::text,
         {.place = Beside(4, 65, 28, 139)}),
    Spin("Title", "text-size", "尺寸：", 1, 100, "22", 3, &S::textSize,
         {.place = Beside(285, 322, 28, 40), .unit = kPoint}),
    Spin("SpinEdit4", "width-mm", "印章宽度：", 20, 100, "40", 4, &S::widthMm,
         {.place = Beside(4, 65, 50, 38), .unit = kMm}),
    Spin("SpinEdit5", "height-mm", "印章高度：", 20, 100, "40", 5, &S::heightMm,
         {.place = Beside(105, 166, 50, 38), .unit = kMm}),
    Spin("EdtSumAngle", "text-angle", "夹角：", 0, 360, "240", 6, &S::textAngle,
         {.place = Beside(206, 243, 50, 40), .unit = kDegree}),
    Float("FloatEdit1", "text-offset", "偏移：", 7, &S::textOffset,
          {.place = Beside(285, 322, 50, 44), .handler = H::Offset, .unit = kRadian}),
    Spin("SpinEdit6", "ring-thickness", "印章厚度：", 1, 100, "4", 8, &S::ringThickness,
         {.place = Beside(4, 65, 74, 40), .unit = kInch96}),
    Spin("EdtCircleSpace", "text-inset", "正文环绕：", 0, 20, "5", 9, &S::textInset,
         {.place = Beside(107, 168, 74, 40), .unit = kInch96}),
    Check("CheckBox2", "double-ring", "双外环", "False", 10, &S::doubleRing,
          {.place = Box(210, 74, 60), .handler = H::PatternList}),
    Spin("SpinEdit12", "double-ring-gap", "间隔：", -40, 40, "2", 11, &S::doubleRingGap, true,
         {.place = Beside(272, 309, 74, 40), .group = G::DoubleRing, .unit = kInch96}),
    RoundSettingRow{"ComboBoxEx1", "pattern", nullptr, "中心图案：", K::Index, 0, kPatternCount - 1,
                    false, "0", 12, nullptr, &S::pattern, kPatternCell},
    Spin("EdtCenter", "pattern-size", "图案大小：", 1, 100, "50", 13, &S::patternSize,
         {.place = Beside(184, 245, 100, 40), .group = G::Pattern, .unit = kInch96}),
    Radio("Red", "color", "red", "红色", "True", 14, kColourGroup, &S::red,
          {.place = Box(245, 124, 56), .handler = H::PatternList}),
    Radio("Blue", "color", "blue", "蓝色", "False", 15, kColourGroup, &S::blue,
          {.place = Box(303, 124, 56), .handler = H::PatternList}),
    Radio("Green", "color", "green", "绿色", "False", 16, kColourGroup, &S::green,
          {.place = Box(245, 146, 56), .handler = H::PatternList}),
    Radio("Purple", "color", "purple", "紫色", "False", 17, kColourGroup, &S::purple,
          {.place = Box(303, 146, 56), .handler = H::PatternList}),
    Spin("SpinEdit13", "dpi", "图片 DPI：", 96, 200, "96", 18, &S::dpi,
         {.place = Beside(184, 243, 172, 40), .unit = kDpi}),
    Check("TntCheckBox1", "comparison-line", "对比线", "False", 19, &S::comparisonLine,
          {.place = Box(4, 300, 56), .handler = H::PatternList}),
    Check("CheckBox1", "parallel-lines", "平行线", "False", 20, &S::parallelLines,
          {.place = Box(62, 300, 56), .handler = H::PatternList}),
    Spin("SpinEdit2", "lines-length", "线长：", 0, 500, "70", 21, &S::linesLength,
         {.place = Beside(120, 157, 300, 38), .unit = kInch96}),
    Spin("SpinEdit10", "lines-width", "线宽：", 0, 100, "2", 22, &S::linesWidth,
         {.place = Beside(197, 234, 300, 36), .unit = kInch96}),
    Spin("SpinEdit11", "lines-raise", "上下移：", -50, 50, "0", 23, &S::linesRaise,
         {.place = Beside(272, 321, 300, 36), .unit = kInch96}),
    Text("EdtRider1", "rider1-text", "附  文1：", "附文一", 24, &S::rider1Text,
         {.place = Beside(4, 53, 324, 84)}),
    Spin("EdtRider1Size", "rider1-size", "尺寸：", 1, 100, "9", 25, &S::rider1Size,
         {.place = Beside(139, 176, 324, 38), .unit = kPoint}),
    Spin("EdtRider1Width", "rider1-char-width", "宽度：", 1, 100, "6", 26, &S::rider1CharWidth,
         {.place = Beside(216, 253, 324, 38), .unit = kInch96}),
    Spin("SpinEdit1", "rider1-raise", "上下移：", -50, 50, "2", 27, &S::rider1Raise,
         {.place = Beside(293, 342, 324, 38), .unit = kInch96}),
    Text("EdtRider2", "rider3-text", "附  文3：", "公司财务章", 28, &S::rider3Text,
         {.place = Beside(4, 53, 370, 84)}),
    Radio("RadioButton1", "rider3-mode", "line", "平行", "True", 29, kRider3ModeGroup,
          &S::rider3Line, {.place = Box(0, 0, 50), .handler = H::Rider3Line}),
    Radio("RadioButton2", "rider3-mode", "arc", "弧形", "False", 30, kRider3ModeGroup,
          &S::rider3Arc, {.place = Box(52, 0, 50), .handler = H::Rider3Arc}),
    Spin("SpinEdit8", "rider3-size", "尺寸：", 1, 100, "12", 31, &S::rider3Size,
         {.place = Beside(245, 282, 370, 40), .unit = kPoint}),
    Spin("SpinEdit9", "rider3-char-width", "宽   度：", 1, 100, "6", 32, &S::rider3CharWidth,
         {.place = Beside(4, 49, 394, 40), .unit = kInch96}),
    Spin("SpinEdit7", "rider3-lower", "下移：", -50, 100, "2", 33, &S::rider3Lower,
         {.place = Beside(91, 128, 394, 40), .unit = kInch96, .labelName = "Label27"}),
    Spin("SpinEdit3", "rider3-angle", "夹角：", 0, 360, "80", 34, &S::rider3Angle,
         {.place = Beside(170, 207, 394, 40), .unit = kDegree, .labelName = "Label26"}),
    Text("TntEdit1", "seal-name", "印章名称：", "财务章", 35, &S::sealName,
         {.place = Beside(249, 310, 394, 62), .handler = H::None}),
    Text("EdtRider3", "rider2-text", "附  文2：", "附文二", 36, &S::rider2Text,
         {.place = Beside(4, 53, 347, 84)}),
    Spin("EdtRider3Size", "rider2-size", "尺寸：", 1, 100, "9", 37, &S::rider2Size,
         {.place = Beside(139, 176, 347, 38), .unit = kPoint}),
    Spin("EdtRider3Width", "rider2-char-width", "宽度：", 1, 100, "6", 38, &S::rider2CharWidth,
         {.place = Beside(216, 253, 347, 38), .unit = kInch96}),
    Spin("SpinEdit16", "rider2-raise", "上下移：", -50, 50, "2", 39, &S::rider2Raise,
         {.place = Beside(293, 342, 347, 38), .unit = kInch96}),
    Spin("SpinEdit14", "text-bold", "加粗：", 0, 50, "0", 40, &S::textBold,
         {.place = Beside(206, 243, 28, 40), .unit = kWorkingPixel}),
    Text("EdtSignTitle2", "inner-text", "内环文字：", "版权所有", 41, &S::innerText,
         {.place = Beside(212, 273, 202, 72), .group = G::InnerRing}),
    Spin("EdtWordWidth3", "inner-text-char-width", "字符宽度：", 0, 100, "7", 42,
         &S::innerTextCharWidth,
         {.place = Beside(4, 65, 228, 38), .group = G::InnerRing, .unit = kInch96}),
    Spin("Title3", "inner-text-tilt-left", "左：", -100, 100, "0", 43, &S::innerTextTiltLeft,
         {.place = Beside(192, 217, 251, 40), .group = G::InnerRing, .unit = kTilt}),
    Spin("SpinEdit18", "inner-text-bold", "加粗：", 0, 50, "0", 44, &S::innerTextBold,
         {.place = Beside(105, 142, 228, 38), .group = G::InnerRing, .unit = kWorkingPixel}),
    Spin("SpinEdit20", "inner-text-tilt-right", "右：", -100, 300, "0", 45, &S::innerTextTiltRight,
         {.place = Beside(259, 284, 251, 40), .group = G::InnerRing, .unit = kTilt}),
    Spin("EdtSumAngle3", "inner-text-angle", "夹角：", 0, 360, "240", 46, &S::innerTextAngle,
         {.place = Beside(182, 219, 228, 38), .group = G::InnerRing, .unit = kDegree}),
    Float("FloatEdit2", "inner-text-offset", "偏移：", 47, &S::innerTextOffset,
          {.place = Beside(259, 296, 228, 44),
           .handler = H::Offset,
           .group = G::InnerRing,
           .unit = kRadian}),
    Spin("EdtCircleSpace3", "inner-text-inset", "内文环绕：", -30, 60, "30", 48, &S::innerTextInset,
         {.place = Beside(4, 65, 251, 40), .group = G::InnerRing, .unit = kInch96}),
    Check("CheckBox3", "inner-ring", "内环", "False", 49, &S::innerRing,
          {.place = Box(4, 202, 48), .keptOnImport = true}),
    Spin("SpinEdit15", "inner-ring-gap", "间隔：", 1, 40, "2", 50, &S::innerRingGap,
         {.place = Beside(54, 91, 202, 40), .group = G::InnerRing, .unit = kInch96}),
    Spin("SpinEdit22", "inner-text-shift-x", "水平：", -100, 300, "0", 51, &S::innerTextShiftX,
         {.place = Beside(65, 102, 274, 40), .group = G::InnerRing, .unit = kWorkingPixel}),
    Spin("SpinEdit21", "inner-text-shift-y", "垂直：", -100, 300, "0", 52, &S::innerTextShiftY,
         {.place = Beside(144, 181, 274, 40), .group = G::InnerRing, .unit = kWorkingPixel}),
    Spin("SpinEdit26", "inner-ring-thickness", "厚度：", 1, 100, "4", 53, &S::innerRingThickness,
         true, {.place = Beside(133, 170, 202, 40), .group = G::InnerRing, .unit = kInch96}),
    Check("CheckBox4", "pattern-shown", "有无图案", "True", 54, &S::patternShown,
          {.place = Box(4, 124, 58, 40), .keptOnImport = true}),
    // Not kept by templates: the double ring's thickness.
    Spin("SpinEdit25", "double-ring-thickness", "厚度：", 1, 100, "4", -1, &S::doubleRingThickness,
         true, {.place = Beside(295, 332, 100, 40), .group = G::DoubleRing, .unit = kInch96}),
    // Not kept by templates, in the dialog of further settings: how the arc texts are laid out
    // (names that fit the arc, equal spacing on ellipses) and the faces of the inner text and the
    // riders (empty: the main text's face). Off, the seal is drawn as it always was.
    Check("TextFit", "text-fit", "正文自动排布", "False", -1, &S::textFit,
          Further(nullptr,
                  "正文字符的墨迹相距太近或压到外环时，先加大夹角（至多 270°），再收窄字宽（至多 "
                  "75%），最后缩小字号（至多 60%），每步只改到够用为止")),
    Check("InnerTextFit", "inner-text-fit", "内环文字自动排布", "False", -1, &S::innerTextFit,
          Further(nullptr,
                  "内环文字按正文自动排布的办法适配内环：先加大夹角，再收窄字宽，最后缩小字号")),
    Radio("ArcSpacingAngle", "arc-spacing", "angle", "等角排布", "True", -1, kArcSpacingGroup,
          &S::arcSpacingAngle,
          Further(nullptr,
                  "正文、内环文字和弧形附文3的字符按相等的圆心角排列（椭圆长轴两端会显得挤）")),
    Radio(
        "ArcSpacingLength", "arc-spacing", "length", "等距排布", "False", -1, kArcSpacingGroup,
        &S::arcSpacingLength,
        Further(nullptr,
                "正文、内环文字和弧形附文3的字符沿椭圆按相等的弧长排列，每个字转到椭圆的法线方向")),
    RoundSettingRow{"InnerTextFont", "inner-text-font", nullptr, "内环文字字体：", K::FontName, 0,
                    0, false, "", -1, nullptr, &S::innerTextFont,
                    Further(nullptr, "内环文字的字体；为空则用印章字体")},
    RoundSettingRow{
        "RiderFont", "rider-font", nullptr, "附文字体：", K::FontName, 0, 0, false, "", -1, nullptr,
        &S::riderFont,
        Further(nullptr,
                "附文1至附文3的字体（数字和字母宜用与 Arial 等宽的字体）；为空则用印章字体")},
    // Not kept by templates: the code line and the sizes in millimetres, in the dialog of further
    // settings. An empty size keeps what the tab's settings give, so the seals drawn before these
    // existed stay as they were.
    Text("CodeText", "code-text", "编码：", "", -1, &S::codeText,
         Further(nullptr,
                 "沿下弧排列的编码（13 位印章编码或 18 位统一社会信用代码：数字和大写拉丁字母），"
                 "从左到右等弧长排列，字头朝向圆心；为空则不画")),
    Mm("CodeHeightMm", "code-height-mm", "编码字高：", 0, 50, "3.000", &S::codeHeightMm,
       "编码的字高：数字“0”的墨迹高度"),
    Mm("CodeWidthMm", "code-width-mm", "编码字宽：", 0, 50, "", &S::codeWidthMm,
       "编码的字宽：数字“0”的墨迹宽度；为空则按字体本身的比例"),
    Spin("CodeSpan", "code-span", "编码夹角：", 0, 360, "90", -1, &S::codeSpan,
         Further(kDegree, "第一个与最后一个编码字符的中心对圆心所张的角度")),
    Mm("CodeInsetMm", "code-inset-mm", "编码距边：", -20, 50, "0.500", &S::codeInsetMm,
       "编码字底到外环内缘的距离，正值向内"),
    RoundSettingRow{"CodeFont", "code-font", nullptr, "编码字体：", K::FontName, 0, 0, false,
                    "Liberation Sans Narrow", -1, nullptr, &S::codeFont,
                    Further(nullptr, "编码的字体，宜用与 Arial 等宽的字体")},
    Mm("TextHeightMm", "text-height-mm", "正文字高：", 0, 50, "", &S::textHeightMm,
       "印章正文的字高：汉字从最高处到最低处的墨迹高度；为空则按“尺寸”"),
    Mm("Rider1HeightMm", "rider1-height-mm", "附文1字高：", 0, 50, "", &S::rider1HeightMm,
       "附文1的字高：汉字一行从最高处到最低处，数字和字母按“0”；为空则按附文1的“尺寸”"),
    Mm("Rider1WidthMm", "rider1-width-mm", "附文1字宽：", 0, 50, "", &S::rider1WidthMm,
       "附文1的字宽：最宽的汉字，数字和字母按“0”；为空则按附文1的“宽度”"),
    Mm("Rider3HeightMm", "rider3-height-mm", "附文3字高：", 0, 50, "", &S::rider3HeightMm,
       "平行排列的附文3的字高：汉字一行从最高处到最低处，数字和字母按“0”；为空则按附文3的“尺寸”"),
    Mm("Rider3WidthMm", "rider3-width-mm", "附文3字宽：", 0, 50, "", &S::rider3WidthMm,
       "平行排列的附文3的字宽：最宽的汉字，数字和字母按“0”；为空则按附文3的“宽度”"),
    Mm("StarDiameterMm", "star-diameter-mm", "五角星直径：", 0, 100, "", &S::starDiameterMm,
       "中心五角星外接圆的直径（图案按五角星的宽度缩放）；为空则按“图案大小”"),
    Mm("RingThicknessMm", "ring-thickness-mm", "边宽：", 0, 20, "", &S::ringThicknessMm,
       "外环的宽度；为空则按“印章厚度”"),
    RoundSettingRow{"Rider3Font", "rider3-font", nullptr, "附文3字体：", K::FontName, 0, 0, false,
                    "", -1, nullptr, &S::rider3Font,
                    Further(nullptr,
                            "附文3自己的字体（如发票专用章的汉字用仿宋，附文1的号码用 "
                            "Arial 等宽字体）；为空则按“附文字体”，再为空则用印章字体")},
    // Not kept by templates, in the dialog of further settings: aged ink, a rough edge and the
    // security lines cut across the ring. At zero the seal is drawn as it always was.
    Spin("SealAge", "age", "做旧程度：", 0, 100, "0", -1, &S::age,
         Further(kPercent, "印泥不匀和斑点的程度，0 为不做旧")),
    Spin("SealAgeSeed", "age-seed", "做旧种子：", 0, 999999999, "1", -1, &S::ageSeed,
         Further(kSeed, "做旧花纹的随机种子：同一种子总是得到同一图案")),
    Spin("SealRoughEdge", "rough-edge", "毛边程度：", 0, 100, "0", -1, &S::roughEdge,
         Further(kPercent, "外环边缘被蚀去的深浅，0 为光滑")),
    Spin("SecurityLines", "security-lines", "防伪纹路条数：", 0, 24, "0", -1, &S::securityLines,
         Further(kCount, "横穿外环的细防伪切痕的条数，0 为没有")),
    Spin("SecurityLineWidth", "security-line-width", "防伪纹路宽度：", 1, 100, "8", -1,
         &S::securityLineWidth, Further(kHundredthMm, "防伪切痕的宽度")),
    Spin("SecurityLinesFrom", "security-lines-from", "防伪纹路起始角：", 0, 360, "0", -1,
         &S::securityLinesFrom, Further(kDegree, "防伪切痕可以落在外环上的角度范围的起点")),
    Spin("SecurityLinesTo", "security-lines-to", "防伪纹路终止角：", 0, 360, "360", -1,
         &S::securityLinesTo, Further(kDegree, "防伪切痕可以落在外环上的角度范围的终点")),
};

// Finds the row that describes a text field, so that readers can name a field and still get its
// range from the table. The search is linear and runs again on each call.
const RoundSettingRow& RowOf(QString S::*field) {
  for (const RoundSettingRow& row : kRows) {
    // A row's field is a variant of member pointers. For a check box, a radio button or the
    // pattern index get_if gives null, so such rows are passed over before the pointers are
    // compared.
    const auto* member = std::get_if<QString S::*>(&row.field);
    if (member != nullptr && *member == field) return row;
  }
  // Reached only through a mistake in the program, never through a user's input: a text field was
  // added to RoundSealSettings and read by Spin or Millimetres without a row in kRows.
  throw std::logic_error("a round-seal field without a row in the settings table");
}

}  // namespace

// The span views the constant table itself, so it stays valid for the whole run, and its order is
// the order of kRows.
std::span<const RoundSettingRow> RoundSettingRows() {
  return kRows;
}

// Looks a row up by its control name, such as "SpinEdit4", not by its key "width-mm". The match is
// exact, including case. An unknown name gives null, which the caller must check; a found pointer
// refers to the constant table and stays valid.
const RoundSettingRow* FindRoundSetting(QStringView name) {
  for (const RoundSettingRow& row : kRows) {
    if (name == QLatin1StringView(row.name)) return &row;
  }
  return nullptr;
}

// Builds the settings by applying each row's default text in table order, so defaults go through
// the same length check and parsing as values from elsewhere.
RoundSealSettings RoundSealSettings::Defaults(const QString& defaultFace) {
  RoundSealSettings settings;
  for (const RoundSettingRow& row : kRows) {
    // The defaults include Chinese text, so the bytes must be decoded as UTF-8; reading them as
    // Latin-1 would garble the seal's text.
    ApplySettingText(settings, row, QString::fromUtf8(row.defaultText));
  }
  // Must come after the loop: the font row's default is empty and would overwrite the face given
  // by the caller.
  settings.font = defaultFace;
  return settings;
}

// The settings keep what the edit box holds as text, and the number is read from it at each call.
// The row's minimum goes to the reader; the row's maximum is not passed on.
std::int32_t RoundSealSettings::Spin(QString S::*field) const {
  return text::ReadSpinEditValue(this->*field, RowOf(field).minValue);
}

std::int32_t RoundSealSettings::Dpi() const {
  // A positive outputDpi takes the place of the DPI box and is not held to that box's range of 96
  // to 200. Zero or a negative value means that the box decides.
  return outputDpi > 0 ? outputDpi : Spin(&S::dpi);
}

long double RoundSealSettings::Float(QString S::*field) const {
  return text::ReadFloatEditValue(this->*field, -kFloatEditLimit, kFloatEditLimit);
}

// Returns nothing when the text holds no number, which lets callers fall back to the tab's
// setting. A typed 0 is a value and comes back as 0.0, so test the optional itself and not the
// number.
std::optional<double> RoundSealSettings::Millimetres(QString S::*field) const {
  const std::optional<long double> number = text::ParseDecimal((this->*field).trimmed());
  if (!number) return std::nullopt;
  const RoundSettingRow& row = RowOf(field);
  // Out-of-range sizes are pulled to the nearest limit and not refused: "60" for the code height
  // gives 50, and "-25" for the code inset gives -20. The type is named because the number and the
  // row's limits differ in type, which std::clamp cannot deduce.
  return static_cast<double>(std::clamp<long double>(*number, row.minValue, row.maxValue));
}

// The counterpart of ApplySettingText: the type of the row's field decides the form of the text.
// Texts come back exactly as stored, so a number typed into a spin edit is not normalised here.
QString SettingText(const RoundSealSettings& settings, const RoundSettingRow& row) {
  // get_if returns a pointer to the member pointer, so `**` is two steps: one star reads the
  // member pointer out of the variant, and the `.*` operator applies it to the settings.
  if (const auto* text = std::get_if<QString S::*>(&row.field)) return settings.**text;
  if (const auto* flag = std::get_if<bool S::*>(&row.field)) {
    return settings.**flag ? QStringLiteral("True") : QStringLiteral("False");
  }
  // The remaining fields are indexes. std::get throws if a row ever holds another type, so a new
  // field type needs its own branch here and in ApplySettingText.
  return QString::number(settings.*std::get<int S::*>(row.field));
}

// Stores one value according to the type of the row's field. A flag that cannot be read throws
// before anything is changed, while an index that cannot be read or is out of range is replaced
// without an error.
void ApplySettingText(RoundSealSettings& settings, const RoundSettingRow& row,
                      const QString& value) {
  if (const auto* text = std::get_if<QString S::*>(&row.field)) {
    // Checked before the assignment, so that a text refused here leaves the old value in place.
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
    // Only switching a button on touches the rest of its set. Applying "False" clears that one
    // flag, so a set can end up with none selected; for the colours, SealColor then gives red.
    if (*checked && row.radioGroup != nullptr) {
      for (const RoundSettingRow& other : kRows) {
        // The null test must come first, because a string_view cannot be made from a null pointer.
        // Comparing string_views compares the characters; comparing the raw pointers would depend
        // on where the strings are stored.
        if (other.radioGroup != nullptr && std::string_view(other.radioGroup) == row.radioGroup) {
          // Relies on each row with a radio group having a bool field, as the Radio helper
          // ensures; std::get would throw for another type.
          settings.*std::get<bool S::*>(other.field) = false;
        }
      }
    }
    // Has to follow the loop, which also clears the row being set. Applying "True" to Blue while
    // Red is on first turns all four colours off, then turns Blue on.
    settings.** flag = *checked;
    return;
  }
  // Text that is not a whole number counts as 0, the first entry of the list, while a number
  // outside the row's range becomes -1. For the pattern, "abc" gives 0 and a value equal to
  // kPatternCount gives -1, so code that uses the index must expect -1.
  const std::int32_t index = text::ParseWholeNumber(value).value_or(0);
  settings.*std::get<int S::*>(row.field) =
      (index >= row.minValue && index <= row.maxValue) ? index : -1;
}

}  // namespace sealmaker::seal
