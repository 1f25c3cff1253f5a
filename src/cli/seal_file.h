#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <utility>

#include "picture/byte_buffer.h"
#include "seal/round/round_seal_settings.h"
#include "seal/square/square_seal_composer.h"
#include "template/template_error.h"

// What `render` and `batch` share: the seal a command starts from, its errors, and the file it
// writes for one seal.
namespace sealmaker::cli {

// A mistake in the command itself: exit status 2 for a single command.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::runtime_error Error(const QString& message);

// A template that cannot be read or does not fit the tab: its message, then why.
std::runtime_error TemplateFailure(const templates::TemplateError& error);

// The lines of the template file `path`; no value for an empty path (no template). A file that
// cannot be read fails with TemplateFailure. An empty file is a template of no lines, which
// fits no tab.
std::optional<QStringList> TemplateFileLines(const QString& path);

// The round tab's defaults with `templateLines` applied (no value: the defaults). A template
// that does not fit fails with TemplateFailure and nothing applied.
seal::RoundSealSettings RoundSealFromTemplate(const std::optional<QStringList>& templateLines);

// Sets `composer` to the square tab as first shown, then applies `templateLines` (no value: left
// as shown). A template that does not fit fails with TemplateFailure and nothing applied.
void StartSquareSeal(seal::SquareSealComposer& composer,
                     const std::optional<QStringList>& templateLines);

// Sets one control of the square tab as typing into it would; throws when a list control has no
// item `value`.
void SetSquareControl(seal::SquareSealComposer& composer, const QString& name,
                      const QString& value);

// NAME and VALUE of a --set argument "NAME=VALUE"; UsageError without a name and "=".
std::pair<QString, QString> SplitAssignment(const QString& assignment);

// The round tab's controls: the defaults, then `templateLines`, then each "NAME=VALUE" of
// `assignments` in order. An unknown NAME or a value its control refuses fails.
seal::RoundSealSettings RoundSealFromArguments(const std::optional<QStringList>& templateLines,
                                               const QStringList& assignments);

// The square tab as it is when first shown, then `templateLines`, then each "NAME=VALUE" of
// `assignments` taking effect as its control's change handler makes it.
void StartSquareSealWith(seal::SquareSealComposer& composer,
                         const std::optional<QStringList>& templateLines,
                         const QStringList& assignments);

// What a command writes for one seal, picked by the output's extension and --transparent.
enum class SealFile {
  kPng,             // the preview as the window shows it
  kTransparentPng,  // no background, with the seal's DPI
  kGif,             // the file of "保存签章"
  kBmp,             // the round seal's 1-bit BMP of "BMP格式"
  kSvg,             // vector drawing, its size in millimetres
};

enum class SealShape { kRound, kSquare };

// The file kind for `output`. Throws UsageError when the extension names none the seal can be
// written as (.bmp is the round seal's only), or when `transparent` goes with another than .png.
SealFile SealFileForPath(const QString& output, SealShape shape, bool transparent);

// The bytes of one file of the round seal drawn from `settings`; each call draws afresh, so a
// file is the same whatever was drawn before it.
picture::Bytes RoundSealFileBytes(const seal::RoundSealSettings& settings, SealFile kind);
// The bytes of one file of the square seal as `composer` holds it. Throws for an empty picture.
picture::Bytes SquareSealFileBytes(const seal::SquareSealComposer& composer, SealFile kind);

}  // namespace sealmaker::cli
