// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <cstddef>
#include <cstdint>

#include "text/coded_error.h"

namespace sealmaker::fuzz {

// The input of a fuzz target as Qt's byte view.
inline QByteArrayView BytesOf(const std::uint8_t* data, std::size_t size) {
  return QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Runs `read` on one input: a coded error (what a user is told) is a fine answer; anything else
// that escapes, a crash or a sanitizer report is a finding.
template <typename Read>
void ReadOrRefuse(Read read) {
  try {
    read();
  } catch (const CodedError&) {
  }
}

}  // namespace sealmaker::fuzz
