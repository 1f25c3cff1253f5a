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
  // The lower bound is begin rather than 0, so for a name made only of such characters both ends
  // meet and the result is empty.
  while (end > begin && name[end - 1].unicode() <= 32)
    --end;
  return name.mid(begin, end - begin);
}

}  // namespace

FileDialogRequest SealPictureDialog(const QString& initialName, picture::PictureFileFormat format) {
  FileDialogRequest request;
  request.caption = QStringLiteral("保存签章");
  const QList<const seal::OutputFormatRow*> formats =
      seal::DialogFormats(seal::FormatDialog::kSaveSeal);
  request.filter = seal::DialogFilter(formats);
  for (qsizetype i = 0; i < formats.size(); ++i) {
    if (formats[i]->picture == format) {
      // The index is a position in the same list the filter text was built from; a format missing
      // from that list leaves the request's own defaults.
      request.initialFilter = static_cast<int>(i);
      request.defaultSuffix = QString::fromLatin1(formats[i]->extension);
    }
  }
  request.initialName = initialName;
  request.confirmOverwrite = true;
  return request;
}

bool SaveSealPicture(WindowDialogs& dialogs, const FileDialogRequest& request,
                     const std::function<picture::Bytes()>& encode) {
  const std::optional<QString> name = dialogs.AskSaveFileName(request);
  // The trimmed copy only decides whether there is a name at all; the file is written under the
  // name exactly as the dialog gave it.
  if (!name || TrimControlCharacters(*name).isEmpty()) return false;
  const picture::Bytes bytes = encode();
  picture::WriteFileAtomically(*name, bytes);
  // Reached only when the write did not throw, so a failed save is not reported as done.
  dialogs.ReportSaved(*name);
  return true;
}

}  // namespace sealmaker::app
