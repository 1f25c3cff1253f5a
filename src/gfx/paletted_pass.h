// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/box_filter.h"
#include "gfx/glyph_fills.h"
#include "gfx/paletted_bitmap.h"
#include "gfx/shape_runs.h"

namespace sealmaker::gfx {

class DrawnTiles;

// A pass of the paletted canvas as the list of what it draws, in order: rectangles of one colour,
// runs of pixels (ShapeRuns) and glyph pictures (GlyphPicture), the last two kept from pass to
// pass. Nothing is drawn while the pass is recorded. When its picture is wanted, the list is
// drawn band by band into a strip of a few rows, which stays in the processor's cache, and each
// band is box-filtered and made white again before the next: the working bitmap, nine times the
// picture, is never written to memory whole, nor cleared, nor read back. A large picture's bands
// are drawn by two threads, each with its own strip.
//
// The indices come from a colour table kept from pass to pass (PalettedBitmap), so that a glyph
// row laid over the same indices as in the pass before can copy what it gave then. Bands drawn
// by two threads only look colours up; a pass that needs a colour the table lacks is drawn again
// by one thread, which adds it. A table left full by earlier passes is reset and the pass drawn
// again; a pass that alone needs more than 256 colours cannot be drawn paletted, and its caller
// draws it on RGB32 (DrawRgb32).
class PalettedPass {
 public:
  using Runs = ShapeRuns::Runs;
  // Rows of a band: whole blocks of the box filter.
  static constexpr int kBandRows = 48;
  // Columns of the parts of a band that are filtered and cleared only when drawn on.
  static constexpr int kColumnTile = 24;
  static_assert(kBandRows % 3 == 0 && kColumnTile % 3 == 0, "bands hold whole blocks");

  // A new pass over a bitmap of `width` x `height`, all white.
  void Start(int width, int height);
  size_t StepCount() const { return steps_.size(); }

  // `area` (inside the bitmap) filled with the opaque `colour`.
  void AddRect(const QRect& area, QRgb colour);
  // `runs` (inside the bitmap, row after row) filled with `colour`.
  void AddRuns(std::shared_ptr<const Runs> runs, QRgb colour);
  // `runs` (inside the bitmap, row after row) filled each with its own colour.
  void AddColouredRuns(std::shared_ptr<const Runs> runs);
  // `picture` (inside the bitmap) laid over what lies below.
  void AddGlyph(std::shared_ptr<GlyphPicture> picture);

  // Draws the pass and reduces it into `destination` (RGB888, at least columns x rows) as
  // Downsample3x3 reduces the bitmap; false when the pass needs more colours than `table` holds.
  bool DrawFiltered(PalettedBitmap& table, int columns, int rows, QImage& destination);
  // Draws the pass into the whole of `table`'s pixels; false as for DrawFiltered.
  bool DrawWhole(PalettedBitmap& table);
  // Draws the pass over `image` (RGB32, the bitmap's size, white), colour by colour.
  void DrawRgb32(QImage& image) const;
  // Marks drawn every tile of `tiles` that the steps from `firstStep` on draw on.
  void MarkInk(DrawnTiles& tiles, size_t firstStep) const;

 private:
  enum class Kind { kRect, kRuns, kColouredRuns, kGlyph };
  struct Step {
    Kind kind;
    QRect rect;
    QRgb colour = 0;
    std::shared_ptr<const Runs> runs;
    std::shared_ptr<GlyphPicture> glyph;
  };
  // What one thread draws with: its strip, the column tiles of the band it drew on, where it is in
  // each step's runs, and its blends.
  struct Worker {
    std::vector<std::uint8_t> strip;  // kBandRows rows of the bitmap's width, white between bands
    std::vector<std::uint8_t> drawnColumns;  // for each three rows of the band, a flag a tile
    std::vector<size_t> next;  // for each step, its first run or glyph row not drawn yet
    PalettedBitmap::BlendCache blends;
  };
  // Where the rows [top, bottom) of the bitmap are written, and which column tiles of each three
  // rows (one output row) were drawn on.
  struct Band {
    uchar* bits;  // row `top`
    qsizetype stride;
    int top;
    int bottom;
    std::uint8_t* drawnColumns;  // null when not needed
    int columnTiles;
    void MarkDrawn(int y, int x, int length) const {
      if (drawnColumns == nullptr) return;
      std::uint8_t* flags = drawnColumns + std::ptrdiff_t{(y - top) / 3} * columnTiles;
      const int last = (x + length - 1) / kColumnTile;
      for (int column = x / kColumnTile; column <= last; ++column)
        flags[column] = 1;
    }
  };
  // The rows of the picture the bands are filtered into.
  struct Output {
    uchar* bits;
    qsizetype stride;
    int columns;
  };
  // The table as one thread sees it: adding colours, or only finding them.
  class Adding;
  class Finding;

  // Draws the pass with `drawBands`, resetting a table left full by earlier passes once; false
  // when the pass alone needs more colours.
  template <typename DrawBands>
  bool WithRoomInTable(PalettedBitmap& table, const DrawBands& drawBands);
  // The bands takeBand() gives (-1 when there are no more, ascending) of the working rows
  // [0, workingRows), filtered into `output` by `worker`, with colours from `lookup`; false when
  // it lacks one.
  template <typename Lookup, typename TakeBand>
  bool DrawBandsFiltered(Worker& worker, const Lookup& lookup, const TakeBand& takeBand,
                         int workingRows, const Output& output);
  // Both threads draw bands in turn, finding colours only; false when one lacked a colour.
  bool DrawFilteredTogether(const PalettedBitmap& table, int workingRows, const Output& output);
  // Sets `worker`'s place in every step to its first run or glyph row.
  void StartOver(Worker& worker) const;
  template <typename Lookup>
  bool DrawBand(Worker& worker, const Lookup& lookup, const Band& band);
  template <typename Lookup>
  static bool DrawRuns(const Step& step, size_t& next, const Lookup& lookup, const Band& band);
  template <typename Lookup>
  static bool DrawGlyph(const Step& step, size_t& next, const Lookup& lookup, const Band& band);
  // Lays the runs of `glyphRow` over `row`, its first pixel, blending each pixel.
  template <typename Lookup>
  static bool BlendRow(const GlyphPicture& picture, const GlyphPicture::Row& glyphRow,
                       const Lookup& lookup, uchar* row);
  // Forgets what glyph rows remember of a table of another generation than `table`'s, and makes
  // the filter's colours `table`'s.
  void UseTable(const PalettedBitmap& table);
  // The band's drawn column tiles reduced into output rows, then made white again.
  void FilterAndClear(const Band& band, const Output& output) const;
  int ColumnTiles() const { return (width_ + kColumnTile - 1) / kColumnTile; }

  int width_ = 0;
  int height_ = 0;
  std::vector<Step> steps_;
  std::array<Worker, 2> workers_;  // the second for the bands a second thread draws
  PalettedBlocks blocks_;
  std::uint64_t blocksGeneration_ = 0;
};

}  // namespace sealmaker::gfx
