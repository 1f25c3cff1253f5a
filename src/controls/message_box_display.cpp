// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/message_box_display.h"

#include <QApplication>
#include <QMessageBox>

namespace sealmaker::controls {

// Blocks the caller in a nested event loop until the box is closed; once the owner has been
// deleted, the box opens without a parent.
MessageBoxDisplay::MessageBoxDisplay(QWidget* owner) : owner_(owner) {}

void MessageBoxDisplay::ShowMessage(const QString& text) {
  QWidget* parent = owner_ ? owner_->window() : nullptr;
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                  QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace sealmaker::controls
