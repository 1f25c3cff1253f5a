// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/save_folder_dialogs.h"

#include "app/window_memory.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <utility>

namespace sealmaker::app {

namespace {

// The key under which the folders every save dialog shares are remembered.
const QString kAnySave = QStringLiteral("*save*");

// Remembers the folder of `name`, chosen in the dialog `caption`, for the next run.
void KeepFolderOf(const QString& caption, const std::optional<QString>& name) {
  if (name && !name->trimmed().isEmpty()) {
    WindowMemory::KeepFolder(caption, QFileInfo(*name).absolutePath());
  }
}

}  // namespace

SaveFolderDialogs::SaveFolderDialogs(WindowDialogs& inner, QString excluded,
                                     std::function<void(const QString&)> saved)
    : inner_(inner),
      excluded_(std::move(excluded)),
      saved_(std::move(saved)),
      lastSaveFolder_(WindowMemory::Folder(kAnySave)) {}

bool SaveFolderDialogs::Excluded(const QString& folder) const {
  return QFileInfo(folder).canonicalFilePath() == QFileInfo(excluded_).canonicalFilePath();
}

QString SaveFolderDialogs::SaveFolder() const {
  if (!lastSaveFolder_.isEmpty() && !Excluded(lastSaveFolder_)) return lastSaveFolder_;
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// A save dialog that names no folder starts where it saved last, in this run or an earlier one,
// else where any dialog saved last.
FileDialogRequest SaveFolderDialogs::WithFolder(FileDialogRequest request) const {
  if (!request.initialFolder.isEmpty()) return request;
  const QString own = WindowMemory::Folder(request.caption);
  request.initialFolder = !own.isEmpty() && !Excluded(own) ? own : SaveFolder();
  return request;
}

std::optional<QString> SaveFolderDialogs::AskSaveFileName(const FileDialogRequest& request) {
  const std::optional<QString> name = inner_.AskSaveFileName(WithFolder(request));
  KeepFolderOf(request.caption, name);
  return name;
}

// An open dialog that names no folder starts where it opened from last.
std::optional<QString> SaveFolderDialogs::AskOpenFileName(const FileDialogRequest& request) {
  FileDialogRequest placed = request;
  if (placed.initialFolder.isEmpty()) placed.initialFolder = WindowMemory::Folder(request.caption);
  const std::optional<QString> name = inner_.AskOpenFileName(placed);
  KeepFolderOf(request.caption, name);
  return name;
}

std::optional<WindowDialogs::Choice> SaveFolderDialogs::AskSaveFileAndType(
    const FileDialogRequest& request) {
  std::optional<Choice> choice = inner_.AskSaveFileAndType(WithFolder(request));
  if (choice) KeepFolderOf(request.caption, choice->fileName);
  return choice;
}

void SaveFolderDialogs::ShowMessage(const QString& text) {
  inner_.ShowMessage(text);
}

void SaveFolderDialogs::ReportSaved(const QString& path) {
  lastSaveFolder_ = QFileInfo(path).absolutePath();
  WindowMemory::KeepFolder(kAnySave, lastSaveFolder_);
  inner_.ReportSaved(path);
  if (saved_) saved_(path);
}

}  // namespace sealmaker::app
