// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/seal_file.h"

#include <QDir>
#include <QFileInfo>

#include "cli/command_files.h"

#include "gfx/font_faces.h"
#include "picture/picture_error.h"
#include "seal/patterns/pattern_library.h"
#include "template/round_template.h"
#include "template/seal_file_tab.h"
#include "template/seal_json.h"
#include "template/square_template.h"
#include "template/template_file.h"
#include "text/excerpt.h"
#include "text/name_choices.h"
#include "text/setting_text_error.h"

namespace sealmaker::cli {
namespace {

// Runs `read` on the bytes of a JSON seal file; what `read` refuses fails as
// "seal.json: <reason>".
template <typename Read>
auto ParseJsonSealFile(const SealFileBytes& file, Read read) {
  // Generic because the two errors caught below are separate types; both leave as one
  // TemplateError that names the file and carries the reason.
  const auto refused = [&](const auto& reason) {
    return templates::TemplateError::Because(templates::TemplateErrorCode::kSealFileRefused,
                                             {text::Excerpt(file.path)}, reason);
  };
  try {
    // The view only borrows `file.bytes`, so a result that pointed into it could not outlive
    // `file`.
    return read(QByteArrayView(file.bytes));
  } catch (const templates::SettingError& error) {
    throw refused(error);
  } catch (const text::SettingTextError& error) {
    throw refused(error);
  }
}

// The lines of a template's bytes; no value without a file.
std::optional<QStringList> TemplateLines(const SealFileBytes& file) {
  // The path decides, not the bytes: an empty file that has a path still yields a value.
  if (file.path.isEmpty()) return std::nullopt;
  return templates::TemplateFileLines(file.bytes);
}

// A -t file that could not be read. The template reader answers that as the window does, with
// its message that the template does not fit the tab, which misleads when the file is not there
// at all: the command line says so instead, and otherwise why the file could not be read.
// The error is the file's own (a picture::PictureError), which is thrown as it stands.
[[noreturn]] void ThrowUnreadableSealFile(const QString& path,
                                          const templates::TemplateError& error) {
  // Asked only once reading has failed. A symbolic link whose target is gone counts as missing
  // too, since exists() follows links.
  if (!QFileInfo::exists(path)) {
    throw CliError(CliErrorCode::kNoSuchSealFile, {text::Excerpt(path, 200)});
  }
  // `error` owns its cause, so the throw below sends a copy that no longer depends on it.
  if (const auto* reason = dynamic_cast<const picture::PictureError*>(error.Cause())) {
    throw *reason;
  }
  throw error;
}

}  // namespace

CliError TemplateFailure(const templates::TemplateError& error) {
  // Copied to shared storage so that the cause outlives the handler in which callers caught
  // `error`.
  const auto cause = std::make_shared<templates::TemplateError>(error);
  // Without a cause there is only the template's own message to pass on; Reason() is used just for
  // the two-part message below.
  if (error.Cause() == nullptr) {
    return CliError(CliErrorCode::kTemplateRefused, {error.what()}, cause);
  }
  return CliError(CliErrorCode::kTemplateDoesNotFit, {error.what(), error.Reason()}, cause);
}

SealFileBytes ReadSealFile(const QString& path) {
  // The empty result has `json` false, so the functions below take their template branch and stop
  // there at the empty path.
  if (path.isEmpty()) return {};
  const bool json = templates::IsSealJsonFile(path);
  try {
    return {path, json,
            json ? templates::ReadSealJsonFile(path) : templates::ReadTemplateFileBytes(path)};
  } catch (const templates::TemplateError& error) {
    // Never returns, which is why nothing follows the handler.
    ThrowUnreadableSealFile(path, error);
  }
}

std::optional<templates::SealTab> SealFileTab(const SealFileBytes& file) {
  if (file.path.isEmpty()) return std::nullopt;
  // Templates pass through here as well, despite the helper's name: `file.json` tells the reader
  // which kind the bytes are.
  return ParseJsonSealFile(
      file, [&file](QByteArrayView bytes) { return templates::SealFileTab(bytes, file.json); });
}

std::optional<QString> SealFilePicture(const SealFileBytes& file) {
  // Covers the case of no file too, whose `json` is false.
  if (!file.json) return std::nullopt;
  const std::optional<QString> picture = ParseJsonSealFile(
      file, [](QByteArrayView bytes) { return templates::SealJsonPicture(bytes); });
  if (!picture) return std::nullopt;
  const auto outside = [&] {
    return CliError(CliErrorCode::kPictureOutsideFolder,
                    {text::Excerpt(file.path), text::Excerpt(*picture)});
  };
  // Cleaning folds inner ".." steps, so a climb can only show at the front: "a/../../b.png"
  // becomes "../b.png" and is refused, while "a/../b.png" becomes "b.png" and passes.
  const QString within = QDir::cleanPath(*picture);
  // "." would name the folder itself. Only "../" with its slash counts as a climb, so a file
  // called "..b.png" is still accepted.
  if (picture->isEmpty() || QDir::isAbsolutePath(within) || within == u"." || within == u".." ||
      within.startsWith(u"../")) {
    throw outside();
  }
  const QDir folder = QFileInfo(file.path).absoluteDir();
  const QString path = folder.filePath(within);
  // A link within the folder may lead anywhere: where it leads must be within the folder too.
  if (const QString target = QFileInfo(path).canonicalFilePath(); !target.isEmpty()) {
    // Both sides are canonical here, so links in the folder's own path do not matter. The closing
    // slash keeps "/x/seals-old/a.png" from matching the root "/x/seals"; a root of "/" already
    // ends in one and must not get a second.
    const QString root = folder.canonicalPath();
    if (!target.startsWith(root.endsWith(u'/') ? root : root + u'/')) throw outside();
  }
  // A picture that does not exist has an empty canonical path, skips the link check and is
  // returned as well; its absence shows when the path is read.
  return path;
}

seal::RoundSealSettings RoundSealFromFile(const SealFileBytes& file) {
  const QString face = gfx::DefaultSealFace();
  if (file.json) {
    // Parsing and conversion both run inside the callback, so a value refused by either step is
    // reported with the file's name.
    return ParseJsonSealFile(file, [&](QByteArrayView bytes) {
      return templates::RoundSealOfJson(templates::ParseSealJson(bytes, templates::SealTab::kRound),
                                        face);
    });
  }
  seal::RoundSealSettings defaults = seal::RoundSealSettings::Defaults(face);
  const std::optional<QStringList> lines = TemplateLines(file);
  if (!lines) return defaults;
  try {
    return templates::ApplyRoundTemplate(defaults, *lines);
  } catch (const templates::TemplateError& error) {
    // Only template lines get this wrapping; a refused JSON file has already left above as a
    // TemplateError.
    throw TemplateFailure(error);
  }
}

SquareSealStart SquareSealStartFromFile(const SealFileBytes& file) {
  // The lines are only split here. Whether they fit is found out when StartSquareSeal applies them
  // to a composer.
  if (!file.json) return {TemplateLines(file), std::nullopt};
  return {std::nullopt, ParseJsonSealFile(file, [](QByteArrayView bytes) {
            return templates::ParseSealJson(bytes, templates::SealTab::kSquare);
          })};
}

void StartSquareSeal(seal::SquareSealComposer& composer, const SquareSealStart& start) {
  composer.ts2Show();
  try {
    // SquareSealStartFromFile fills at most one of the two; with neither, the composer stays as
    // first shown.
    if (start.templateLines) templates::ApplySquareTemplate(composer, *start.templateLines);
    if (start.json) templates::ApplySquareJson(composer, *start.json);
  } catch (const templates::TemplateError& error) {
    throw TemplateFailure(error);
  }
}

void SetSquareControl(seal::SquareSealComposer& composer, const QString& name,
                      const QString& value) {
  if (!templates::ChangeSquareControl(composer, name, value)) {
    throw templates::SquareControlRefusal(name, value);
  }
}

std::pair<QString, QString> SplitAssignment(const QString& assignment) {
  const qsizetype equals = assignment.indexOf(u'=');
  // Catches both a missing "=" (-1) and a missing name (0). The first "=" splits, so "A=b=c" gives
  // "A" and "b=c", and "A=" gives an empty value.
  if (equals <= 0) {
    throw UsageError(CliErrorCode::kSetTakesAssignment, {text::Excerpt(assignment)});
  }
  return {assignment.left(equals), assignment.mid(equals + 1)};
}

templates::ControlValue ResolveAssignment(templates::SealTab tab, const QString& name,
                                          const QString& value) {
  return templates::ResolveSetting(tab, name, value);
}

seal::RoundSealSettings RoundSealFromArguments(const SealFileBytes& sealFile,
                                               const QStringList& assignments) {
  seal::RoundSealSettings settings = RoundSealFromFile(sealFile);
  for (const QString& assignment : assignments) {
    const auto [name, value] = SplitAssignment(assignment);
    const templates::ControlValue control =
        ResolveAssignment(templates::SealTab::kRound, name, value);
    // The lookup is dereferenced unchecked: it relies on ResolveAssignment having thrown for a
    // name that is no round control. A later assignment to the same control overwrites an earlier
    // one.
    seal::ApplySettingText(settings, *seal::FindRoundSetting(control.control), control.text);
  }
  return settings;
}

void StartSquareSealWith(seal::SquareSealComposer& composer, const SealFileBytes& sealFile,
                         const QStringList& assignments) {
  StartSquareSeal(composer, SquareSealStartFromFile(sealFile));
  for (const QString& assignment : assignments) {
    const auto [name, value] = SplitAssignment(assignment);
    const templates::ControlValue control =
        ResolveAssignment(templates::SealTab::kSquare, name, value);
    // Applied before the next assignment is even split, so an error in a later one leaves the
    // earlier changes in `composer`.
    SetSquareControl(composer, control.control, control.text);
  }
}

SealOutput SealOutputFor(const QString& output, const QString& format, seal::SealShape shape,
                         bool transparent) {
  const QString kind = OutputFormat(output, format);
  const bool round = shape == seal::SealShape::kRound;
  const QList<const seal::OutputFormatRow*> formats = seal::SealFormats(shape);
  const QString named = text::Alternatives(seal::Extensions(formats));
  if (kind.isEmpty() && IsStandardStream(output)) {
    throw UsageError(CliErrorCode::kStandardOutputNeedsFormat, {named});
  }
  const seal::OutputFormatRow* chosen = seal::FindOutputFormat(kind);
  // Tested before the shape, so an unknown format together with `transparent` is reported as a
  // transparency mistake.
  if (transparent && (chosen == nullptr || !chosen->takesTransparent)) {
    const QList<const seal::OutputFormatRow*> transparentFormats = seal::OutputFormatsWhere(
        [](const seal::OutputFormatRow& row) { return row.takesTransparent; });
    throw UsageError(CliErrorCode::kTransparentTakes,
                     {text::Alternatives(seal::Extensions(transparentFormats, true))});
  }
  if (chosen != nullptr && chosen->DrawsSeal(shape)) {
    return {chosen, transparent ? seal::Background::kTransparent : seal::Background::kWhite};
  }
  // The message follows the source of the choice: a given --format is quoted back, otherwise the
  // extensions that would work are listed.
  if (!format.isEmpty()) {
    throw UsageError(CliErrorCode::kSealWrittenAs,
                     {round ? QStringLiteral("round") : QStringLiteral("square"), named, kind});
  }
  throw UsageError(CliErrorCode::kExtensionPicksFormat,
                   {text::Alternatives(seal::Extensions(formats, true))});
}

picture::Bytes RoundSealFileBytes(const seal::RoundSealSettings& settings,
                                  const SealOutput& output) {
  // `output.format` must not be null, as it is in a default SealOutput; SealOutputFor returns only
  // outputs with a format set.
  return seal::RoundSealBytes(*output.format, settings, seal::PatternLibrary::Shared(),
                              output.background);
}

picture::Bytes SquareSealFileBytes(const seal::SquareSealComposer& composer,
                                   const SealOutput& output) {
  return seal::SquareSealBytes(*output.format, composer, output.background);
}

}  // namespace sealmaker::cli
