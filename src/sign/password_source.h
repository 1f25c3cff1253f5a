// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <variant>

#include "sign/secret_text.h"

namespace sealmaker::sign {

// The environment variable a password may come from (for scripts and CI, where no one can type
// it and a file would have to be cleaned up).
inline constexpr char kPasswordVariable[] = "SEALMAKER_P12_PASSWORD";
// The environment variable a token's PIN may come from.
inline constexpr char kPinVariable[] = "SEALMAKER_PIN";

// The most bytes a password file or a typed password may hold: far beyond any password, small
// enough that a wrong file (a document, a device) is refused at once.
inline constexpr std::size_t kMaxPasswordBytes = 4096;

// The first line of a file, without its line end ("\n" or "\r\n").
struct PasswordFile {
  QString path;
};
// The environment variable `variable`: kPasswordVariable for a PKCS#12 file, kPinVariable
// for a token.
struct PasswordFromEnvironment {
  const char* variable = kPasswordVariable;
};
// Typed on the controlling terminal after `prompt`, without echo. When it cannot be asked, the
// message points to `variable` instead.
struct PasswordPrompt {
  QString prompt;
  const char* variable = kPasswordVariable;
};

// Where a password comes from. Never the command line, which other users can read in the
// process list.
using PasswordSource = std::variant<PasswordFile, PasswordFromEnvironment, PasswordPrompt>;

// Reads the password from `source`. Fails (SignError) on a file that cannot be read, is not a
// regular file or FIFO, or holds more than kMaxPasswordBytes; on an unset variable; and for a
// prompt when standard input is not a terminal (a script must give a file or the variable) or
// the terminal cannot be opened. Every buffer that held the password is wiped.
SecretText ReadPassword(const PasswordSource& source);

}  // namespace sealmaker::sign
