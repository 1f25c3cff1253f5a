// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_files.h"

#include <QFileInfo>
#include <QStringList>

#include "cli/cli_error.h"
#include "seal/export/output_formats.h"
#include "text/excerpt.h"
#include "text/name_choices.h"

namespace sealmaker::cli {
namespace {

// Every format a command writes, as the output-format table lists them; each command takes some
// of them.
const QStringList& KnownFormats() {
  static const QStringList formats =
      seal::Extensions(seal::OutputFormatsWhere([](const seal::OutputFormatRow&) { return true; }));
  return formats;
}

}  // namespace

// Only the bare dash counts, so "./-" still reaches a file of that name.
bool IsStandardStream(const QString& name) {
  return name == u"-";
}

void WriteOutput(const QString& output, picture::ByteView bytes) {
  if (IsStandardStream(output)) {
    picture::WriteStandardOutput(bytes);
  } else {
    picture::WriteFileAtomically(output, bytes);
  }
}

void WriteOutput(const QString& output, const QByteArray& bytes) {
  // The view borrows the array's memory instead of copying it, which holds because the write ends
  // before `bytes` can go away.
  WriteOutput(output, picture::ByteView(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                        static_cast<std::size_t>(bytes.size())));
}

picture::Bytes ReadInput(const QString& input, picture::ReadLimit limit) {
  return IsStandardStream(input) ? picture::ReadStandardInput(limit)
                                 : picture::ReadWholeFile(input, limit);
}

QString OutputFormat(const QString& output, const QString& format) {
  QString extension = IsStandardStream(output) ? QString() : QFileInfo(output).suffix().toLower();
  if (format.isEmpty()) return extension;
  QString chosen = format.toLower();
  if (!KnownFormats().contains(chosen)) {
    throw UsageError(CliErrorCode::kFormatTakes,
                     {text::Alternatives(KnownFormats()), text::Excerpt(format)});
  }
  // A name that says one format and an option that says another: which was meant is a guess.
  if (KnownFormats().contains(extension) && extension != chosen) {
    throw UsageError(CliErrorCode::kFormatDisagrees,
                     {text::Excerpt(output, 200), extension, chosen});
  }
  return chosen;
}

}  // namespace sealmaker::cli
