// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <ostream>

// Lets GoogleTest print a QString (and, through it, a QStringList) as readable text in a failure.
// It is found by argument-dependent lookup, so it sits in QString's (global) namespace.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}
