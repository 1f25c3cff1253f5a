// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/square_further_settings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include "app/control_tips.h"
#include "controls/character_limit_validator.h"
#include "controls/spin_edit.h"
#include "seal/square/square_seal_settings.h"
#include "template/template_keeping.h"
#include "text/text_limits.h"

namespace sealmaker::app {
namespace {

using seal::SquareControlKind;
using seal::SquareSettingRow;

// What each further setting does, by its row's name.
QString PurposeOfRow(const QString& name) {
  static const QHash<QString, QString> kPurposes = {
      {"EditSizeMm",
       "按毫米绘制方形章的外框尺寸：一个数为正方形，如“20”；宽x高为长方形，如“50x30”。"
       "留空则按像素边框绘制。"},
      {"EditFrameMm", "毫米方形章的边框厚度；留空则为短边的二十分之一。"},
      {"SpinEditDpi", "毫米方形章图片每英寸的像素数，决定图片的大小和清晰度。"},
      {"ComboColumns", "各列的阅读顺序：从左到右，或传统的从右到左。"},
      {"ComboSuffix", "在印章文字后加上的名章后缀。"},
      {"SealAge", "做旧：墨色不匀和斑点，0 为不做旧。"},
      {"SealAgeSeed", "做旧的随机种子：同一种子总是得到同样的印章。"},
      {"SealRoughEdge", "边框外缘的毛边程度，0 为整齐。"},
      {"SecurityLines", "横穿边框的细防伪纹路的条数，0 为不画。"},
      {"SecurityLineWidth", "防伪纹路的宽度。"},
      {"SecurityLinesFrom", "防伪纹路分布范围的起始角，自水平向右逆时针计。"},
      {"SecurityLinesTo", "防伪纹路分布范围的终止角，自水平向右逆时针计。"},
  };
  // A row without an entry gives an empty string, so the tip of its number box would hold only the
  // range.
  return kPurposes.value(name);
}

// The unit of a further setting's number box.
QString UnitOfRow(const QString& name) {
  if (name == u"SpinEditDpi") return QStringLiteral("像素/英寸");
  if (name == u"SecurityLineWidth") return QStringLiteral("0.01 毫米");
  if (name == u"SecurityLinesFrom" || name == u"SecurityLinesTo") return QStringLiteral("度");
  if (name == u"SealAgeSeed") return QStringLiteral("无");
  // Any number box not named above counts as a percentage, so a new row with another unit needs
  // its own line here.
  return QStringLiteral("百分比");
}

}  // namespace

SquareFurtherSettings::SquareFurtherSettings(QWidget* parent, Read read, Write write)
    : QDialog(parent), read_(std::move(read)), write_(std::move(write)) {
  setObjectName(QStringLiteral("SquareFurtherSettings"));
  setWindowTitle(QStringLiteral("方形章更多设置"));
  setModal(false);
  form_ = new QFormLayout(this);
  for (const SquareSettingRow& row : seal::SquareSettingRows()) {
    // The tab makes its own controls for the rows with a templateLine of 0 or more. This test has
    // to pick the remaining ones, or a setting would show up in both places or in neither.
    if (!templates::KeptByTemplates(row)) AddRow(row);
  }
  // This already calls read_ for each control, so the callbacks must work while the dialog is
  // still being constructed.
  ShowSettings();
}

QString SquareFurtherSettings::TipOf(const SquareSettingRow& row) {
  const QString name = QLatin1StringView(row.name);
  QString tip = PurposeOfRow(name);
  if (row.kind == SquareControlKind::SpinEdit) {
    tip += u'\n' + RangeTip(row.minValue, row.maxValue, UnitOfRow(name));
  }
  return tip;
}

// A ListText row becomes a combo box and every other kind a line edit, with a number box standing
// in for the plain edit when the row is a SpinEdit.
void SquareFurtherSettings::AddRow(const SquareSettingRow& row) {
  const QString name = QLatin1StringView(row.name);
  QWidget* widget = nullptr;
  if (row.kind == SquareControlKind::ListText) {
    auto* list = new QComboBox(this);
    for (const char* item : row.items)
      list->addItem(QString::fromUtf8(item));
    // Connected after the items are in: the first item added to an empty combo box becomes the
    // current one, and the signal for that would write it over the setting's real value.
    connect(list, &QComboBox::currentIndexChanged, this, [this, name, list](int index) {
      if (index >= 0) write_(name, list->currentText());
    });
    widget = list;
  } else {
    QLineEdit* edit = nullptr;
    if (row.kind == SquareControlKind::SpinEdit) {
      auto* spin = new controls::TSpinEdit(this);
      spin->SetMinValue(row.minValue);
      spin->SetMaxValue(row.maxValue);
      edit = spin;
    } else {
      edit = new QLineEdit(this);
      controls::LimitCharacters(edit, text::kMaxSettingTextLength);
    }
    // Number boxes and plain edits share this handler. It runs on each change of the text, so
    // typing 150 into an empty box writes "1", "15" and "150" in turn.
    connect(edit, &QLineEdit::textChanged, this,
            [this, name](const QString& text) { write_(name, text); });
    widget = edit;
  }
  widget->setObjectName(name);
  widget->setToolTip(TipOf(row));
  auto* label = new QLabel(QString::fromUtf8(row.caption), this);
  label->setToolTip(widget->toolTip());
  label->setBuddy(widget);
  form_->addRow(label, widget);
  controls_.insert(name, widget);
}

void SquareFurtherSettings::ShowSettings() {
  for (auto it = controls_.cbegin(); it != controls_.cend(); ++it) {
    const QString value = read_(it.key());
    // Without the blocker the new value would go out through write_, the tab would announce a
    // changed seal, and that signal would call this method again.
    const QSignalBlocker quiet(it.value());
    if (auto* list = qobject_cast<QComboBox*>(it.value())) {
      // A text that is not in the list gives -1, which clears the selection instead of showing an
      // entry the seal does not have.
      list->setCurrentIndex(list->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive));
    } else if (auto* edit = qobject_cast<QLineEdit*>(it.value()); edit->text() != value) {
      // Only a text that differs is set, so that the cursor of the edit being typed in stays.
      edit->setText(value);
    }
  }
}

}  // namespace sealmaker::app
