// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/pdf_page_picture.h"

#include <poppler-qt6.h>

#include <cmath>
#include <memory>

#include "cli/cli_error.h"
#include "picture/picture_limits.h"
#include "text/excerpt.h"

namespace sealmaker::pdf {

// Opens the document afresh on each call, maps the page number from 1 to Poppler's index from 0,
// checks the pixel size the page would have and only then renders it. Each failure leaves as an
// exception, so a picture that is returned is not null.
QImage PdfPagePicture(const QString& path, int number, double dpi) {
  const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
  if (!document || document->isLocked()) {
    throw cli::CliError(cli::CliErrorCode::kPdfPageUnreadable, {text::Excerpt(path)});
  }
  // Smooth edges, as a scanner's optics give them: the ink's density is read from them.
  document->setRenderHint(Poppler::Document::Antialiasing);
  document->setRenderHint(Poppler::Document::TextAntialiasing);
  const std::unique_ptr<Poppler::Page> page =
      number >= 1 && number <= document->numPages() ? document->page(number - 1) : nullptr;
  if (!page) {
    throw cli::CliError(
        cli::CliErrorCode::kNoSuchPage,
        {text::Excerpt(path), QString::number(document->numPages()), QString::number(number)});
  }
  const QSizeF points = page->pageSizeF();
  // Page sizes are in points, 72 to the inch: a page 595 points wide at 300 dpi gives 595 / 72 *
  // 300, about 2479 pixels.
  picture::CheckPictureSize(std::llround(points.width() / 72 * dpi),
                            std::llround(points.height() / 72 * dpi));
  QImage picture = page->renderToImage(dpi, dpi);
  if (picture.isNull()) {
    throw cli::CliError(cli::CliErrorCode::kPdfPageUnreadable, {text::Excerpt(path)});
  }
  // An inch is 0.0254 m, so 300 dpi is stored as 11811.
  const int dotsPerMetre = int(std::lround(dpi / 0.0254));
  picture.setDotsPerMeterX(dotsPerMetre);
  picture.setDotsPerMeterY(dotsPerMetre);
  return picture;
}

}  // namespace sealmaker::pdf
