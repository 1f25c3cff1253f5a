// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "app/save_folder_dialogs.h"
#include "app/settings_history.h"
#include "app/window_dialogs.h"
#include "template/seal_json.h"
#include "template/template_keeping.h"

class QLabel;
class QPushButton;
class QCloseEvent;
class QResizeEvent;
class QTabWidget;

namespace sealmaker::app {

class RoundSealTab;
class SquareSealTab;
class DocumentTab;

// The one window "vadodudid(V3.0)": the round and square tabs above a footer. Each tab sizes the
// window to fit it when it becomes visible.
class TFrmCorvelin : public QWidget {
  Q_OBJECT

 public:
  // `dialogs` answers the window's file dialogs and shows its messages; nullptr gives the real
  // dialogs. Not owned.
  explicit TFrmCorvelin(WindowDialogs* dialogs = nullptr, QWidget* parent = nullptr);
  ~TFrmCorvelin() override;

  RoundSealTab& RoundTab() const { return *roundTab_; }
  SquareSealTab& SquareTab() const { return *squareTab_; }
  QTabWidget* Tabs() const { return pgc1_; }
  app::DocumentTab& DocumentTab() const { return *documentTab_; }
  WindowDialogs& Dialogs() const { return *dialogs_; }

  // Opens a file given to the program: a PDF on the document tab, a template or JSON seal file
  // applied on its tab. What cannot be opened is said in a message, and the window stays as it
  // was.
  void OpenFile(const QString& path);

  // Client sizes for the two tabs (outer 726 x 540 and 577 x 415 with the frame).
  static constexpr QSize kRoundClientSize{718, 506};
  static constexpr QSize kSquareClientSize{569, 381};

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  app::DocumentTab* MakeDocumentTab();
  void TabChanged(int index);
  void FitDocumentTab();
  // The tabs over the footer, filling the window.
  void LayOutClient();
  void AddShortcuts();
  // The footer's line that says where the last file went.
  void PlaceSavedLabel();
  void OfferLastSeals(QWidget* footer);
  void RestoreLastSeals();
  void KeepForNextRun();
  // Whether either seal tab's seal changed since it was saved or opened last: closing asks then.
  void MarkSealSaved(int index);
  // 撤销 and 重做 of the current seal tab: its settings as they were, applied as a seal file is.
  void WireHistory();
  void StepHistory(bool back);
  void ApplySealState(int tab, const QByteArray& state);
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool SealsChangedSinceSaved();
  void ShowSaved(const QString& path);
  // Enables or disables every design control of the window: the classes an import disables.
  void SetDesignControlsEnabled(bool enabled);

  // "保存模板" and "选择模板" of both tabs. The two template dialogs are shared by the tabs and
  // each remembers the name chosen last in it. The open dialog starts in the preset templates
  // the first time; the save dialog never does (installed, that folder is read-only): it starts
  // in the template folder used last, else where the user last saved, else in the documents.
  std::optional<QString> AskTemplateName(bool saving);
  QString NameOfType(const QString& fileName, int filterIndex);
  static templates::SealJson ParseJsonFile(const QString& name, templates::SealTab tab);
  QString TemplateSaveFolder() const;
  void KeepTemplateFolder(const QString& folder);
  void SaveRoundTemplate();
  // Saves the tab's settings as the template or JSON seal file the dialog names: `jsonText` and
  // `templateText` make them; `lost`: what a template of them would lose.
  void SaveSettings(const QList<templates::LostSetting>& lost,
                    const std::function<QByteArray()>& jsonText,
                    const std::function<QString()>& templateText);
  void OpenRoundTemplate();
  void SaveSquareTemplate();
  void OpenSquareTemplate();
  void ApplyRoundTemplateFile(const QString& name);
  void ApplySquareTemplateFile(const QString& name);
  enum class FileKind { kDocument, kRoundSeal, kSquareSeal };
  static FileKind KindOfFile(const QString& path);
  // "导出…" of either tab: a transparent PNG or an SVG, as the type chosen in the dialog says.
  void ExportSeal(bool roundSeal);
  void ExportRoundSeal() { ExportSeal(true); }
  void ExportSquareSeal() { ExportSeal(false); }
  // Runs a handler at the boundary where a control event enters the program: an error ends it
  // with a message box holding its text.
  void Guarded(const std::function<void()>& handler);

  std::unique_ptr<WindowDialogs> ownDialogs_;
  std::unique_ptr<SaveFolderDialogs> savingDialogs_;  // over the dialogs given or owned
  WindowDialogs* dialogs_;
  QLabel* savedLabel_ = nullptr;
  QPushButton* restoreButton_ = nullptr;  // "恢复上次的印章", when there is a last seal to restore
  QByteArray lastRoundSeal_;
  QByteArray lastSquareSeal_;
  SettingsHistory roundHistory_;
  SettingsHistory squareHistory_;
  bool applyingHistory_ = false;
  QByteArray savedRoundSeal_;   // the round seal as saved or opened last
  QByteArray savedSquareSeal_;  // the square seal as saved or opened last
  QString savedPath_;
  QTabWidget* pgc1_ = nullptr;
  RoundSealTab* roundTab_ = nullptr;
  SquareSealTab* squareTab_ = nullptr;
  app::DocumentTab* documentTab_ = nullptr;
  bool shown_ = false;
  int shownTab_ = -1;
  QSize documentTabSize_;       // as the user left it; invalid before it was shown
  QString lastSavedTemplate_;   // the save dialog's remembered name
  QString lastOpenedTemplate_;  // the open dialog's remembered name
  QString lastTemplateFolder_;  // the folder of the template opened or saved last
  int lastExportType_ = 0;      // the export dialog's entry of the format written last
  int lastTemplateType_ = 0;    // the save dialog's entry: 0 template, 1 JSON seal file
};

}  // namespace sealmaker::app
