// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include "cli/command_line.h"

namespace sealmaker::testing {

// Runs commands as the program does, in a temporary folder of the test's own, and keeps what
// the last one printed.
class CommandFixture : public ::testing::Test {
 protected:
  int Run(const QStringList& arguments) {
    out_.clear();
    err_.clear();
    QTextStream out(&out_);
    QTextStream err(&err_);
    return cli::RunCommand(arguments, out, err);
  }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  // Writes the file `name` in the folder and returns its path.
  QString Write(const QString& name, const QByteArray& bytes) {
    QFile file(Path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return Path(name);
  }
  // The file's bytes; `missing` when there is no such file.
  QByteArray Read(const QString& name, const QByteArray& missing = QByteArray()) const {
    QFile file(Path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : missing;
  }

  QTemporaryDir dir_;
  QString out_;
  QString err_;
};

}  // namespace sealmaker::testing
