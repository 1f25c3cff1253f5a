// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/control_tips.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include "controls/float_edit.h"
#include "controls/spin_edit.h"

namespace sealmaker::app {
namespace {

// The unit of each number box, by its name.
QString UnitOf(const QString& control) {
  // The texts and the table are static, so they are built at the first call and shared by the
  // later ones.
  static const QString kMm = QStringLiteral("毫米");
  static const QString kInch96 = QStringLiteral("1/96 英寸（96 DPI 下为一像素）");
  static const QString kPoint = QStringLiteral("磅");
  static const QString kDegree = QStringLiteral("度");
  static const QString kRadian = QStringLiteral("弧度");
  static const QString kWorkingPixel =
      QStringLiteral("绘制像素（图片 DPI 的三倍精度，不随 DPI 缩放）");
  static const QString kTilt = QStringLiteral("每单位 0.005");
  static const QString kPixel = QStringLiteral("像素");
  // The keys are the object names of the controls: a box renamed without its entry here falls back
  // to the default unit, with no error.
  static const QHash<QString, QString> kUnits = {
      {"SpinEdit4", kMm},
      {"SpinEdit5", kMm},
      {"Title", kPoint},
      {"EdtRider1Size", kPoint},
      {"EdtRider3Size", kPoint},
      {"SpinEdit8", kPoint},
      {"EdtSumAngle", kDegree},
      {"EdtSumAngle3", kDegree},
      {"SpinEdit3", kDegree},
      {"FloatEdit1", kRadian},
      {"FloatEdit2", kRadian},
      {"SpinEdit14", kWorkingPixel},
      {"SpinEdit18", kWorkingPixel},
      {"SpinEdit22", kWorkingPixel},
      {"SpinEdit21", kWorkingPixel},
      {"Title3", kTilt},
      {"SpinEdit20", kTilt},
      {"SpinEdit13", QStringLiteral("每英寸点数")},
      {"SpinEdit24", kPixel},
      {"SpinEdit23", kPixel},
      {"SpinEdit17", kPixel},
      {"SpinEdit19", kPixel},
  };
  // Lengths in 1/96 inch are the default and have no entries. A new box in another unit needs one,
  // or its tooltip names the wrong unit.
  return kUnits.value(control, kInch96);
}

// Ten significant digits without trailing zeros: 0.5 stays "0.5" and 3.14159265358979 becomes
// "3.141592654".
QString Number(long double value) {
  return QString::number(static_cast<double>(value), 'g', 10);
}

}  // namespace

void AddRangeTips(QWidget* page) {
  // The search goes through all nested children, not just the page's own. The limits are read now,
  // so a range changed later leaves its old tooltip until this runs again.
  for (auto* spin : page->findChildren<controls::TSpinEdit*>()) {
    spin->setToolTip(QStringLiteral("范围 %1 至 %2，单位：%3")
                         .arg(spin->MinValue())
                         .arg(spin->MaxValue())
                         .arg(UnitOf(spin->objectName())));
  }
  for (auto* edit : page->findChildren<controls::TFloatEdit*>()) {
    edit->setToolTip(
        QStringLiteral("范围 %1 至 %2，单位：%3")
            .arg(Number(edit->Min()), Number(edit->Max()), UnitOf(edit->objectName())));
  }
}

}  // namespace sealmaker::app
