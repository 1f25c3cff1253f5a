// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

namespace sealmaker::seal {

// Copies the whole of `source` onto a new RGB32 picture of `size`, stretching or squeezing each
// axis on its own, as a stretching copy in the black-on-white mode does: along an axis that
// shrinks, the source pixels that fall into one destination pixel are combined by a bitwise AND of
// their colours, so that dark strokes survive the squeeze; along an axis that grows, source pixels
// are repeated. A null source or an empty size gives a null picture.
QImage StretchBltBlackOnWhite(const QImage& source, QSize size);

}  // namespace sealmaker::seal
