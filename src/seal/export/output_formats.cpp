// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/export/output_formats.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <stdexcept>

#include "picture/file_io.h"
#include "picture/picture_error.h"
#include "seal/export/seal_export.h"
#include "seal/round/round_seal_renderer.h"
#include "text/name_choices.h"

namespace sealmaker::seal {
namespace {

using picture::Bytes;
using picture::PictureFileFormat;

// The SVG text is copied byte for byte with no change of encoding, into the type the table's
// encoder pointers must return.
Bytes DocumentBytes(const QByteArray& document) {
  return Bytes(document.begin(), document.end());
}

// The preview of one pass of a fresh renderer: a renderer carries state from pass to pass, and
// a file must be the same whatever was drawn before it.
QImage RoundSealPreview(const RoundSealSettings& settings, const PatternProvider& patterns) {
  // The canvas holds nothing to read until the pass has run, so RenderRoundSeal comes before
  // Preview. The renderer is local and goes when the function returns; only the image outlives it.
  RoundSealRenderer renderer(patterns);
  renderer.RenderRoundSeal(settings);
  return renderer.Preview();
}

// The two backgrounds differ in more than the alpha: only the transparent file is given the
// settings' dpi, while the white one is encoded from the preview without a dpi argument.
Bytes RoundPng(const RoundSealSettings& settings, const PatternProvider& patterns,
               Background background) {
  if (background == Background::kWhite) {
    return picture::EncodePng(RoundSealPreview(settings, patterns));
  }
  // The same pass on a transparent working bitmap.
  return picture::EncodePng(TransparentRoundSeal(settings, patterns), settings.Dpi());
}
// The background is left unnamed because GIF ignores it, but it must stay in the signature: the
// table holds every round encoder as a RoundSealEncoder pointer.
Bytes RoundGif(const RoundSealSettings& settings, const PatternProvider& patterns, Background) {
  return picture::EncodeRoundSealGif(RoundSealPreview(settings, patterns));
}
// The encoder takes the seal's colour beside the preview, so both must come from the same
// settings.
Bytes RoundBmp(const RoundSealSettings& settings, const PatternProvider& patterns, Background) {
  return picture::EncodeRoundSealBmp(RoundSealPreview(settings, patterns),
                                     RoundSealRenderer::SealColor(settings));
}
Bytes RoundSvg(const RoundSealSettings& settings, const PatternProvider& patterns, Background) {
  return DocumentBytes(RoundSealSvg(settings, patterns));
}

// A millimetre layout is asked for first, because it has its own dpi and can draw itself again
// without background. Any other seal has just its finished picture, and its transparent form is
// worked out from that.
Bytes SquarePng(const SquareSealComposer& composer, Background background) {
  if (const SquareSealLayout* layout = composer.MillimetreLayout()) {
    // Printed at its dpi, the millimetre seal's file says so, with or without background.
    return picture::EncodePng(background == Background::kWhite
                                  ? composer.Picture()
                                  : layout->Picture(composer.PictureDpi(), true),
                              composer.PictureDpi());
  }
  // From here on there is no millimetre layout. The white picture is encoded without a dpi
  // argument; the transparent one is marked with the fixed 96 dpi of kSquareSealDpi.
  if (background == Background::kWhite) return picture::EncodePng(composer.Picture());
  return picture::EncodePng(TransparentSquareSeal(composer), kSquareSealDpi);
}
Bytes SquareGif(const SquareSealComposer& composer, Background) {
  return picture::EncodeSquareSealGif(composer.Picture());
}
// SquareSealSvg throws ExportError when nothing is drawn, so an empty document never reaches the
// conversion to bytes.
Bytes SquareSvg(const SquareSealComposer& composer, Background) {
  return DocumentBytes(SquareSealSvg(composer));
}

using K = OutputKind;
using D = FormatDialog;

// The order of these rows is the order `--format`'s message names the formats in.
constexpr std::array kRows = {
    OutputFormatRow{"png", K::kPicture, D::kExport, "PNG图像(*.png)|*.png",
                    "the preview as the window shows it (without background with --transparent)",
                    RoundPng, SquarePng, true, PictureFileFormat::kPng, 2},
    OutputFormatRow{"svg", K::kDrawing, D::kExport, "SVG图像(*.svg)|*.svg",
                    "the seal as vector drawing at its size in millimetres", RoundSvg, SquareSvg,
                    false, std::nullopt, 0},
    OutputFormatRow{"gif", K::kPicture, D::kSaveSeal, "GIF图像(*.gif)|*.gif",
                    "the file of \"保存签章\"", RoundGif, SquareGif, false, PictureFileFormat::kGif,
                    1},
    // The save dialog has always called its BMP entry a GIF picture.
    OutputFormatRow{"bmp", K::kPicture, D::kSaveSeal, "GIF图像(*.bmp)|*.bmp",
                    "its 1-bit BMP of \"BMP格式\"", RoundBmp, nullptr, false,
                    PictureFileFormat::kBmp, 3},
    OutputFormatRow{"pdf", K::kDocument, D::kNone, nullptr, nullptr, nullptr, nullptr, false,
                    std::nullopt, 0},
    OutputFormatRow{"tpl", K::kSettings, D::kTemplate, "模板文件(*.tpl)|*.tpl", nullptr, nullptr,
                    nullptr, false, std::nullopt, 0},
    OutputFormatRow{"json", K::kSettings, D::kTemplate, "JSON(*.json)|*.json", nullptr, nullptr,
                    nullptr, false, std::nullopt, 0},
};

// Seals are named pictures first, then the drawing; within a kind in the table's order.
QList<const OutputFormatRow*> ByKind(QList<const OutputFormatRow*> rows) {
  // This relies on OutputKind declaring kPicture before kDrawing, and on the sort being stable.
  // The round seal's rows come in as png, svg, gif, bmp and leave as png, gif, bmp, svg.
  std::stable_sort(
      rows.begin(), rows.end(),
      [](const OutputFormatRow* a, const OutputFormatRow* b) { return a->kind < b->kind; });
  return rows;
}

}  // namespace

// The encoder pointers alone decide this. The bmp row has a round encoder and nullptr for the
// square one, so it draws the round seal and not the square.
bool OutputFormatRow::DrawsSeal(SealShape shape) const {
  return shape == SealShape::kRound ? roundSeal != nullptr : squareSeal != nullptr;
}

// The table has static storage, so the span, and the row pointers the functions below hand out,
// stay valid for the whole run and are never freed by the caller.
std::span<const OutputFormatRow> OutputFormatRows() {
  return kRows;
}

const OutputFormatRow* FindOutputFormat(QStringView extension) {
  for (const OutputFormatRow& row : kRows) {
    // The whole word is compared: "PNG" finds the png row, but ".png" finds none.
    if (extension.compare(QLatin1StringView(row.extension), Qt::CaseInsensitive) == 0) return &row;
  }
  return nullptr;
}

const OutputFormatRow* OutputFormatOfPath(const QString& path) {
  // Only the part after the last dot counts: "seal.v2.PNG" gives "PNG" and so the png row.
  const QString extension = QFileInfo(path).suffix();
  return extension.isEmpty() ? nullptr : FindOutputFormat(extension);
}

QList<const OutputFormatRow*> OutputFormatsWhere(
    const std::function<bool(const OutputFormatRow&)>& keep) {
  QList<const OutputFormatRow*> rows;
  // The loop variable must stay a reference. Its address is kept in the list, and the address of a
  // copy would dangle after each turn.
  for (const OutputFormatRow& row : kRows) {
    if (keep(row)) rows.append(&row);
  }
  return rows;
}

QList<const OutputFormatRow*> SealFormats(SealShape shape) {
  return ByKind(
      OutputFormatsWhere([shape](const OutputFormatRow& row) { return row.DrawsSeal(shape); }));
}

QList<const OutputFormatRow*> AnySealFormats() {
  // Each row is tested once for both shapes, so png, which draws both, is listed once and not
  // twice.
  return ByKind(OutputFormatsWhere([](const OutputFormatRow& row) {
    return row.DrawsSeal(SealShape::kRound) || row.DrawsSeal(SealShape::kSquare);
  }));
}

// One kind needs no ByKind: sorting rows of equal kind would leave the table's order as it is.
QList<const OutputFormatRow*> FormatsOfKind(OutputKind kind) {
  return OutputFormatsWhere([kind](const OutputFormatRow& row) { return row.kind == kind; });
}

QList<const OutputFormatRow*> ConvertFormats() {
  QList<const OutputFormatRow*> rows =
      OutputFormatsWhere([](const OutputFormatRow& row) { return row.picture.has_value(); });
  // The table's order is not the one wanted here: png, gif, bmp have the places 2, 1, 3 and come
  // out as gif, png, bmp. Rows without a picture hold place 0, but the filter has already dropped
  // them.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const OutputFormatRow* a, const OutputFormatRow* b) {
                     return a->convertPlace < b->convertPlace;
                   });
  return rows;
}

QList<const OutputFormatRow*> DialogFormats(FormatDialog dialog) {
  // The order of the rows in the table is also the order of a dialog's entries, so moving a row
  // moves its entry: kSaveSeal gives gif, then bmp.
  return OutputFormatsWhere([dialog](const OutputFormatRow& row) { return row.dialog == dialog; });
}

QStringList Extensions(const QList<const OutputFormatRow*>& rows, bool dot) {
  QStringList extensions;
  for (const OutputFormatRow* row : rows) {
    extensions.append((dot ? QStringLiteral(".") : QString()) + QLatin1StringView(row->extension));
  }
  return extensions;
}

// Each entry already has a "|" between its label and its pattern, and the same sign joins the
// entries: kTemplate gives "模板文件(*.tpl)|*.tpl|JSON(*.json)|*.json". The labels are UTF-8, so
// reading them as Latin-1 would garble the Chinese.
QString DialogFilter(const QList<const OutputFormatRow*>& rows) {
  QStringList entries;
  for (const OutputFormatRow* row : rows)
    entries.append(QString::fromUtf8(row->dialogFilter));
  return entries.join(u'|');
}

picture::Bytes RoundSealBytes(const OutputFormatRow& format, const RoundSealSettings& settings,
                              const PatternProvider& patterns, Background background) {
  // Checked before the call, since calling a null function pointer is undefined. Rows taken from
  // SealFormats for this shape never get here with nullptr; the pdf row would.
  if (format.roundSeal == nullptr) {
    throw std::logic_error(std::string("the round seal is not written as ") + format.extension);
  }
  return format.roundSeal(settings, patterns, background);
}

picture::Bytes SquareSealBytes(const OutputFormatRow& format, const SquareSealComposer& composer,
                               Background background) {
  // The bmp row is the case to remember: it has a picture format and a round encoder, but no
  // square one.
  if (format.squareSeal == nullptr) {
    throw std::logic_error(std::string("the square seal is not written as ") + format.extension);
  }
  return format.squareSeal(composer, background);
}

void ConvertPictureFile(const QString& input, const QString& output) {
  const OutputFormatRow* format = OutputFormatOfPath(output);
  // Two cases are refused alike: an extension that has no row, and one such as "svg" whose row has
  // no picture format. The null test must come first, as the second test reads the row. The
  // message lists ".gif", ".png" and ".bmp" from the table.
  if (format == nullptr || !format->picture) {
    throw picture::PictureError(picture::PictureErrorCode::kOutputNotPicture,
                                {output, text::Alternatives(Extensions(ConvertFormats(), true))});
  }
  picture::ConvertPictureFileTo(input, output, *format->picture);
}

}  // namespace sealmaker::seal
