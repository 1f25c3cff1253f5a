// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>
#include <span>

#include "picture/byte_buffer.h"
#include "picture/seal_picture_files.h"
#include "seal/patterns/pattern_provider.h"
#include "seal/round/round_seal_settings.h"
#include "seal/square/square_seal_composer.h"

// Every format the program writes, in one table: what a file name ends in, where the window
// offers it, which seals it draws and with which encoder, and what `convert` makes of a picture
// in it. The commands, their help and usage texts, the shell completion (through the help) and
// the window's save and export dialogs all read this table, so a format cannot be added to one
// of them and forgotten in another.
namespace sealmaker::seal {

enum class SealShape { kRound, kSquare };

// A seal's PNG with the preview's white background, or without background (alpha carries the
// antialiasing, and the file holds the seal's DPI). Only a format that takesTransparent tells
// them apart; the others draw the seal as they always do.
enum class Background { kWhite, kTransparent };

// The window's file dialogs that offer formats.
enum class FormatDialog {
  kNone,
  kSaveSeal,  // "保存签章": the seal's GIF, or with "BMP格式" its 1-bit BMP
  kExport,    // "导出…": the seal for signature platforms and print
  kTemplate,  // "保存模板" and "选择模板": the seal's settings
};

// What a file of the format holds. Seals are listed by it, pictures before the drawing (a
// command's help and messages name them so).
enum class OutputKind { kPicture, kDrawing, kDocument, kSettings };

using RoundSealEncoder = picture::Bytes (*)(const RoundSealSettings& settings,
                                            const PatternProvider& patterns, Background background);
using SquareSealEncoder = picture::Bytes (*)(const SquareSealComposer& composer,
                                             Background background);

// One format the program writes.
struct OutputFormatRow {
  const char* extension;  // lowercase without the dot: a file name's ending and --format's word
  OutputKind kind;
  FormatDialog dialog;
  const char* dialogFilter;  // its entry in `dialog` ("PNG图像(*.png)|*.png"), UTF-8; or nullptr
  // What render's help says a seal's file of this format is, after its extension; nullptr for a
  // format no seal is drawn in.
  const char* sealDescription;
  RoundSealEncoder roundSeal;    // the round seal's file; nullptr: not written in this format
  SquareSealEncoder squareSeal;  // the square seal's file; nullptr: not written in this format
  bool takesTransparent;         // --transparent: the seal without background
  // convert: the picture written in this format, and where convert names it among its formats
  // (it names them in the order of the import's kinds .gif .jpg .bmp, .png in the JPEG's place).
  std::optional<picture::PictureFileFormat> picture;
  int convertPlace;

  // Whether the seal of `shape` is written in this format.
  bool DrawsSeal(SealShape shape) const;
};

// Every format, in the order `--format` names them: the seal's PNG and drawing, the files of
// "保存签章", the stamped document, the template and the JSON seal file.
std::span<const OutputFormatRow> OutputFormatRows();

// The row of `extension` (without the dot, in any case); nullptr when no format has it.
const OutputFormatRow* FindOutputFormat(QStringView extension);

// The row of a file name's extension (after its last "." past its last "/", in any case); nullptr
// when it has none or no format has it.
const OutputFormatRow* OutputFormatOfPath(const QString& path);

// The rows `keep` takes, in the table's order.
QList<const OutputFormatRow*> OutputFormatsWhere(
    const std::function<bool(const OutputFormatRow&)>& keep);
// The rows the seal of `shape` is written in: its pictures, then its drawing.
QList<const OutputFormatRow*> SealFormats(SealShape shape);
// The rows any seal is written in, listed as SealFormats lists them.
QList<const OutputFormatRow*> AnySealFormats();
// The rows of a kind (the template command's kSettings), in the table's order.
QList<const OutputFormatRow*> FormatsOfKind(OutputKind kind);
// The rows convert writes, in the order it names them.
QList<const OutputFormatRow*> ConvertFormats();
// The rows `dialog` offers, in the order of its entries.
QList<const OutputFormatRow*> DialogFormats(FormatDialog dialog);

// The extensions of `rows` ("png"), or with `dot` ".png".
QStringList Extensions(const QList<const OutputFormatRow*>& rows, bool dot = false);
// The filter of a dialog offering `rows`: their entries joined by "|".
QString DialogFilter(const QList<const OutputFormatRow*>& rows);

// The bytes of the seal drawn from `settings` with the centre patterns of `patterns` (a fresh
// pass: a file is the same whatever was drawn before it) or held by `composer`, in `format`.
// Throws std::logic_error for a format that seal is not written in; the square seal's encoders
// throw for an empty picture.
picture::Bytes RoundSealBytes(const OutputFormatRow& format, const RoundSealSettings& settings,
                              const PatternProvider& patterns, Background background);
picture::Bytes SquareSealBytes(const OutputFormatRow& format, const SquareSealComposer& composer,
                               Background background);

// Reads `input` as the import reads it (.gif first frame, .jpg, .bmp) and writes `output` (.gif,
// .png, .bmp 24-bit; the table's convert formats) atomically. Throws picture::PictureError
// naming the file for an output of another extension, before anything is read.
void ConvertPictureFile(const QString& input, const QString& output);

}  // namespace sealmaker::seal
