// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QLabel>
#include <QWidget>
#include <functional>

#include "app/window_dialogs.h"
#include "picture/bitmap.h"
#include "seal/round/round_seal_renderer.h"
#include "seal/round/round_seal_settings.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace sealmaker::controls {
class TFloatEdit;
class TSpinButton;
class TSpinEdit;
}  // namespace sealmaker::controls

namespace sealmaker::app {

class DraggableRuler;
class FurtherSettingsDialog;

// The round tab "圆形章": a column of parameter rows on the left, the preview with its ruler and
// the buttons on the right. Every change of a parameter redraws the seal at once, synchronously,
// from the controls' values at that moment; the controls are the settings.
class RoundSealTab : public QWidget {
  Q_OBJECT

 public:
  // `patterns` stands in for the shipped pattern library when given (tests); not owned. The
  // pattern list shows its pictures and the seal is drawn with them.
  RoundSealTab(WindowDialogs& dialogs, QWidget* parent = nullptr,
               const seal::PatternProvider* patterns = nullptr);
  ~RoundSealTab() override;

  // The control with the object name `name` (a name of the round settings table, or one of the
  // buttons, panels and labels of the tab); nullptr when there is none.
  QWidget* Control(const QString& name) const;
  // The values the controls hold now, as the render pass reads them. Reading an emptied float edit
  // rewrites its text first ("0", then its formatted zero), as reading its value always does.
  seal::RoundSealSettings ReadSettings();
  // Sets every control from `settings`; each control that changes fires its own event, but the
  // renders those events ask for are held back and the seal is drawn once at the end.
  void ApplySettings(const seal::RoundSealSettings& settings);

  // The round tab became visible: draw the seal.
  void ts1Show();
  // The one entry point that redraws the round seal. A render asked for while one runs is run
  // right after it, so the preview always ends showing the current values.
  void RenderRoundSeal();

  const seal::RoundSealRenderer& Renderer() const { return renderer_; }
  // Where the tab's centre patterns come from, for files drawn from its settings.
  const seal::PatternProvider& Patterns() const { return patterns_; }
  // The picture the preview shows and "保存签章" saves.
  const picture::Bitmap& ShownPicture() const { return shownPicture_; }
  QLabel* SignImg() const { return signImg_; }
  // The dialog of the settings beyond the tab ("更多设置…"), hidden until the button shows it.
  FurtherSettingsDialog* FurtherSettings() const { return further_; }
  bool FPictureImported() const { return pictureImported_; }
  QString SealName() const;

  // The handlers of the tab's buttons.
  void BtnSaveClick();
  void TntButton3Click();
  void TntButton4Click();
  // "提取印章": the seals of a scan, in a dialog that saves the chosen one as a PNG.
  void BtnExtractClick();

 signals:
  void closeRequested();
  // The import state changed: the window disables or enables the design controls of both tabs.
  void designControlsEnabled(bool enabled);
  // The seal was drawn again from the controls: the window's undo history looks at what changed.
  void sealChanged();

 private:
  // --- building the controls (round_seal_tab_controls.cpp) ---
  void CreateControls();
  QButtonGroup* RadioGroup(const QString& name);
  QWidget* CreateSettingControl(const seal::RoundSettingRow& row, QWidget* parent);
  // Puts the control of `row` and its label where the row says, with its tip and its arrows.
  void PlaceSettingControl(const seal::RoundSettingRow& row, QWidget* widget);
  void AddDecorations();
  void LayOutRightSide();
  // --- wiring (round_seal_tab_wiring.cpp) ---
  void Wire();
  void WireSettingControl(const seal::RoundSettingRow& row, QWidget* widget);
  void OnSettingChanged(const seal::RoundSettingRow& row, QWidget* sender);
  void CombFontChange(QWidget* sender);
  void CheckBox2Click();
  void StepOffset(controls::TFloatEdit* edit, long double step);
  void RadioButton1Click();
  void RadioButton2Click();
  void ShowPatternList(seal::PatternColor color);
  void ShowPatternListOfCheckedColour();
  // --- the render pass and the preview (round_seal_tab.cpp) ---
  void ApplyEnabledGroups(const seal::RoundSealEnabledGroups& groups);
  void ShowSeal(const seal::RoundSealSettings& settings);
  // The last complete pass's notes under the seal, the whole of them in the label's tip.
  void ShowNotes();
  // Shows the seal's picture at `position` and `size` in the panel, sharp on a fine screen.
  void ShowSealPicture(const seal::RoundSealSettings& settings, QPoint position, QSize size);
  void ShowPicture(const picture::Bitmap& picture, QPoint position, QSize size);
  void RenderOnce();
  // Runs a handler at the boundary where a control event enters the program: an error ends it
  // with a message box holding its text.
  void Guarded(const std::function<void()>& handler);

  template <typename T>
  T* Named(const char* name) const {
    return qobject_cast<T*>(Control(QString::fromLatin1(name)));
  }

  WindowDialogs& dialogs_;
  const seal::PatternProvider& patterns_;
  seal::RoundSealRenderer renderer_;
  QHash<QString, QWidget*> controls_;
  QHash<QString, QButtonGroup*> radioGroups_;      // by the settings table's group name
  QHash<QString, controls::TSpinButton*> arrows_;  // of each offset edit, by the edit's name
  QLabel* scaleLabel_ = nullptr;                   // says that a large seal is shown scaled down
  QLabel* notesLabel_ = nullptr;  // what the fit changed, which characters a face lacks
  QLabel* signImg_ = nullptr;
  DraggableRuler* ruler_ = nullptr;
  FurtherSettingsDialog* further_ = nullptr;
  picture::Bitmap shownPicture_;
  bool rendering_ = false;
  bool renderRequested_ = false;
  bool rendersHeld_ = false;  // while a whole set of values is applied
  bool pictureImported_ = false;
  // "印章名称：" as the user left it before a picture was imported, and the picture's title the
  // import put there: releasing the picture gives the name back unless it was edited meanwhile.
  QString nameBeforeImport_;
  QString importedTitle_;
};

}  // namespace sealmaker::app
