// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QHash>
#include <QString>
#include <functional>

class QFormLayout;

namespace sealmaker::seal {
struct SquareSettingRow;
}

namespace sealmaker::app {

// "更多设置…" of the square tab: the square seal's settings that have no control on the tab
// (the seal in millimetres, its columns' order and suffix, aged ink and security lines), one
// control each, named as its row of the settings table. Not modal, so that the seal can be
// watched while it changes: each edit goes to the tab as its own controls' do, and redraws.
class SquareFurtherSettings : public QDialog {
  Q_OBJECT

 public:
  // `read` gives the text a setting holds by its row's name; `write` sets it, as the tab's
  // SetControlText does (the change's handler runs, and the seal is redrawn).
  using Read = std::function<QString(const QString& name)>;
  using Write = std::function<void(const QString& name, const QString& value)>;
  SquareFurtherSettings(QWidget* parent, Read read, Write write);

  // Shows the settings' values without sending them back: the tab calls it whenever its seal
  // changed, so that a template or seal file opened shows here too.
  void ShowSettings();

  // What a control of the dialog does, its range or form after: its tooltip.
  static QString TipOf(const seal::SquareSettingRow& row);

 private:
  void AddRow(const seal::SquareSettingRow& row);

  Read read_;
  Write write_;
  QFormLayout* form_ = nullptr;
  QHash<QString, QWidget*> controls_;  // by row name
};

}  // namespace sealmaker::app
