#include "app/window_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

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

std::optional<QString> RunDialog(QWidget* parent, const FileDialogRequest& request,
                                 QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent, request.caption);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                     : QFileDialog::ExistingFile);
  dialog.setOptions(DialogOptions(request));
  dialog.setNameFilters(QtNameFilters(request.filter));
  dialog.setDefaultSuffix(request.defaultSuffix);
  if (!request.initialName.isEmpty()) dialog.selectFile(request.initialName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

}  // namespace

std::optional<QString> QtWindowDialogs::AskSaveFileName(const FileDialogRequest& request) {
  return RunDialog(parent_, request, QFileDialog::AcceptSave);
}

std::optional<QString> QtWindowDialogs::AskOpenFileName(const FileDialogRequest& request) {
  return RunDialog(parent_, request, QFileDialog::AcceptOpen);
}

void QtWindowDialogs::ShowMessage(const QString& text) {
  QMessageBox::information(parent_, QStringLiteral("vadodudid"), text);
}

}  // namespace sealmaker::app
