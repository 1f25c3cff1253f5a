// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings_history.h"

namespace sealmaker::app {

void SettingsHistory::Start(const QByteArray& state) {
  states_ = {state};
  position_ = 0;
  lastChange_.reset();
}

void SettingsHistory::Record(const QByteArray& state, Clock::time_point now) {
  if (states_.empty()) {
    Start(state);
    return;
  }
  if (states_[position_] == state) return;
  states_.resize(position_ + 1);  // what was undone is not redone after a new change
  // A change at position 0 is always a new step, so merging cannot overwrite the base state.
  const bool sameStep = lastChange_ && now - *lastChange_ < coalesce_ && position_ > 0;
  if (sameStep) {
    states_[position_] = state;
  } else {
    states_.push_back(state);
    ++position_;
    if (states_.size() > depth_) {
      states_.erase(states_.begin());
      // Erasing the front shifts the indices down by one; position_ follows, to keep naming the
      // state just added.
      --position_;
    }
  }
  // Each change restarts the time: with 800 ms, edits at 0, 500 and 1000 ms become one step.
  lastChange_ = now;
}

std::optional<QByteArray> SettingsHistory::Undo() {
  if (!CanUndo()) return std::nullopt;
  lastChange_.reset();
  return states_[--position_];
}

std::optional<QByteArray> SettingsHistory::Redo() {
  if (!CanRedo()) return std::nullopt;
  lastChange_.reset();
  return states_[++position_];
}

}  // namespace sealmaker::app
