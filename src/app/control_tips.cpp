// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/control_tips.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include "controls/float_edit.h"
#include "controls/spin_edit.h"

namespace sealmaker::app {
namespace {

// The unit of each number box of the square tab, by its name. (The round tab takes its units
// from its settings table.)
QString UnitOf(const QString& control) {
  // This is the fallback for a name the table below lacks, so it must stay the unit that unlisted
  // boxes use.
  static const QString kInch96 = QStringLiteral("1/96 英寸（96 DPI 下为一像素）");
  static const QString kPixel = QStringLiteral("像素");
  // Lists the exceptions alone. Keys must match the object names exactly, case included, because a
  // misspelt one raises no error and just gets the fallback.
  static const QHash<QString, QString> kUnits = {
      {"SpinEdit24", kPixel},
      {"SpinEdit23", kPixel},
      {"SpinEdit17", kPixel},
      {"SpinEdit19", kPixel},
  };
  // SpinEdit17 gives 像素, while a name not listed, or an empty one, gives the 1/96 inch text. A new
  // box that counts in pixels therefore needs its own entry above.
  return kUnits.value(control, kInch96);
}

// What each control of the seal tabs does, by its object name: one sentence, the range and unit
// being said apart.
const QHash<QString, QString>& Purposes() {
  // Built on the first call and kept for the rest of the run. Both tabs share this one table, so
  // an object name can have only one meaning across them. Renaming a control without changing its
  // key here silently loses its sentence.
  static const QHash<QString, QString> kPurposes = {
      // The round tab.
      {"CombFont", "印章正文、附文和内环文字所用的字体。"},
      {"EdtWordWidth", "正文每个字的宽度，数值越小字越窄。"},
      {"EdtSignTitle", "沿印章上方圆弧排列的正文，通常是单位名称。"},
      {"Title", "正文的字号。"},
      {"SpinEdit4", "印章外环的宽度。"},
      {"SpinEdit5", "印章外环的高度；与宽度不同时为椭圆章。"},
      {"EdtSumAngle", "正文在圆弧上所占的角度，越大字排得越开。"},
      {"FloatEdit1", "正文沿圆弧整体转动的角度，用于左右对齐。"},
      {"SpinEdit6", "外环线条的粗细。"},
      {"EdtCircleSpace", "正文离外环的距离，越大正文越靠里。"},
      {"CheckBox2", "在外环外再画一道环。"},
      {"SpinEdit12", "两道外环之间的距离。"},
      {"SpinEdit25", "第二道外环线条的粗细。"},
      {"ComboBoxEx1", "印章中心的图案，如五角星。"},
      {"EdtCenter", "中心图案的大小。"},
      {"CheckBox4", "是否画中心图案。"},
      {"Red", "用红色绘制印章。"},
      {"Blue", "用蓝色绘制印章。"},
      {"Green", "用绿色绘制印章。"},
      {"Purple", "用紫色绘制印章。"},
      {"SpinEdit13", "保存的印章图片每英寸的像素数，决定图片的大小和清晰度。"},
      {"TntCheckBox1", "画一条与正文首字对齐的竖线，便于检查正文是否左右对称。"},
      {"CheckBox1", "在附文上下各画一条平行线。"},
      {"SpinEdit2", "平行线的长度。"},
      {"SpinEdit10", "平行线的粗细。"},
      {"SpinEdit11", "平行线整体上下移动的距离。"},
      {"EdtRider1", "横排在中心图案下方的附文，如“合同专用章”。"},
      {"EdtRider1Size", "附文1的字号。"},
      {"EdtRider1Width", "附文1每个字的宽度。"},
      {"SpinEdit1", "附文1上下移动的距离。"},
      {"EdtRider2", "附文3，可横排或沿下方圆弧排列，常用于印章编码。"},
      {"RadioButton1", "附文3横排（平行）。"},
      {"RadioButton2", "附文3沿下方圆弧排列（弧形）。"},
      {"SpinEdit8", "附文3的字号。"},
      {"SpinEdit9", "附文3每个字的宽度。"},
      {"SpinEdit7", "附文3横排时下移的距离，弧形时离外环的距离。"},
      {"SpinEdit3", "附文3沿弧形排列时所占的角度。"},
      {"TntEdit1", "保存印章图片时建议的文件名。"},
      {"EdtRider3", "横排在附文1下方的附文2。"},
      {"EdtRider3Size", "附文2的字号。"},
      {"EdtRider3Width", "附文2每个字的宽度。"},
      {"SpinEdit16", "附文2上下移动的距离。"},
      {"SpinEdit14", "正文笔画加粗的程度。"},
      {"EdtSignTitle2", "沿内环排列的文字。"},
      {"EdtWordWidth3", "内环文字每个字的宽度。"},
      {"Title3", "内环文字左端的倾斜。"},
      {"SpinEdit18", "内环文字笔画加粗的程度。"},
      {"SpinEdit20", "内环文字右端的倾斜。"},
      {"EdtSumAngle3", "内环文字所占的角度。"},
      {"FloatEdit2", "内环文字沿圆弧整体转动的角度。"},
      {"EdtCircleSpace3", "内环文字离外环的距离。"},
      {"CheckBox3", "在外环内画一道内环。"},
      {"SpinEdit15", "内环与外环之间的距离。"},
      {"SpinEdit22", "内环文字整体水平移动的距离。"},
      {"SpinEdit21", "内环文字整体垂直移动的距离。"},
      {"SpinEdit26", "内环线条的粗细。"},
      {"chk1", "勾选后“保存签章”保存为单色 BMP 图片，否则保存为 GIF 图片。"},
      {"BtnSave", "把当前显示的印章保存为图片文件。"},
      {"BtnExport", "把印章导出为透明背景的 PNG 图片或 SVG 矢量图。"},
      {"TntButton1", "把当前圆形章的设置保存为模板文件，以后可再打开。"},
      {"TntButton2", "打开模板文件，把其中的设置用到圆形章上。"},
      {"TntButton3", "导入一张图片显示在预览处，以便与印章对比；导入期间不能修改印章。"},
      {"TntButton4", "删除导入的图片，重新显示印章。"},
      {"BtnExtract", "从扫描件或照片中找出盖上的印章，去掉纸面和黑字，存为透明背景的 PNG 图片。"},
      {"Button1", "关闭窗口，退出程序。"},
      // The square tab.
      {"CombFont2", "方形章文字所用的字体。"},
      {"Edit1", "方形章上的文字，按列排列。"},
      {"SpinEdit17", "边框下边的位置。"},
      {"SpinEdit19", "边框右边的位置。"},
      {"SpinEdit23", "边框左边的位置。"},
      {"SpinEdit24", "边框上边的位置。"},
      {"ComboBox2", "方框线条的粗细。"},
      {"ComboBox7", "方形章文字的字号。"},
      {"ComboBox8", "方形章文字是否加粗。"},
      {"ComboBox9", "每列排几个字。"},
      {"ComboBox10", "相邻两个字之间的距离。"},
      {"RBred", "用红色绘制方形章。"},
      {"RBblue", "用蓝色绘制方形章。"},
      {"RBGreen", "用绿色绘制方形章。"},
      {"RBPurple", "用紫色绘制方形章。"},
      {"TntButton5", "把方形章保存为 GIF 图片文件。"},
      {"TntButton7", "把当前方形章的设置保存为模板文件，以后可再打开。"},
      {"TntButton8", "打开模板文件，把其中的设置用到方形章上。"},
      {"BtnExport2", "把方形章导出为透明背景的 PNG 图片或 SVG 矢量图。"},
      {"Paintbt", "按当前设置重新绘制方形章。"},
      {"TntButton6", "关闭窗口，退出程序。"},
  };
  return kPurposes;
}

// Format 'g' with 10 significant digits drops trailing zeros and the binary tail: 100 prints as
// "100" and 0.1 as "0.1". From 10000000000 on it switches to an exponent, "1e+10".
QString Number(long double value) {
  return QString::number(static_cast<double>(value), 'g', 10);
}

}  // namespace

// Gives an empty string for a name without an entry, which AddPurposeTips takes as the sign to
// leave that control alone.
QString PurposeOf(const QString& name) {
  return Purposes().value(name);
}

// Puts the purpose in front of the tip a control already has. Run it after AddRangeTips, which
// replaces the whole tip and would wipe out the purpose.
void AddPurposeTips(QWidget* window) {
  // The search goes through all nesting levels below the window, but does not include the window
  // itself.
  for (QWidget* control : window->findChildren<QWidget*>()) {
    const QString purpose = PurposeOf(control->objectName());
    // The prefix test makes a repeated call harmless: a tip that already opens with its purpose is
    // not given it twice.
    if (purpose.isEmpty() || control->toolTip().startsWith(purpose)) continue;
    const QString detail = control->toolTip();
    // With a range tip present the result has two lines, purpose then range. Without one, the
    // purpose stands alone, with no trailing line break.
    control->setToolTip(detail.isEmpty() ? purpose : purpose + u'\n' + detail);
  }
}

QString RangeTip(long double min, long double max, const QString& unit) {
  // One arg call with three strings fills all the places in a single pass, so a percent sign and
  // digit inside the unit would not be taken for a place marker.
  return QStringLiteral("范围 %1 至 %2，单位：%3").arg(Number(min), Number(max), unit);
}

// Overwrites any earlier tip of the number boxes on the page. The limits are read once, at this
// call, so a range changed later needs another call, followed by AddPurposeTips.
void AddRangeTips(QWidget* page) {
  for (auto* spin : page->findChildren<controls::TSpinEdit*>()) {
    spin->setToolTip(RangeTip(spin->MinValue(), spin->MaxValue(), UnitOf(spin->objectName())));
  }
  for (auto* edit : page->findChildren<controls::TFloatEdit*>()) {
    edit->setToolTip(RangeTip(edit->Min(), edit->Max(), UnitOf(edit->objectName())));
  }
}

}  // namespace sealmaker::app
