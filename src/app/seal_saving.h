// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

#include "app/window_dialogs.h"
#include "picture/byte_buffer.h"
#include "picture/seal_picture_files.h"

namespace sealmaker::app {

// The picture save dialog of "保存签章": both entries, asks before replacing a file, the initial
// name from "印章名称：". The entry of `format` is the one selected and its extension is appended
// to a bare name, so that a BMP is not proposed under a ".gif" name.
FileDialogRequest SealPictureDialog(
    const QString& initialName,
    picture::PictureFileFormat format = picture::PictureFileFormat::kGif);

// Asks for a file name (initially `initialName`) and writes the bytes that `encode` makes there.
// Nothing happens when the dialog is cancelled or the name, trimmed of blanks and control
// characters, is empty. The picture is encoded completely before its file is created, and the
// file is replaced in one step, so a failure never leaves a truncated file or destroys the old
// one. Errors are thrown with their message text. Returns whether a file was written.
bool SaveSealPicture(WindowDialogs& dialogs, const FileDialogRequest& request,
                     const std::function<picture::Bytes()>& encode);

}  // namespace sealmaker::app
