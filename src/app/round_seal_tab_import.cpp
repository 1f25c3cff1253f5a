// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the round seal's picture, and importing a picture to show and save instead.
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>

#include "app/error_wording.h"
#include "app/round_seal_tab.h"
#include "app/round_seal_tab_geometry.h"
#include "app/seal_saving.h"
#include "picture/bmp_writer.h"
#include "picture/picture_error.h"
#include "picture/picture_import.h"
#include "picture/seal_picture_files.h"
#include "seal/round/measures.h"

namespace sealmaker::app {
namespace {

using round_tab::kPnlBack;

gfx::ColorRef CaptionColor(const QString& name) {
  if (name == u"Blue") return seal::kSealBlue;
  if (name == u"Green") return seal::kSealGreen;
  if (name == u"Purple") return seal::kSealPurple;
  return seal::kSealRed;
}

}  // namespace

void RoundSealTab::BtnSaveClick() {
  if (!Named<QCheckBox>("chk1")->isChecked()) {
    SaveSealPicture(dialogs_, SealName(), [this] { return picture::EncodeGif(shownPicture_); });
    return;
  }
  // The preview itself becomes the two-colour picture before the dialog shows, and stays so
  // until the next render, also when the dialog is cancelled.
  gfx::ColorRef color = seal::kSealRed;
  for (const char* name : {"Purple", "Green", "Blue", "Red"}) {
    if (Named<QRadioButton>(name)->isChecked()) color = CaptionColor(QString::fromLatin1(name));
  }
  shownPicture_ = picture::ConvertPreviewToOneBit(shownPicture_.ToQImage(), color);
  ShowPicture(shownPicture_, signImg_->pos(), signImg_->size());
  SaveSealPicture(dialogs_, SealName(), [this] { return picture::EncodeBmp(shownPicture_); });
}

void RoundSealTab::TntButton3Click() {
  FileDialogRequest request;
  request.caption = QStringLiteral("导入图片");
  request.filter =
      QStringLiteral("GIF Image (*.gif)|*.gif|JPEG Image(*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp");
  const std::optional<QString> name = dialogs_.AskOpenFileName(request);
  if (!name || !QFileInfo(*name).isFile()) return;
  // The picture is read before anything changes: one that cannot be read is reported, and the
  // seal, its name and the window's state stay as they were.
  std::optional<picture::Bitmap> imported;
  QString failure;
  try {
    imported = picture::ReadImportedPicture(*name);
    if (!imported) failure = QStringLiteral("只能导入 GIF、JPG 和 BMP 图片");
  } catch (const picture::PictureError& e) {
    failure = WindowErrorText(e);
  }
  if (imported && imported->IsEmpty()) failure = QStringLiteral("图片中没有像素");
  if (!failure.isEmpty()) {
    dialogs_.ShowMessage(
        QStringLiteral("无法导入图片“%1”：%2").arg(QFileInfo(*name).fileName(), failure));
    return;
  }
  Named<QLineEdit>("TntEdit1")->setText(picture::FileTitle(*name));
  shownPicture_ = std::move(*imported);
  // Pictures larger than the panel are squeezed into it, each direction on its own.
  const QSize size(std::min(shownPicture_.Width(), kPnlBack.width()),
                   std::min(shownPicture_.Height(), kPnlBack.height()));
  const QPoint position((kPnlBack.width() - size.width()) / 2,
                        (kPnlBack.height() - size.height()) / 2);
  ShowPicture(shownPicture_, position, size);
  notesLabel_->hide();  // they are the seal's, which the picture stands in for
  emit designControlsEnabled(false);
  Named<QWidget>("TntEdit1")->setEnabled(true);
  Named<QWidget>("TntButton4")->setEnabled(true);
  pictureImported_ = true;
}

void RoundSealTab::TntButton4Click() {
  if (!pictureImported_) return;
  emit designControlsEnabled(true);
  Named<QWidget>("TntButton4")->setEnabled(false);
  pictureImported_ = false;
  RenderRoundSeal();
}

}  // namespace sealmaker::app
