// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "cli/cli_error.h"
#include "picture/byte_buffer.h"
#include "seal/export/output_formats.h"
#include "seal/round/round_seal_settings.h"
#include "seal/square/square_seal_composer.h"
#include "template/seal_json.h"
#include "template/setting_names.h"
#include "template/template_error.h"

// What `render` and `batch` share: the seal a command starts from, its errors, and the file it
// writes for one seal.
namespace sealmaker::cli {

// A template that cannot be read or does not fit the tab: its message, then why, with the
// template's error kept as the cause.
CliError TemplateFailure(const templates::TemplateError& error);

// A -t file as read once into memory. A pipe (a FIFO, the /dev/fd name of a shell's <(...))
// gives its bytes only once, so every use of the file works on these bytes.
struct SealFileBytes {
  QString path;       // empty: no seal file
  bool json = false;  // a JSON seal file (".json"), else a template
  QByteArray bytes;
};

// The bytes of the -t file `path`, a template or a JSON seal file, read once up to their 1 MB
// limit; nothing for an empty path. A file that cannot be read fails saying why: "cannot read
// SEAL.tpl: no such file", or the reader's reason ("Cannot open file ... Permission denied").
SealFileBytes ReadSealFile(const QString& path);

// The tab a -t file is for, as templates::SealFileTab finds it; no value without a file or when
// the file does not say.
std::optional<templates::SealTab> SealFileTab(const SealFileBytes& file);

// The picture seal a JSON seal file names by its "picture" key, as a path to read; nothing for a
// template or a JSON seal file without the key. The path is taken within the seal file's folder
// only: a seal file sent by someone else must not make the program read any other file of the
// user's, so an absolute path, a ".." that climbs out of the folder and a symbolic link leading
// out of it are refused (CliError kPictureOutsideFolder); a JSON fault fails as the drawn seals'
// values do, "seal.json: <reason>".
std::optional<QString> SealFilePicture(const SealFileBytes& file);

// The round tab's settings a -t file gives: the defaults (no file), a template's lines applied
// to them, or a JSON seal file's values. A file that does not fit fails with nothing applied;
// an empty file is a template of no lines, which fits no tab.
seal::RoundSealSettings RoundSealFromFile(const SealFileBytes& file);

// What a -t file gives the square tab: a template's lines, or a JSON seal file's values; neither
// without a file.
struct SquareSealStart {
  std::optional<QStringList> templateLines;
  std::optional<templates::SealJson> json;
};
SquareSealStart SquareSealStartFromFile(const SealFileBytes& file);

// Sets `composer` to the square tab as first shown, then applies the template's lines (which
// fail with TemplateFailure and nothing applied when they do not fit) or the JSON seal file's
// values as --set sets them.
void StartSquareSeal(seal::SquareSealComposer& composer, const SquareSealStart& start);

// Sets one control of the square tab as changing it in the window would (a value it already
// holds changes nothing); throws, naming the setting, when no font or list item is `value`.
void SetSquareControl(seal::SquareSealComposer& composer, const QString& name,
                      const QString& value);

// NAME and VALUE of a --set argument "NAME=VALUE"; UsageError without a name and "=".
std::pair<QString, QString> SplitAssignment(const QString& assignment);

// The control and its text that NAME=VALUE sets on `tab`: NAME a readable name or a control's
// object name. An unknown NAME or a value its setting refuses fails, the first with the nearest
// names.
templates::ControlValue ResolveAssignment(templates::SealTab tab, const QString& name,
                                          const QString& value);

// The round tab's controls: the -t file's settings (see RoundSealFromFile), then each
// "NAME=VALUE" of `assignments` in order.
seal::RoundSealSettings RoundSealFromArguments(const SealFileBytes& sealFile,
                                               const QStringList& assignments);

// The square tab as it is when first shown, then the -t file's lines, then each "NAME=VALUE" of
// `assignments` taking effect as its control's change handler makes it.
void StartSquareSealWith(seal::SquareSealComposer& composer, const SealFileBytes& sealFile,
                         const QStringList& assignments);

// What a command writes for one seal: a format of the output-format table, and the background
// --transparent asks for.
struct SealOutput {
  const seal::OutputFormatRow* format = nullptr;
  seal::Background background = seal::Background::kWhite;
};

// The seal output for `output`, its format picked by `format` (--format, empty when not given)
// or else by the output's extension. Throws UsageError when they name none the seal of `shape`
// is written in (bmp is the round seal's only), when "-" (standard output) comes without
// --format, or when `transparent` goes with a format that has no transparent seal (all but png).
SealOutput SealOutputFor(const QString& output, const QString& format, seal::SealShape shape,
                         bool transparent);

// The bytes of one file of the round seal drawn from `settings`; each call draws afresh, so a
// file is the same whatever was drawn before it.
picture::Bytes RoundSealFileBytes(const seal::RoundSealSettings& settings,
                                  const SealOutput& output);
// The bytes of one file of the square seal as `composer` holds it. Throws for an empty picture.
picture::Bytes SquareSealFileBytes(const seal::SquareSealComposer& composer,
                                   const SealOutput& output);

}  // namespace sealmaker::cli
