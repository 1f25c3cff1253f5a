// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/seal_saving.h"

#include "picture/file_io.h"
#include "seal/export/output_formats.h"

namespace sealmaker::app {
namespace {

// The name without the characters of code 32 or below at either end.
QString TrimControlCharacters(const QString& name) {
  qsizetype begin = 0;
  qsizetype end = name.size();
  while (begin < end && name[begin].unicode() <= 32)
    ++begin;
  while (end > begin && name[end - 1].unicode() <= 32)
    --end;
  return name.mid(begin, end - begin);
}

}  // namespace

FileDialogRequest SealPictureDialog(const QString& initialName) {
  FileDialogRequest request;
  request.caption = QStringLiteral("保存签章");
  const QList<const seal::OutputFormatRow*> formats =
      seal::DialogFormats(seal::FormatDialog::kSaveSeal);
  request.filter = seal::DialogFilter(formats);
  request.defaultSuffix = QString::fromLatin1(formats.first()->extension);
  request.initialName = initialName;
  request.confirmOverwrite = true;
  return request;
}

void SaveSealPicture(WindowDialogs& dialogs, const QString& initialName,
                     const std::function<picture::Bytes()>& encode) {
  const std::optional<QString> name = dialogs.AskSaveFileName(SealPictureDialog(initialName));
  if (!name || TrimControlCharacters(*name).isEmpty()) return;
  const picture::Bytes bytes = encode();
  picture::WriteFileAtomically(*name, bytes);
  dialogs.ReportSaved(*name);
}

}  // namespace sealmaker::app
