// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include "controls/message_display.h"

namespace sealmaker::controls {

// Keeps every message a control shows, in order, instead of opening a box.
class RecordingMessageDisplay : public MessageDisplay {
 public:
  void ShowMessage(const QString& text) override { messages.append(text); }
  QStringList messages;
};

}  // namespace sealmaker::controls
