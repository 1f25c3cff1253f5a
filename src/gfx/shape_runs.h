// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace sealmaker::gfx {

class DrawnTiles;

// Where a shape drawn without smoothing lands, as runs of pixels, kept from pass to pass; and the
// runs of other drawings that come out the same each pass, such as a stretched picture. Such a
// shape covers the same pixels in any colour and on any bitmap, so it is drawn once on a blank
// ARGB32 bitmap, where QPainter fills spans fastest, its pixels are read back as runs and the runs
// are filled in the shape's colour wherever it is wanted. A keystroke redraws the rings and lines
// where they were; their runs are then taken from the pass before.
class ShapeRuns {
 public:
  struct Run {
    int y = 0;
    int x = 0;
    int length = 0;
    QRgb colour = 0;  // for runs of a picture; a shape's runs take the pen's colour
  };
  using Paint = std::function<void(QPainter& painter, const QColor& opaque)>;
  using Runs = std::vector<Run>;
  using MakeRuns = std::function<Runs()>;
  // Marks on blank tiles every tile a shape may cover.
  using MarkReach = std::function<void(DrawnTiles& reach)>;

  // A new pass begins on a bitmap of `bitmapSize`: shapes the pass before did not draw are
  // dropped, and all of them when the size has changed.
  void StartPass(QSize bitmapSize);
  // The runs of the shape `key` names, row after row. When they are not kept, `paint` draws the
  // shape in the opaque colour it is given with a painter on `blank` (ARGB32_Premultiplied, every
  // pixel zero, and so again afterwards), and the tiles `markReach` marks, which hold every pixel
  // the shape can cover, are searched for it.
  std::shared_ptr<const Runs> Get(const QByteArray& key, QImage& blank, const MarkReach& markReach,
                                  const Paint& paint);
  // The runs `key` names, row after row; `make` works them out when they are not kept.
  std::shared_ptr<const Runs> Get(const QByteArray& key, const MakeRuns& make);

 private:
  struct Kept {
    std::shared_ptr<const Runs> runs;
    int lastPass = 0;
  };

  QHash<QByteArray, Kept> kept_;
  std::int64_t keptRuns_ = 0;
  int pass_ = 0;
  QSize bitmapSize_;
};

}  // namespace sealmaker::gfx
