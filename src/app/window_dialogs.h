// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "controls/message_display.h"

namespace sealmaker::app {

// What a file dialog of the window is asked to show.
struct FileDialogRequest {
  QString caption;
  // Entries as "description|pattern" pairs joined by "|", for example
  // "GIF图像(*.gif)|*.gif|GIF图像(*.bmp)|*.bmp".
  QString filter;
  int initialFilter = 0;          // the entry selected when the dialog opens, 0 for the first
  QString defaultSuffix;          // appended to a name typed without an extension ("gif"), or empty
  QString initialName;            // the file name filled in, or empty
  QString initialFolder;          // the folder shown when no name is filled in, or empty
  bool confirmOverwrite = false;  // saving: ask before replacing an existing file
};

// The window's dialogs and message boxes, behind one interface so that tests can answer a file
// dialog with a name, or cancel it, and see the messages without a real dialog.
class WindowDialogs : public controls::MessageDisplay {
 public:
  // The chosen name, or nothing when the user cancels.
  virtual std::optional<QString> AskSaveFileName(const FileDialogRequest& request) = 0;
  // The chosen name of an existing file, or nothing when the user cancels.
  virtual std::optional<QString> AskOpenFileName(const FileDialogRequest& request) = 0;

  // A save dialog whose chosen filter entry matters: the name and the entry's index (0 for the
  // first), or nothing when the user cancels.
  struct Choice {
    QString fileName;
    int filterIndex = 0;
  };
  virtual std::optional<Choice> AskSaveFileAndType(const FileDialogRequest& request) = 0;

  // Asks `question` with 是 and 否; true for 是.
  virtual bool AskYesNo(const QString& question) = 0;

  // Asks for a whole number from `min` to `max`, `value` filled in; nothing when the user
  // cancels. Without a dialog of its own the value stands.
  virtual std::optional<int> AskWholeNumber(const QString& question, int value, int min, int max) {
    (void)question;
    (void)min;
    (void)max;
    return value;
  }

  // Asks for a password with `question`, the typed text hidden; nothing when the user cancels.
  // Without a dialog of its own there is none.
  virtual std::optional<QString> AskPassword(const QString& question) {
    (void)question;
    return std::nullopt;
  }

  // A file the user asked for was written at `path`.
  virtual void ReportSaved(const QString& path) { (void)path; }
};

// The real dialogs: Qt's file dialogs and a modal message box over `parent`.
class QtWindowDialogs final : public WindowDialogs {
 public:
  explicit QtWindowDialogs(QWidget* parent) : parent_(parent) {}
  std::optional<QString> AskSaveFileName(const FileDialogRequest& request) override;
  std::optional<QString> AskOpenFileName(const FileDialogRequest& request) override;
  std::optional<Choice> AskSaveFileAndType(const FileDialogRequest& request) override;
  void ShowMessage(const QString& text) override;
  bool AskYesNo(const QString& question) override;
  std::optional<int> AskWholeNumber(const QString& question, int value, int min, int max) override;
  std::optional<QString> AskPassword(const QString& question) override;

 private:
  QWidget* parent_;
};

}  // namespace sealmaker::app
