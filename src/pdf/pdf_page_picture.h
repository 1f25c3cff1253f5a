// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

namespace sealmaker::pdf {

// Page `number` (from 1) of the PDF document at `path` drawn by Poppler at `dpi` on white paper,
// as a scanner would give it: what extract lifts seals from. The picture's size is checked
// against the limits of every picture before it is drawn. Throws cli::CliError
// kPdfPageUnreadable for a file Poppler cannot open (or one locked by a password) and
// kNoSuchPage for a page it does not have; picture::PictureError for a picture too large.
QImage PdfPagePicture(const QString& path, int number, double dpi);

}  // namespace sealmaker::pdf
