// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSizeF>
#include <QString>
#include <optional>

#include "cli/seal_file.h"
#include "document/seal_pdf.h"

// stamp's picture seal: --seal-picture SEAL.png [--size-mm W[xH]], or a JSON seal file naming one.
namespace sealmaker::cli {

// --size-mm's "W" or "WxH" in millimetres; a height of 0 for "W" alone, which keeps the
// picture's proportions. Throws UsageError kSizeMmTakes for anything else.
QSizeF ParseSizeMm(const QString& text);

// The picture seal the command asks for: --seal-picture's `picture` (given alone: no `shape`, no
// seal file), or the picture `sealFile` names; nothing when neither does, and then `sizeMm` has
// no picture to size (UsageError kSizeMmAlone).
std::optional<document::SealPdf> PictureSealOf(const QString& picture, const QString& shape,
                                               const SealFileBytes& sealFile,
                                               const std::optional<QSizeF>& sizeMm);

}  // namespace sealmaker::cli
