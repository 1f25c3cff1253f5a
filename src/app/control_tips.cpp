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
  static const QString kInch96 = QStringLiteral("1/96 英寸（96 DPI 下为一像素）");
  static const QString kPixel = QStringLiteral("像素");
  static const QHash<QString, QString> kUnits = {
      {"SpinEdit24", kPixel},
      {"SpinEdit23", kPixel},
      {"SpinEdit17", kPixel},
      {"SpinEdit19", kPixel},
  };
  return kUnits.value(control, kInch96);
}

QString Number(long double value) {
  return QString::number(static_cast<double>(value), 'g', 10);
}

}  // namespace

QString RangeTip(long double min, long double max, const QString& unit) {
  return QStringLiteral("范围 %1 至 %2，单位：%3").arg(Number(min), Number(max), unit);
}

void AddRangeTips(QWidget* page) {
  for (auto* spin : page->findChildren<controls::TSpinEdit*>()) {
    spin->setToolTip(RangeTip(spin->MinValue(), spin->MaxValue(), UnitOf(spin->objectName())));
  }
  for (auto* edit : page->findChildren<controls::TFloatEdit*>()) {
    edit->setToolTip(RangeTip(edit->Min(), edit->Max(), UnitOf(edit->objectName())));
  }
}

}  // namespace sealmaker::app
