// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_dialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <algorithm>

namespace sealmaker::app {
namespace {

// "GIF图像(*.gif)|*.gif|..." as Qt's name filters: "GIF图像(*.gif) (*.gif)", ...
QStringList QtNameFilters(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    filters << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(u';', u' '));
  }
  return filters;
}

QFileDialog::Options DialogOptions(const FileDialogRequest& request) {
  QFileDialog::Options options = QFileDialog::DontUseNativeDialog;
  if (!request.confirmOverwrite) options |= QFileDialog::DontConfirmOverwrite;
  return options;
}

std::optional<WindowDialogs::Choice> RunDialog(QWidget* parent, const FileDialogRequest& request,
                                               QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent, request.caption);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                     : QFileDialog::ExistingFile);
  dialog.setOptions(DialogOptions(request));
  const QStringList filters = QtNameFilters(request.filter);
  dialog.setNameFilters(filters);
  if (request.initialFilter > 0 && request.initialFilter < filters.size())
    dialog.selectNameFilter(filters[request.initialFilter]);
  dialog.setDefaultSuffix(request.defaultSuffix);
  if (!request.initialFolder.isEmpty()) dialog.setDirectory(request.initialFolder);
  if (!request.initialName.isEmpty()) dialog.selectFile(request.initialName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return WindowDialogs::Choice{
      dialog.selectedFiles().constFirst(),
      static_cast<int>(std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter())))};
}

std::optional<QString> NameOf(const std::optional<WindowDialogs::Choice>& choice) {
  if (!choice) return std::nullopt;
  return choice->fileName;
}

}  // namespace

std::optional<QString> QtWindowDialogs::AskSaveFileName(const FileDialogRequest& request) {
  return NameOf(RunDialog(parent_, request, QFileDialog::AcceptSave));
}

std::optional<QString> QtWindowDialogs::AskOpenFileName(const FileDialogRequest& request) {
  return NameOf(RunDialog(parent_, request, QFileDialog::AcceptOpen));
}

std::optional<WindowDialogs::Choice> QtWindowDialogs::AskSaveFileAndType(
    const FileDialogRequest& request) {
  return RunDialog(parent_, request, QFileDialog::AcceptSave);
}

bool QtWindowDialogs::AskYesNo(const QString& question) {
  return QMessageBox::question(parent_, QStringLiteral("vadodudid"), question,
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

std::optional<int> QtWindowDialogs::AskWholeNumber(const QString& question, int value, int min,
                                                   int max) {
  bool accepted = false;
  const int number = QInputDialog::getInt(parent_, QStringLiteral("vadodudid"), question, value,
                                          min, max, 1, &accepted);
  if (!accepted) return std::nullopt;
  return number;
}

std::optional<QString> QtWindowDialogs::AskPassword(const QString& question) {
  bool accepted = false;
  const QString typed = QInputDialog::getText(parent_, QStringLiteral("vadodudid"), question,
                                              QLineEdit::Password, QString(), &accepted);
  if (!accepted) return std::nullopt;
  return typed;
}

void QtWindowDialogs::ShowMessage(const QString& text) {
  // The control being edited keeps the focus through the message: the window is activated
  // again and the control gets the focus back, so that leaving it afterwards runs its exit check
  // (a spin edit clamps its value). Without that, a window left inactive when the box closes
  // keeps no focus, and the user has to enter and leave the control once more.
  const QPointer<QWidget> editing = parent_->window()->focusWidget();
  // Every message of the window reports an error that ended what the user asked for.
  QMessageBox::warning(parent_, QStringLiteral("vadodudid"), text);
  if (editing != nullptr && editing->isVisible()) {
    parent_->window()->activateWindow();
    editing->setFocus(Qt::ActiveWindowFocusReason);
  }
}

}  // namespace sealmaker::app
