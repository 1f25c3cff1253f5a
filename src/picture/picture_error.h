// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <stdexcept>

namespace sealmaker::picture {

// Every failure of reading, converting or writing a picture. The message is the text the window
// shows in its message box and the command line prints after "sealmaker: " (UTF-8).
class PictureError : public std::runtime_error {
 public:
  explicit PictureError(const char* message) : std::runtime_error(message) {}
  explicit PictureError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

}  // namespace sealmaker::picture
