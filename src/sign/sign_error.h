// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <stdexcept>

namespace sealmaker::sign {

// Every failure of loading a signing identity, reading a password, signing, time-stamping or
// reading a signature. The message is the English text the window shows and the command line
// prints after "sealmaker: "; it names the file or server concerned and never holds a password.
class SignError : public std::runtime_error {
 public:
  explicit SignError(const char* message) : std::runtime_error(message) {}
  explicit SignError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

}  // namespace sealmaker::sign
