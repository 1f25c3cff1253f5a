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

// What the window says of a picture that cannot be imported: a file that is not the picture its
// name says, or one damaged, is said so in plain words, the decoder's own message after it.
QString ImportFailureText(const picture::PictureError& error) {
  using enum picture::PictureErrorCode;
  switch (error.ErrorCode()) {
    case kJpeg:
    case kJpegTooManyScans:
    case kUnknownGifVersion:
    case kUnknownExtension:
    case kBitmapNotValid:
    case kUnsupportedBitsPerPixel:
    case kPngNotValid:
    case kStreamRead:
    case kInvalidSize:
      return QStringLiteral("图片已损坏或格式不支持（详细信息：%1）")
          .arg(QString::fromUtf8(error.what()));
    default:
      return WindowErrorText(error);
  }
}

// The size a picture of `size` is shown at in a panel of `room`: its own size when it fits, else
// shrunk to fit with its proportions kept, so that a picture shown to compare with is not
// distorted.
QSize ShownImportSize(QSize size, QSize room) {
  if (size.width() <= room.width() && size.height() <= room.height()) return size;
  const double scale = std::min(static_cast<double>(room.width()) / size.width(),
                                static_cast<double>(room.height()) / size.height());
  return {std::max(1, static_cast<int>(size.width() * scale + 0.5)),
          std::max(1, static_cast<int>(size.height() * scale + 0.5))};
}

}  // namespace

void RoundSealTab::BtnSaveClick() {
  if (!Named<QCheckBox>("chk1")->isChecked()) {
    SaveSealPicture(dialogs_, SealPictureDialog(SealName()),
                    [this] { return picture::EncodeGif(shownPicture_); });
    return;
  }
  // The preview itself becomes the two-colour picture before the dialog shows, and stays so
  // until the next render once the BMP is saved. A cancelled dialog gives the preview back as it
  // was: a GIF saved next is then made from the full picture, not from the two colours of a BMP
  // that was never written.
  gfx::ColorRef color = seal::kSealRed;
  for (const char* name : {"Purple", "Green", "Blue", "Red"}) {
    if (Named<QRadioButton>(name)->isChecked()) color = CaptionColor(QString::fromLatin1(name));
  }
  picture::Bitmap fullPicture = shownPicture_;
  shownPicture_ = picture::ConvertPreviewToOneBit(shownPicture_.ToQImage(), color);
  ShowPicture(shownPicture_, signImg_->pos(), signImg_->size());
  if (!SaveSealPicture(dialogs_, SealPictureDialog(SealName(), picture::PictureFileFormat::kBmp),
                       [this] { return picture::EncodeBmp(shownPicture_); })) {
    shownPicture_ = std::move(fullPicture);
    ShowPicture(shownPicture_, signImg_->pos(), signImg_->size());
  }
}

void RoundSealTab::TntButton3Click() {
  FileDialogRequest request;
  request.caption = QStringLiteral("导入图片");
  // PNG and ".jpeg" after the three kinds the dialog always offered.
  request.filter = QStringLiteral(
      "GIF Image (*.gif)|*.gif|JPEG Image(*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp|PNG图像(*.png)|*.png|"
      "JPEG图像(*.jpeg)|*.jpeg");
  const std::optional<QString> name = dialogs_.AskOpenFileName(request);
  if (!name || !QFileInfo(*name).isFile()) return;
  // The picture is read before anything changes: one that cannot be read is reported, and the
  // seal, its name and the window's state stay as they were.
  std::optional<picture::Bitmap> imported;
  QString failure;
  try {
    imported = picture::ReadImportedPicture(*name);
    if (!imported) failure = QStringLiteral("只能导入 GIF、JPG、JPEG、PNG 和 BMP 图片");
  } catch (const picture::PictureError& e) {
    failure = ImportFailureText(e);
  }
  if (imported && imported->IsEmpty()) failure = QStringLiteral("图片中没有像素");
  if (!failure.isEmpty()) {
    dialogs_.ShowMessage(
        QStringLiteral("无法导入图片“%1”：%2").arg(QFileInfo(*name).fileName(), failure));
    return;
  }
  auto* sealName = Named<QLineEdit>("TntEdit1");
  if (!pictureImported_) nameBeforeImport_ = sealName->text();
  importedTitle_ = picture::FileTitle(*name);
  sealName->setText(importedTitle_);
  shownPicture_ = std::move(*imported);
  const QSize size =
      ShownImportSize(QSize(shownPicture_.Width(), shownPicture_.Height()), kPnlBack.size());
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
  auto* sealName = Named<QLineEdit>("TntEdit1");
  if (sealName->text() == importedTitle_) sealName->setText(nameBeforeImport_);
  RenderRoundSeal();
}

}  // namespace sealmaker::app
