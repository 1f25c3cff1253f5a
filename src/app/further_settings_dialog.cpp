// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/further_settings_dialog.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sealmaker::app {

// Builds a window from a note, an initially empty form and a close button, then fills the form row
// by row through AddRow; layout_ is constructed on form_, so form_ must stay declared first.
FurtherSettingsDialog::FurtherSettingsDialog(QWidget* parent)
    : QDialog(parent), form_(new QWidget(this)), layout_(new QFormLayout(form_)) {
  setObjectName(QStringLiteral("FurtherSettings"));
  setWindowTitle(QStringLiteral("更多设置"));
  setModal(false);
  auto* intro = new QLabel(
      QStringLiteral("这些设置只保存在 JSON 印章文件（.json）中，模板文件（.tpl）不保存它们。"),
      this);
  intro->setWordWrap(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
  // Close has the reject role, so its click arrives as rejected; hiding keeps the controls and
  // their values for the next show.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
  auto* column = new QVBoxLayout(this);
  column->addWidget(intro);
  column->addWidget(form_);
  column->addWidget(buttons);
}

void FurtherSettingsDialog::AddRow(const QString& caption, QWidget* control, const QString& tip) {
  control->setToolTip(tip);
  // A check box or radio button carries its caption itself; a label beside it would repeat it.
  if (qobject_cast<QAbstractButton*>(control) != nullptr) {
    // The control spans both columns, and caption goes unused here.
    layout_->addRow(control);
    return;
  }
  auto* label = new QLabel(caption, form_);
  // Taken from the control's object name, which must therefore be set before this call:
  // SpinEditDpi gives SpinEditDpiLabel.
  label->setObjectName(control->objectName() + QStringLiteral("Label"));
  label->setBuddy(control);
  label->setToolTip(tip);
  layout_->addRow(label, control);
}

}  // namespace sealmaker::app
