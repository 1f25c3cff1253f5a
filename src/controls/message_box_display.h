// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

#include "controls/message_display.h"

namespace sealmaker::controls {

// Shows each message in a modal box with the text and one button to close it, centred on the
// window of `owner`. A control uses it when it was given no other display.
class MessageBoxDisplay : public MessageDisplay {
 public:
  explicit MessageBoxDisplay(QWidget* owner);
  void ShowMessage(const QString& text) override;

 private:
  QPointer<QWidget> owner_;
};

}  // namespace sealmaker::controls
