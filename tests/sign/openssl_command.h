// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The openssl command, which checks what the library makes independently of the library's own
// reading, and plays the time-stamping authority.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace sealmaker::sign::testing {

struct CommandResult {
  int exitCode = -1;  // -1 when it did not run to its end
  QByteArray out;
  QByteArray err;
};

CommandResult RunOpenSsl(const QStringList& arguments);

// Writes `bytes` to `path` and returns `path`.
QString WriteFile(const QString& path, const QByteArray& bytes);

}  // namespace sealmaker::sign::testing
