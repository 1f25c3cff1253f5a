// SPDX-License-Identifier: GPL-3.0-or-later
// The round tab's events: each setting control's change runs the handler its row of the settings
// table names; the arrows step the offsets; the buttons save, import and close.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/event_boundary.h"
#include "app/further_settings_dialog.h"
#include "app/round_seal_tab.h"
#include "controls/float_edit.h"
#include "controls/spin_button.h"
#include "controls/spin_edit.h"

namespace sealmaker::app {

void RoundSealTab::Wire() {
  for (const seal::RoundSettingRow& row : seal::RoundSettingRows()) {
    WireSettingControl(row, Control(QString::fromLatin1(row.name)));
  }
  connect(Named<QPushButton>("BtnSave"), &QPushButton::clicked, this,
          [this] { Guarded([this] { BtnSaveClick(); }); });
  connect(Named<QPushButton>("TntButton3"), &QPushButton::clicked, this,
          [this] { Guarded([this] { TntButton3Click(); }); });
  connect(Named<QPushButton>("TntButton4"), &QPushButton::clicked, this,
          [this] { Guarded([this] { TntButton4Click(); }); });
  connect(Named<QPushButton>("BtnExtract"), &QPushButton::clicked, this,
          [this] { Guarded([this] { BtnExtractClick(); }); });
  connect(Named<QPushButton>("Button1"), &QPushButton::clicked, this,
          &RoundSealTab::closeRequested);
  connect(Named<QPushButton>("BtnFurther"), &QPushButton::clicked, this, [this] {
    further_->show();
    further_->raise();
    further_->activateWindow();
  });
}

void RoundSealTab::WireSettingControl(const seal::RoundSettingRow& row, QWidget* widget) {
  if (row.tab.handler == seal::RoundTabHandler::None) return;
  const auto changed = [this, &row, widget] { Guarded([&] { OnSettingChanged(row, widget); }); };
  switch (row.kind) {
    case seal::ControlKind::Text:
    case seal::ControlKind::SpinEdit:
    case seal::ControlKind::FloatEdit:
    case seal::ControlKind::Millimetres:
      connect(qobject_cast<QLineEdit*>(widget), &QLineEdit::textChanged, this, changed);
      break;
    case seal::ControlKind::FontName:
      connect(qobject_cast<QComboBox*>(widget), &QComboBox::editTextChanged, this, changed);
      break;
    case seal::ControlKind::Index:
      connect(qobject_cast<QComboBox*>(widget), &QComboBox::currentIndexChanged, this, changed);
      break;
    case seal::ControlKind::CheckBox:
    case seal::ControlKind::RadioButton: {
      const bool radio = row.kind == seal::ControlKind::RadioButton;
      connect(qobject_cast<QAbstractButton*>(widget), &QAbstractButton::toggled, this,
              [radio, changed](bool checked) {
                // A radio button's click comes with becoming checked; a check box's with any
                // change.
                if (!radio || checked) changed();
              });
      break;
    }
  }
  if (row.tab.handler == seal::RoundTabHandler::Offset) {
    auto* edit = qobject_cast<controls::TFloatEdit*>(widget);
    controls::TSpinButton* arrows = arrows_.value(widget->objectName());
    connect(arrows, &controls::TSpinButton::UpClick, this, [=, this] { StepOffset(edit, 0.001L); });
    connect(arrows, &controls::TSpinButton::DownClick, this,
            [=, this] { StepOffset(edit, -0.001L); });
  }
}

void RoundSealTab::OnSettingChanged(const seal::RoundSettingRow& row, QWidget* sender) {
  switch (row.tab.handler) {
    case seal::RoundTabHandler::None:
      return;
    case seal::RoundTabHandler::Redraw:
    case seal::RoundTabHandler::Offset:
      CombFontChange(sender);
      return;
    case seal::RoundTabHandler::PatternList:
      CheckBox2Click();
      return;
    case seal::RoundTabHandler::Rider3Line:
      RadioButton1Click();
      return;
    case seal::RoundTabHandler::Rider3Arc:
      RadioButton2Click();
      return;
  }
}

void RoundSealTab::Guarded(const std::function<void()>& handler) {
  RunGuarded(dialogs_, handler);
}

void RoundSealTab::CombFontChange(QWidget* sender) {
  // An emptied spin edit draws nothing: the preview keeps the last picture.
  if (auto* spin = qobject_cast<controls::TSpinEdit*>(sender);
      spin != nullptr && spin->text().isEmpty()) {
    return;
  }
  RenderRoundSeal();
}

void RoundSealTab::CheckBox2Click() {
  ShowPatternListOfCheckedColour();
  RenderRoundSeal();
}

void RoundSealTab::ShowPatternListOfCheckedColour() {
  const std::pair<const char*, seal::PatternColor> lists[] = {
      {"Red", seal::PatternColor::Red},
      {"Blue", seal::PatternColor::Blue},
      {"Green", seal::PatternColor::Green},
      {"Purple", seal::PatternColor::Purple}};
  for (const auto& [name, color] : lists) {
    if (Named<QRadioButton>(name)->isChecked()) ShowPatternList(color);
  }
}

void RoundSealTab::ShowPatternList(seal::PatternColor color) {
  auto* combo = Named<QComboBox>("ComboBoxEx1");
  const QSignalBlocker quiet(combo);  // the index stays; only the pictures change
  for (int i = 0; i < combo->count(); ++i) {
    QImage picture;
    patterns_.GetBitmap(color, i, picture);
    combo->setItemIcon(i, QPixmap::fromImage(picture));
  }
}

void RoundSealTab::StepOffset(controls::TFloatEdit* edit, long double step) {
  Guarded([&] {
    // A changed text renders through the edit's change event, then the step renders once more.
    edit->SetValue(edit->Value() + step);
    RenderRoundSeal();
  });
}

void RoundSealTab::RadioButton1Click() {
  Named<QLabel>("Label27")->setText(QStringLiteral("下移："));
  Named<QWidget>("Label26")->hide();
  Named<QWidget>("SpinEdit3")->hide();
  RenderRoundSeal();
}

void RoundSealTab::RadioButton2Click() {
  Named<QLabel>("Label27")->setText(QStringLiteral("环绕："));
  Named<QWidget>("Label26")->show();
  Named<QWidget>("SpinEdit3")->show();
  RenderRoundSeal();
}

}  // namespace sealmaker::app
