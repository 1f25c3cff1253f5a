// SPDX-License-Identifier: GPL-3.0-or-later
#include "openssl_command.h"

#include <QFile>
#include <QProcess>
#include <stdexcept>

namespace sealmaker::sign::testing {

// Runs the openssl command for the tests, blocking for up to a minute, and writes the files it
// works on; a file that can't be written in full is an exception, a failed command a result.
CommandResult RunOpenSsl(const QStringList& arguments) {
  QProcess process;
  process.start(QStringLiteral(SEALMAKER_OPENSSL_COMMAND), arguments);
  CommandResult result;
  if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit) {
    // Reached on a failed start, a crash or a timeout; exitCode stays -1.
    process.kill();
    process.waitForFinished();
  } else {
    result.exitCode = process.exitCode();
  }
  result.out = process.readAllStandardOutput();
  result.err = process.readAllStandardError();
  return result;
}

QString WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    throw std::runtime_error("cannot write " + path.toStdString());
  }
  return path;
}

}  // namespace sealmaker::sign::testing
