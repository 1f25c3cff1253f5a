// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/patterns/pattern_library.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "seal/patterns/pattern_catalogue.h"

namespace sealmaker::seal {
namespace {

std::vector<PatternShape> RenderCatalogue() {
  std::vector<PatternShape> shapes;
  shapes.reserve(kPatternCount);
  int index = 0;
  for (const PatternEntry& entry : PatternCatalogue()) {
    if (entry.drawing == nullptr) {
      shapes.emplace_back();
    } else {
      try {
        shapes.push_back(
            PatternShape::FromSvg(DrawingSource(entry), DrawnArea(entry), entry.edges));
      } catch (const std::runtime_error& error) {
        throw std::runtime_error("centre pattern " + std::to_string(index) + ": " + error.what());
      }
    }
    ++index;
  }
  return shapes;
}

std::array<PatternList, 4> ColourLists(const std::vector<PatternShape>& shapes) {
  return {PatternList(PatternColor::Red, shapes), PatternList(PatternColor::Blue, shapes),
          PatternList(PatternColor::Green, shapes), PatternList(PatternColor::Purple, shapes)};
}

}  // namespace

PatternLibrary::PatternLibrary() : lists_(ColourLists(RenderCatalogue())) {}

const PatternLibrary& PatternLibrary::Shared() {
  static const PatternLibrary library;
  return library;
}

const PatternList& PatternLibrary::List(PatternColor color) const {
  return lists_.at(static_cast<std::size_t>(color));
}

bool PatternLibrary::GetBitmap(PatternColor color, int index, QImage& picture) const {
  return List(color).GetBitmap(index, picture);
}

}  // namespace sealmaker::seal
