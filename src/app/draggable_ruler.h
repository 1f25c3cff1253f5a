// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>

namespace sealmaker::app {

// The ruler "水平标尺": a sunken strip over the lower edge of the preview that the user drags
// with the mouse to compare the heights of the two ends of an arc text. It stays where it is left.
class DraggableRuler : public QFrame {
  Q_OBJECT

 public:
  explicit DraggableRuler(QWidget* parent = nullptr);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QPoint grabOffset_;  // where in the ruler the mouse took hold of it
};

}  // namespace sealmaker::app
