// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <chrono>
#include <optional>
#include <vector>

namespace sealmaker::app {

// A tab's settings as they were, for 撤销 and 重做: each state is the tab's seal as a JSON seal
// file's text. Changes that follow each other within `coalesce` (the keystrokes of one word) are
// one step. At most `depth` steps are kept; the oldest go first.
class SettingsHistory {
 public:
  using Clock = std::chrono::steady_clock;

  explicit SettingsHistory(std::chrono::milliseconds coalesce = std::chrono::milliseconds(800),
                           std::size_t depth = 200)
      : coalesce_(coalesce), depth_(depth) {}

  // The state the tab starts from, or took from a file: the base the history goes back to. A
  // template applied is a step of its own, which 撤销 takes back.
  void Start(const QByteArray& state);
  // The tab now shows `state` (at `now`): a new step, or the last one extended when it came
  // within the coalescing time; nothing when the state did not change. Redo is dropped.
  void Record(const QByteArray& state, Clock::time_point now = Clock::now());
  // Ends the running step, so that the next change is a step of its own (a template applied).
  void Break() { lastChange_.reset(); }

  // The state to show for 撤销 / 重做, or nothing when there is none. The history then stands at
  // that state.
  std::optional<QByteArray> Undo();
  std::optional<QByteArray> Redo();

  bool CanUndo() const { return position_ > 0; }
  bool CanRedo() const { return position_ + 1 < states_.size(); }

 private:
  std::chrono::milliseconds coalesce_;
  std::size_t depth_;
  std::vector<QByteArray> states_;
  std::size_t position_ = 0;  // the state shown
  std::optional<Clock::time_point> lastChange_;
};

}  // namespace sealmaker::app
