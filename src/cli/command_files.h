// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include "picture/byte_buffer.h"
#include "picture/file_io.h"

// The files a command reads and writes, where "-" stands for standard input or output, and the
// format of what it writes.
namespace sealmaker::cli {

// Whether `name` is "-", standard input as an input and standard output as an output.
bool IsStandardStream(const QString& name);

// Writes `bytes` to `output`: standard output for "-", else the file, replaced as one step (see
// picture::WriteFileAtomically).
void WriteOutput(const QString& output, picture::ByteView bytes);
void WriteOutput(const QString& output, const QByteArray& bytes);

// The bytes of `input`, or of standard input for "-", within `limit`.
picture::Bytes ReadInput(const QString& input, picture::ReadLimit limit);

// The format a command writes to `output`, in lowercase without a dot ("png"): `format` (the
// value of --format) when given, else the name's extension; empty for "-" without --format.
// Throws UsageError when --format names no format the program writes, or another than the
// output's extension names.
QString OutputFormat(const QString& output, const QString& format);

}  // namespace sealmaker::cli
