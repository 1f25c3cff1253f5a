// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/paletted_pass.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <type_traits>

#include "gfx/drawn_tiles.h"
#include "gfx/row_bands.h"

namespace sealmaker::gfx {
namespace {

// Records a drawing as steps and replays them in order into palette indices, either band by band
// with each band reduced to the output at once, or into a whole bitmap. Start comes first, then
// the Add calls, then a draw. The draws share the colour table, the glyph rows' remembered results
// and blocks_, which UseTable brings into line with the table's generation. Each worker's strip
// must be white when a band begins. A false result means the table lacked a colour and the drawing
// is incomplete.
constexpr std::uint8_t kWhiteIndex = PalettedBitmap::kWhiteIndex;

QRgb Opaque(QRgb colour) {
  return colour | 0xFF000000u;
}

// Whether the `length` indices from `row` on are all white.
bool AllWhite(const uchar* row, size_t length) {
  static_assert(kWhiteIndex == 0, "white is the zero index");
  std::uint64_t ink = 0;
  size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    // Copied out rather than read through a cast pointer, because a glyph row can start at an
    // unaligned address.
    std::uint64_t word;
    std::memcpy(&word, row + i, sizeof word);
    ink |= word;
  }
  for (; i < length; ++i)
    ink |= row[i];
  return ink == 0;
}

// The end of the run of flags equal to flags[from] from `from` on, before `end`. Flags are 0 or 1;
// long runs are passed eight at a time.
int EndOfRun(const std::uint8_t* flags, int from, int end) {
  const std::uint8_t value = flags[from];
  // The flag repeated in eight bytes: 1 gives 0x0101010101010101 and 0 gives 0.
  const std::uint64_t same = value * 0x0101010101010101ull;
  int x = from + 1;
  for (; x + 8 <= end; x += 8) {
    std::uint64_t word;
    std::memcpy(&word, flags + x, sizeof word);
    if (word != same) break;
  }
  // Finishes the tail shorter than eight flags, and also finds the exact place of the change in a
  // word that differed.
  while (x < end && flags[x] == value)
    ++x;
  return x;
}

}  // namespace

// The table as a thread that draws alone sees it: colours are added when new.
class PalettedPass::Adding {
 public:
  explicit Adding(PalettedBitmap& table) : table_(table) {}
  std::optional<std::uint8_t> IndexOf(QRgb colour) const { return table_.IndexOf(colour); }
  std::optional<std::uint8_t> Over(std::uint8_t below, QRgb pixel) const {
    return table_.Over(below, pixel);
  }
  const PalettedBitmap& Table() const { return table_; }

 private:
  PalettedBitmap& table_;
};

// The table as each of two threads that draw at once sees it: colours are only found.
class PalettedPass::Finding {
 public:
  Finding(const PalettedBitmap& table, PalettedBitmap::BlendCache& blends)
      : table_(table), blends_(blends) {}
  std::optional<std::uint8_t> IndexOf(QRgb colour) const { return table_.Find(colour); }
  std::optional<std::uint8_t> Over(std::uint8_t below, QRgb pixel) const {
    return table_.FindOver(below, pixel, blends_);
  }

 private:
  const PalettedBitmap& table_;
  PalettedBitmap::BlendCache& blends_;
};

void PalettedPass::Start(int width, int height) {
  // Only the steps go when the size is unchanged. The strips can be kept because each band is
  // whitened after filtering, and a failed one is wiped whole.
  steps_.clear();
  if (width != width_ || height != height_) {
    width_ = width;
    height_ = height;
    for (Worker& worker : workers_) {
      worker.strip.assign(static_cast<size_t>(width) * kBandRows, kWhiteIndex);
      worker.drawnColumns.assign(static_cast<size_t>(ColumnTiles() * kBandRows / 3), 0);
    }
  }
}

void PalettedPass::AddRect(const QRect& area, QRgb colour) {
  if (area.isEmpty()) return;
  // A white rectangle over a bitmap nothing was drawn on yet changes nothing.
  if (steps_.empty() && Opaque(colour) == 0xFFFFFFFFu) return;
  steps_.push_back({Kind::kRect, area, Opaque(colour), {}, {}});
}

void PalettedPass::AddRuns(std::shared_ptr<const Runs> runs, QRgb colour) {
  if (runs->empty()) return;
  steps_.push_back({Kind::kRuns, {}, Opaque(colour), std::move(runs), {}});
}

void PalettedPass::AddColouredRuns(std::shared_ptr<const Runs> runs) {
  if (runs->empty()) return;
  steps_.push_back({Kind::kColouredRuns, {}, 0, std::move(runs), {}});
}

// The picture is shared and not const, since drawing writes its remembered rows, which can then
// serve a later pass that adds the same picture.
void PalettedPass::AddGlyph(std::shared_ptr<GlyphPicture> picture) {
  if (picture->runs.empty()) return;
  steps_.push_back({Kind::kGlyph, {}, 0, {}, std::move(picture)});
}

template <typename DrawBands>
bool PalettedPass::WithRoomInTable(PalettedBitmap& table, const DrawBands& drawBands) {
  // Tries at most twice. If 200 colours are left from earlier passes and this one needs 100 new
  // ones, the first try fails at the 257th; after the reset the second needs 101 with white. A
  // table that began with white alone would only fail again, so it gets no retry. drawBands must
  // start from the beginning each time it is called.
  for (bool retried = false;; retried = true) {
    const bool tableFresh = table.ColourCount() == 1;
    if (drawBands()) return true;
    // Colours of earlier passes may have filled the table: a fresh table may hold this pass.
    if (tableFresh || retried) return false;
    table.ResetColours();
  }
}

void PalettedPass::UseTable(const PalettedBitmap& table) {
  for (const Step& step : steps_) {
    GlyphPicture* picture = step.glyph.get();
    // Remembered rows hold table indices, which after a reset may stand for other colours. They
    // are forgotten once per generation and stay usable while the table merely grows.
    if (picture == nullptr || picture->tableGeneration == table.Generation()) continue;
    std::fill(picture->laidOver.begin(), picture->laidOver.end(), GlyphPicture::kNotLaidOver);
    picture->tableGeneration = table.Generation();
  }
  if (blocksGeneration_ != table.Generation()) {
    blocks_.Forget();
    blocksGeneration_ = table.Generation();
  }
  blocks_.TakeColours(table.Colours(), table.ColourCount());
}

bool PalettedPass::DrawFiltered(PalettedBitmap& table, int columns, int rows, QImage& destination) {
  // Three working rows and columns make one output row or column, limited to what the bitmap has.
  // For 34 output rows over a height of 100 this is 100, not 102.
  const int workingRows = std::min(3 * rows, height_);
  const int outputColumns = std::min(columns, width_ / 3);
  // Output pictures of at least this many pixels are drawn by two threads.
  constexpr std::int64_t kTogetherPixels = std::int64_t{500} * 500;
  // Raw rows, taken here: QImage's non-const accessors are not for two threads at once.
  const Output output{destination.bits(), destination.bytesPerLine(), outputColumns};
  // The two threads cannot add colours, so a missing one sends the pass on to the single thread
  // below. That redraws from the first band and adds what was lacking, so a later pass with the
  // same colours can be drawn by two.
  if (std::int64_t{columns} * rows >= kTogetherPixels &&
      DrawFilteredTogether(table, workingRows, output)) {
    return true;
  }
  const int bands = (workingRows + kBandRows - 1) / kBandRows;
  Worker& worker = workers_[0];
  return WithRoomInTable(table, [&] {
    UseTable(table);
    StartOver(worker);
    int next = 0;
    return DrawBandsFiltered(
        worker, Adding(table), [&] { return next < bands ? next++ : -1; }, workingRows, output);
  });
}

bool PalettedPass::DrawFilteredTogether(const PalettedBitmap& table, int workingRows,
                                        const Output& output) {
  // Done before the threads start, because it writes glyph memories and blocks_ that both of them
  // use.
  UseTable(table);
  const int bands = (workingRows + kBandRows - 1) / kBandRows;
  std::atomic<bool> lacking{false};
  // Each thread takes the next band in turn, so a helper that starts late takes fewer and
  // neither waits for the other at the end; each takes them downward, its places in the steps
  // only moving on.
  std::atomic<int> nextBand{0};
  auto takeBand = [&] {
    // The counter may run past the last band, which yields -1 and ends that thread's loop. Each
    // band number is given out once, so a glyph row, which lies in one band, has its memory
    // touched by one thread only.
    const int band = nextBand.fetch_add(1, std::memory_order_relaxed);
    return band < bands && !lacking.load(std::memory_order_relaxed) ? band : -1;
  };
  ForRowBands(2, true, [&](int first, int) {
    Worker& worker = workers_[static_cast<size_t>(first)];
    StartOver(worker);
    if (!DrawBandsFiltered(worker, Finding(table, worker.blends), takeBand, workingRows, output)) {
      // The other thread stops at its next takeBand; the band it is drawing is not interrupted.
      lacking.store(true, std::memory_order_relaxed);
    }
  });
  return !lacking.load();
}

void PalettedPass::StartOver(Worker& worker) const {
  // One place per step, back at the first run or glyph row. It must be reset before each attempt,
  // or the rows passed in a failed one would be skipped.
  worker.next.assign(steps_.size(), 0);
}

template <typename Lookup, typename TakeBand>
bool PalettedPass::DrawBandsFiltered(Worker& worker, const Lookup& lookup, const TakeBand& takeBand,
                                     int workingRows, const Output& output) {
  for (int index = takeBand(); index >= 0; index = takeBand()) {
    const int top = index * kBandRows;
    const Band band{
        worker.strip.data(),        width_,       top, std::min(top + kBandRows, workingRows),
        worker.drawnColumns.data(), ColumnTiles()};
    if (!DrawBand(worker, lookup, band)) {
      // The band was left half drawn and unfiltered, so the whole strip and its flags are cleared
      // for the next attempt.
      std::fill(worker.strip.begin(), worker.strip.end(), kWhiteIndex);
      std::fill(worker.drawnColumns.begin(), worker.drawnColumns.end(), 0);
      return false;
    }
    if constexpr (std::is_same_v<Lookup, Adding>) {
      // The band may have added colours to the table.
      blocks_.TakeColours(lookup.Table().Colours(), lookup.Table().ColourCount());
    }
    FilterAndClear(band, output);
  }
  return true;
}

bool PalettedPass::DrawWhole(PalettedBitmap& table) {
  QImage& indices = table.Indices();
  Worker& worker = workers_[0];
  return WithRoomInTable(table, [&] {
    UseTable(table);
    StartOver(worker);
    // Earlier contents would otherwise show through, both from a previous pass and from a first
    // attempt that ran out of colours.
    for (int y = 0; y < indices.height(); ++y)
      std::memset(indices.scanLine(y), kWhiteIndex, static_cast<size_t>(indices.width()));
    // The whole bitmap is one band without drawn-tile flags, as nothing is filtered afterwards.
    // The stride is the image's own, which may be wider than its columns.
    return DrawBand(worker, Adding(table),
                    {indices.bits(), indices.bytesPerLine(), 0, indices.height(), nullptr, 0});
  });
}

template <typename Lookup>
bool PalettedPass::DrawBand(Worker& worker, const Lookup& lookup, const Band& band) {
  // Later steps cover earlier ones, so each band replays the steps in the order they were added.
  for (size_t i = 0; i < steps_.size(); ++i) {
    const Step& step = steps_[i];
    switch (step.kind) {
      case Kind::kRect: {
        // Only rows are clipped to the band; columns are used as given, so a rectangle must
        // already lie within the bitmap's width. Its colour is looked up after this, so a band it
        // misses does not need it.
        const int top = std::max(step.rect.top(), band.top);
        const int bottom = std::min(step.rect.bottom() + 1, band.bottom);
        if (top >= bottom) break;
        const std::optional<std::uint8_t> index = lookup.IndexOf(step.colour);
        if (!index) return false;
        for (int y = top; y < bottom; ++y) {
          std::memset(band.bits + (y - band.top) * band.stride + step.rect.left(), *index,
                      static_cast<size_t>(step.rect.width()));
          band.MarkDrawn(y, step.rect.left(), step.rect.width());
        }
        break;
      }
      case Kind::kRuns:
      case Kind::kColouredRuns:
        if (!DrawRuns(step, worker.next[i], lookup, band)) return false;
        break;
      case Kind::kGlyph:
        if (!DrawGlyph(step, worker.next[i], lookup, band)) return false;
        break;
    }
  }
  return true;
}

template <typename Lookup>
bool PalettedPass::DrawRuns(const Step& step, size_t& next, const Lookup& lookup,
                            const Band& band) {
  const Runs& runs = *step.runs;
  const ShapeRuns::Run* run = runs.data() + next;
  const ShapeRuns::Run* const end = runs.data() + runs.size();
  // Relies on runs sorted by row. The place reached is kept in next, so bands must come to a
  // worker from the top downward.
  while (run != end && run->y < band.top)  // in bands another thread draws
    ++run;
  next = static_cast<size_t>(run - runs.data());
  if (run == end || run->y >= band.bottom) return true;
  const bool ownColours = step.kind == Kind::kColouredRuns;
  QRgb colour = ownColours ? Opaque(run->colour) : step.colour;
  std::optional<std::uint8_t> index = lookup.IndexOf(colour);
  if (!index) return false;
  for (; run != end && run->y < band.bottom; ++run) {
    // The table is searched again only when the colour changes, so neighbouring runs of one colour
    // share a lookup.
    if (ownColours && Opaque(run->colour) != colour) {
      colour = Opaque(run->colour);
      index = lookup.IndexOf(colour);
      if (!index) return false;
    }
    std::memset(band.bits + (run->y - band.top) * band.stride + run->x, *index,
                static_cast<size_t>(run->length));
    band.MarkDrawn(run->y, run->x, run->length);
  }
  next = static_cast<size_t>(run - runs.data());
  return true;
}

template <typename Lookup>
bool PalettedPass::DrawGlyph(const Step& step, size_t& next, const Lookup& lookup,
                             const Band& band) {
  GlyphPicture& picture = *step.glyph;
  while (next < picture.rows.size() && picture.rows[next].start.y() < band.top)
    ++next;  // in bands another thread draws
  for (; next < picture.rows.size() && picture.rows[next].start.y() < band.bottom; ++next) {
    const GlyphPicture::Row& glyphRow = picture.rows[next];
    uchar* const row =
        band.bits + (glyphRow.start.y() - band.top) * band.stride + glyphRow.start.x();
    band.MarkDrawn(glyphRow.start.y(), glyphRow.start.x(), glyphRow.length);
    if (!picture.Remembers()) {
      if (!BlendRow(picture, glyphRow, lookup, row)) return false;
      continue;
    }
    std::uint8_t* const lastBelow = picture.lastBelow.data() + glyphRow.offset;
    std::uint8_t* const lastResult = picture.lastResult.data() + glyphRow.offset;
    const auto length = static_cast<size_t>(glyphRow.length);
    GlyphPicture::LaidOver& laidOver = picture.laidOver[next];
    const bool overWhite = AllWhite(row, length);
    // A row drawn before over the same indices is copied instead of blended. For white the state
    // alone records what lay below; otherwise the saved indices must match byte for byte.
    if (laidOver == GlyphPicture::kOverWhite ? overWhite
                                             : laidOver == GlyphPicture::kOverLastBelow &&
                                                   std::memcmp(row, lastBelow, length) == 0) {
      std::memcpy(row, lastResult, length);
      continue;
    }
    if (!overWhite) std::memcpy(lastBelow, row, length);
    // Withdrawn before blending, because lastBelow may already be new while lastResult is still
    // old. If BlendRow fails midway, the row must not be taken as remembered.
    laidOver = GlyphPicture::kNotLaidOver;
    if (!BlendRow(picture, glyphRow, lookup, row)) return false;
    std::memcpy(lastResult, row, length);
    laidOver = overWhite ? GlyphPicture::kOverWhite : GlyphPicture::kOverLastBelow;
  }
  return true;
}

template <typename Lookup>
bool PalettedPass::BlendRow(const GlyphPicture& picture, const GlyphPicture::Row& glyphRow,
                            const Lookup& lookup, uchar* row) {
  for (size_t r = glyphRow.firstRun; r < glyphRow.endRun; ++r) {
    const GlyphPicture::Run& run = picture.runs[r];
    const QRgb* pixels = picture.pixels.data() + run.firstPixel;
    // Runs carry bitmap columns while row points at the glyph row's start: a run at 14 in a row
    // starting at 10 begins 4 bytes in.
    uchar* below = row + (run.start.x() - glyphRow.start.x());
    if (run.opaque) {
      // An opaque run replaces what lies below.
      const std::optional<std::uint8_t> index = lookup.IndexOf(pixels[0]);
      if (!index) return false;
      std::memset(below, *index, static_cast<size_t>(run.length));
      continue;
    }
    for (int i = 0; i < run.length; ++i) {
      // The byte is both the index below and the place of the result, so each pixel must be
      // blended exactly once per step.
      const std::optional<std::uint8_t> index = lookup.Over(below[i], pixels[i]);
      if (!index) return false;
      below[i] = *index;
    }
  }
  return true;
}

// Reduces each three working rows to one output row of three bytes a pixel, then restores the
// strip to white. Only tiles flagged as drawn are read and cleared, so whatever writes to a band
// must also call MarkDrawn; ink in an unflagged tile would be missing here and turn up in a later
// band.
void PalettedPass::FilterAndClear(const Band& band, const Output& output) const {
  const int columns = output.columns;
  const int tiles = band.columnTiles;
  constexpr int kBlocksPerTile = kColumnTile / 3;
  // The output row comes from band.top / 3, which needs kBandRows to be a multiple of three so
  // that no group of rows straddles two bands.
  for (int row = 0; row < (band.bottom - band.top) / 3; ++row) {
    uchar* const out = output.bits + qsizetype{band.top / 3 + row} * output.stride;
    uchar* const rows = band.bits + qsizetype{3} * row * band.stride;
    std::uint8_t* const drawnColumns = band.drawnColumns + std::ptrdiff_t{row} * tiles;
    for (int tile = 0; tile < tiles;) {
      const bool drawn = drawnColumns[tile] != 0;
      const int end = EndOfRun(drawnColumns, tile, tiles);
      // Tiles can reach past the last output column, so both ends are limited; a stretch wholly
      // beyond it becomes empty.
      const int first = std::min(tile * kBlocksPerTile, columns);
      const int last = std::min(end * kBlocksPerTile, columns);
      if (!drawn) {
        // Nothing was drawn here, so the output is white without looking at the strip.
        std::memset(out + std::ptrdiff_t{3} * first, 0xFF, 3 * static_cast<size_t>(last - first));
        tile = end;
        continue;
      }
      blocks_.Reduce(rows, band.stride, first, last, out);
      // White again for the next band, past the filtered columns too.
      const int left = tile * kColumnTile;
      const int right = std::min(end * kColumnTile, width_);
      for (int y = 0; y < 3; ++y)
        std::memset(rows + y * band.stride + left, kWhiteIndex, static_cast<size_t>(right - left));
      std::fill(drawnColumns + tile, drawnColumns + end, 0);
      tile = end;
    }
  }
}

// Replays the steps in direct colour, with no table and so no limit on colours. The image is not
// cleared first, and AddRect drops a leading white rectangle, so the background must be in place
// before the call.
void PalettedPass::DrawRgb32(QImage& image) const {
  uchar* const bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  auto fill = [&](int y, int x, int length, QRgb colour) {
    auto* row = reinterpret_cast<QRgb*>(bits + y * stride) + x;
    std::fill(row, row + length, Opaque(colour));
  };
  for (const Step& step : steps_) {
    switch (step.kind) {
      case Kind::kRect:
        for (int y = step.rect.top(); y <= step.rect.bottom(); ++y)
          fill(y, step.rect.left(), step.rect.width(), step.colour);
        break;
      case Kind::kRuns:
      case Kind::kColouredRuns:
        for (const ShapeRuns::Run& run : *step.runs)
          fill(run.y, run.x, run.length, step.kind == Kind::kRuns ? step.colour : run.colour);
        break;
      case Kind::kGlyph:
        GlyphFills::LayOver(*step.glyph, image);
        break;
    }
  }
}

// Marks the area of the steps from firstStep on, so a caller can leave out those at the front.
// Rectangles and runs count whatever their colour, white included, while a glyph counts by its
// inked parts.
void PalettedPass::MarkInk(DrawnTiles& tiles, size_t firstStep) const {
  for (size_t i = firstStep; i < steps_.size(); ++i) {
    const Step& step = steps_[i];
    switch (step.kind) {
      case Kind::kRect:
        tiles.MarkDrawn(step.rect);
        break;
      case Kind::kRuns:
      case Kind::kColouredRuns:
        for (const ShapeRuns::Run& run : *step.runs)
          tiles.MarkDrawn(QRect(run.x, run.y, run.length, 1));
        break;
      case Kind::kGlyph:
        for (const QRect& part : step.glyph->inked)
          tiles.MarkDrawn(part);
        break;
    }
  }
}

}  // namespace sealmaker::gfx
