// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/patterns/pattern_library.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "seal/patterns/pattern_drawing.h"

namespace sealmaker::seal {
namespace {

// Builds the centre pictures lazily, in stages, and keeps each result in the library. A list asks
// for its pictures and a picture for its shape, which the four colours share; vector drawings are
// cached apart and need no shape. Each stage has its own once flags and calls nest only in that
// direction, so no stage waits on itself. A stage that throws leaves its flag unset, and the next
// request tries again.
PatternShape RenderShape(int index) {
  const PatternEntry& entry = PatternCatalogue().at(static_cast<std::size_t>(index));
  if (entry.drawing == nullptr) return {};
  try {
    return PatternShape::FromSvg(DrawingSource(entry), DrawnArea(entry), entry.edges);
  } catch (const std::runtime_error& error) {
    throw std::runtime_error("centre pattern " + std::to_string(index) + ": " + error.what());
  }
}

std::size_t ColourSlot(PatternColor color) {
  return static_cast<std::size_t>(color);
}

}  // namespace

const PatternLibrary& PatternLibrary::Shared() {
  static const PatternLibrary library;
  return library;
}

const PatternShape& PatternLibrary::Shape(int index) const {
  const auto slot = static_cast<std::size_t>(index);
  // at() checks the slot before the unchecked accesses: a negative index wraps to a huge slot and
  // throws std::out_of_range.
  std::call_once(shapeMade_.at(slot), [&] { shapes_[slot] = RenderShape(index); });
  return shapes_[slot];
}

const QImage& PatternLibrary::Picture(PatternColor color, int index) const {
  const auto slot = static_cast<std::size_t>(index);
  const std::size_t colour = ColourSlot(color);
  std::call_once(pictureMade_.at(colour).at(slot),
                 [&] { pictures_[colour][slot] = PatternList::Colour(color, Shape(index)); });
  return pictures_[colour][slot];
}

const PatternList& PatternLibrary::List(PatternColor color) const {
  const std::size_t colour = ColourSlot(color);
  std::call_once(listMade_.at(colour), [&] {
    // The pictures coloured one by one already are taken as they are.
    std::vector<QImage> pictures;
    pictures.reserve(kPatternCount);
    for (int index = 0; index < kPatternCount; ++index)
      pictures.push_back(Picture(color, index));
    lists_[colour].emplace(color, std::move(pictures));
  });
  return *lists_[colour];
}

bool PatternLibrary::GetBitmap(PatternColor color, int index, QImage& picture) const {
  if (index < 0 || index >= kPatternCount) return false;
  // Bitmap makes a separate white-backed image, so the masked picture kept here stays as it is.
  picture = PatternList::Bitmap(Picture(color, index));
  return true;
}

std::optional<gfx::PatternVector> PatternLibrary::GetDrawing(PatternColor color, int index) const {
  if (index < 0 || index >= kPatternCount) return std::nullopt;
  const auto slot = static_cast<std::size_t>(index);
  const std::size_t colour = ColourSlot(color);
  // Dereferencing relies on the range check above: PatternVectorOf gives none only outside the
  // list.
  std::call_once(drawingMade_.at(colour).at(slot),
                 [&] { drawings_[colour][slot] = *PatternVectorOf(color, index); });
  return drawings_[colour][slot];
}

}  // namespace sealmaker::seal
