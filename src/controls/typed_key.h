// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeyEvent>
#include <algorithm>

namespace sealmaker::controls {

// True for a key that types characters, which a control's key filter judges. False for editing
// keys (Backspace, Enter, Escape, arrows, Delete) and shortcuts (Ctrl+V, Ctrl+Z, ...), which the
// edit handles as usual.
inline bool IsTypedCharacter(const QKeyEvent& event) {
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QString typed = event.text();
  if (typed.isEmpty()) return false;
  return std::none_of(typed.begin(), typed.end(),
                      [](QChar ch) { return ch.unicode() < 32 || ch.unicode() == 127; });
}

}  // namespace sealmaker::controls
