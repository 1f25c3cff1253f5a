// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/save_folder_dialogs.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <utility>

namespace sealmaker::app {

// Passes dialog calls on to `inner`, filling in a start folder for the two save dialogs on the
// way. ReportSaved keeps the folder of the file just written, and SaveFolder reads it back when a
// later save request names none. `inner` is held by reference, so it must outlive this object.
SaveFolderDialogs::SaveFolderDialogs(WindowDialogs& inner, QString excluded,
                                     std::function<void(const QString&)> saved)
    : inner_(inner), excluded_(std::move(excluded)), saved_(std::move(saved)) {}

QString SaveFolderDialogs::SaveFolder() const {
  // Canonical paths make a link to the excluded folder count as that folder; its subfolders are
  // not excluded.
  if (!lastSaveFolder_.isEmpty() &&
      QFileInfo(lastSaveFolder_).canonicalFilePath() != QFileInfo(excluded_).canonicalFilePath()) {
    return lastSaveFolder_;
  }
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

FileDialogRequest SaveFolderDialogs::WithFolder(FileDialogRequest request) const {
  if (request.initialFolder.isEmpty()) request.initialFolder = SaveFolder();
  return request;
}

std::optional<QString> SaveFolderDialogs::AskSaveFileName(const FileDialogRequest& request) {
  return inner_.AskSaveFileName(WithFolder(request));
}

std::optional<QString> SaveFolderDialogs::AskOpenFileName(const FileDialogRequest& request) {
  return inner_.AskOpenFileName(request);
}

std::optional<WindowDialogs::Choice> SaveFolderDialogs::AskSaveFileAndType(
    const FileDialogRequest& request) {
  return inner_.AskSaveFileAndType(WithFolder(request));
}

void SaveFolderDialogs::ShowMessage(const QString& text) {
  inner_.ShowMessage(text);
}

void SaveFolderDialogs::ReportSaved(const QString& path) {
  lastSaveFolder_ = QFileInfo(path).absolutePath();
  inner_.ReportSaved(path);
  // Calling an empty std::function would throw, hence the test.
  if (saved_) saved_(path);
}

}  // namespace sealmaker::app
