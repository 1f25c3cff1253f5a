// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QWidget>
#include <functional>
#include <vector>

#include "app/window_dialogs.h"
#include "seal/square/square_seal_composer.h"
#include "template/seal_json.h"

class QButtonGroup;
class QPushButton;

namespace sealmaker::seal {
struct SquareSettingRow;
}

namespace sealmaker::app {

class SquareFurtherSettings;

// A control of the tab with the design class it stands for ("TPanel", "TTntButton", "TSpinEdit",
// "TTntComboBox", "TTntRadioButton"): the classes whose controls an imported picture disables.
struct DesignControl {
  QString className;
  QWidget* widget;
};

// The "方形章" tab: the square seal's controls, its drawing panel `gp` showing the captured
// picture, "保存签章", the template buttons and "关闭". Every change of a control runs its change
// handler in the square seal composer, which redraws; the panel then shows the result. Errors of
// an event are shown as a message through the window's dialogs.
class SquareSealTab : public QWidget {
  Q_OBJECT

 public:
  // `sealName` gives the text of "印章名称：" on the round tab, the save dialog's initial name.
  SquareSealTab(WindowDialogs& dialogs, std::function<QString()> sealName,
                QWidget* parent = nullptr);

  // The tab became visible: the window calls it every time, after setting its own size.
  void ts2Show();

  // Sets the control called `name` (a row of the square settings table) from a template line's
  // text, as its widget would take it: a text as it stands, a list item of that exact text
  // (false, and nothing changes, when there is none), an index (out of the list: no item), a
  // colour button "True"/"False". A value that changes the widget runs the control's handler and
  // redraws. Throws std::invalid_argument for an unknown name or a boolean that is not one.
  bool SetControlText(QStringView name, const QString& value);
  // The text the control called `name` holds, as a template line keeps it.
  QString ControlText(QStringView name) const;
  // Applies a template's lines as the command line does (every value takes its handler's effect,
  // then one redraw) and shows the result in the controls. A template that does not fit throws
  // TemplateError with nothing changed; a frame too large to draw throws after the values are in.
  void ApplyTemplate(const QStringList& lines);
  // Opens a JSON seal file's values as the command line does: the tab as first shown, then each
  // value as its control's change handler takes it; shows the result in the controls. A value the
  // tab does not take throws with nothing changed.
  void ApplyJson(const templates::SealJson& json);
  // The redraw of the hidden "生成印章" button: composes the square seal again.
  void PaintbtClick();

  const seal::SquareSealComposer& Composer() const { return composer_; }
  // "保存模板" and "选择模板": placed, not wired here.
  QPushButton* SaveTemplateButton() const { return saveTemplateButton_; }
  QPushButton* OpenTemplateButton() const { return openTemplateButton_; }
  // "更多设置…": opens (or brings up) the dialog of the settings without a control on the tab.
  QPushButton* FurtherSettingsButton() const { return furtherSettingsButton_; }
  // The tab's controls of the design classes, in the order the classes are tested. Each also
  // carries its class in the property "designClass".
  std::vector<DesignControl> DesignControls() const;

 signals:
  // "关闭" was clicked: the window closes, which ends the program.
  void closeRequested();
  // The composer took a change (an edit, a template): the window's undo history looks at it.
  void sealChanged();

 protected:
  // Paints the drawing panel, enabled or not, with what the composer says it shows.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void CreateRowControl(const seal::SquareSettingRow& row);
  void PlaceControls();
  void ConnectControls();
  // Runs the change of control `name` to `value` in the composer; errors become messages.
  void OnControlChanged(const QString& name, const QString& value);
  void TntButton5Click();
  void ShowFurtherSettings();
  void RunEvent(const std::function<void()>& event);
  void RefreshPanel();
  // Brings every control in line with the composer's settings without running their handlers.
  void ShowComposerSettings();
  QWidget* Control(const char* name) const;

  WindowDialogs& dialogs_;
  std::function<QString()> sealName_;
  seal::SquareSealComposer composer_;
  QHash<QString, QWidget*> controls_;  // the settings table's controls by name
  QButtonGroup* colourButtons_ = nullptr;
  QWidget* drawingPanel_ = nullptr;  // gp
  QImage panelView_;
  QPushButton* saveSealButton_ = nullptr;      // TntButton5
  QPushButton* closeButton_ = nullptr;         // TntButton6
  QPushButton* saveTemplateButton_ = nullptr;  // TntButton7
  QPushButton* openTemplateButton_ = nullptr;  // TntButton8
  QPushButton* paintButton_ = nullptr;         // Paintbt, hidden
  QPushButton* furtherSettingsButton_ = nullptr;
  SquareFurtherSettings* furtherSettings_ = nullptr;  // made when first asked for
};

}  // namespace sealmaker::app
