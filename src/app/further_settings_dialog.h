// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QFormLayout;

namespace sealmaker::app {

// "更多设置": the round seal's settings beyond the tab (how the arc texts are laid out, the faces
// of the inner text and the riders, the code line along the lower arc and the sizes in
// millimetres), one row each with its caption and a tooltip saying what it does.
// It is not modal: the seal beside it redraws at every edit, as it does for the tab's controls.
// The tab builds the controls from its settings table and hands them over; the dialog only lays
// them out, so that reading and setting them stays with the tab.
class FurtherSettingsDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit FurtherSettingsDialog(QWidget* parent);

  // Where the controls are made: their parent until they are added.
  QWidget* Form() const { return form_; }
  // Adds `control` under the rows before it, its caption beside it (a check box or radio button
  // shows its own); `tip` becomes the tooltip of both.
  void AddRow(const QString& caption, QWidget* control, const QString& tip);

 private:
  QWidget* form_;
  QFormLayout* layout_;
};

}  // namespace sealmaker::app
