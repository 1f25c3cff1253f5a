// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

#include "app/window_dialogs.h"

namespace sealmaker::app {

// The window's dialogs as every tab uses them: a save dialog that names no folder starts in the
// folder it saved to last, else where the user last saved, else in the user's documents, never
// where the program's own files are (after a preset template is opened, Qt's dialog would start
// in the presets folder and Enter would write into it); an open dialog that names none starts
// where it opened from last. The folders are remembered between runs (WindowMemory). Each file
// written is reported to `saved`.
class SaveFolderDialogs final : public WindowDialogs {
 public:
  // `inner` shows the dialogs; `excluded` is a folder saving never starts in.
  SaveFolderDialogs(WindowDialogs& inner, QString excluded,
                    std::function<void(const QString&)> saved);

  std::optional<QString> AskSaveFileName(const FileDialogRequest& request) override;
  std::optional<QString> AskOpenFileName(const FileDialogRequest& request) override;
  std::optional<Choice> AskSaveFileAndType(const FileDialogRequest& request) override;
  void ShowMessage(const QString& text) override;
  bool AskYesNo(const QString& question) override { return inner_.AskYesNo(question); }
  std::optional<int> AskWholeNumber(const QString& question, int value, int min, int max) override {
    return inner_.AskWholeNumber(question, value, min, max);
  }
  std::optional<QString> AskPassword(const QString& question) override {
    return inner_.AskPassword(question);
  }
  void ReportSaved(const QString& path) override;

  // Where a save dialog that names no folder starts.
  QString SaveFolder() const;

 private:
  FileDialogRequest WithFolder(FileDialogRequest request) const;
  bool Excluded(const QString& folder) const;

  WindowDialogs& inner_;
  QString excluded_;
  std::function<void(const QString&)> saved_;
  QString lastSaveFolder_;
};

}  // namespace sealmaker::app
