// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/patterns/pattern_catalogue.h"

#include <QFile>
#include <stdexcept>

namespace sealmaker::seal {

const std::array<PatternEntry, kPatternCount>& PatternCatalogue() {
  using enum PatternEdges;
  static const std::array<PatternEntry, kPatternCount> catalogue = {{
      // five-pointed star, solid
      {"star", "pattern_00.svg", 92, 88, Smooth},
      // round state emblem, fine stippled line
      {"state-emblem-fine", "pattern_01.svg", 78, 83, Smooth},
      // shield badge, light stippled
      {"shield-light", "pattern_02.svg", 90, 91, Smooth},
      // shield badge, bold
      {"shield", "pattern_03.svg", 86, 91, Smooth},
      // savings wreath with 储 蓄, medium line
      {"savings-wreath", "pattern_04.svg", 83, 78, Smooth},
      // cogwheel roundel with 储蓄 reversed out
      {"savings-cog", "pattern_05.svg", 81, 78, Smooth},
      // flag, rising sun, grain and cogwheel, medium line
      {"flag-sun", "pattern_06.svg", 78, 83, Smooth},
      // outline map of China, solid
      {"map", "pattern_07.svg", 91, 74, Smooth},
      // railway emblem, solid
      {"railway", "pattern_08.svg", 69, 83, Smooth},
      // ring with the mirrored meander glyph, solid
      {"meander", "pattern_09.svg", 69, 67, Smooth},
      // outlined star with an empty centre
      {"star-outline", "pattern_10.svg", 92, 89, Smooth},
      // winged roundel with a small railway emblem
      {"winged-railway", "pattern_11.svg", 83, 38, Smooth},
      // outlined star over a solid star, 八一 reversed out
      {"bayi-outline", "pattern_12.svg", 92, 90, Smooth},
      // solid star, 八一 reversed out
      {"bayi", "pattern_13.svg", 83, 82, Smooth},
      // round emblem with flag and globe, fine hatching
      {"globe-emblem", "pattern_14.svg", 92, 92, Smooth},
      // the same emblem, heavier, partly solid
      {"globe-emblem-bold", "pattern_15.svg", 91, 91, Smooth},
      // round state emblem, bold, solid disc
      {"state-emblem", "pattern_16.svg", 87, 87, Smooth},
      // the bold emblem with a pale wreath
      {"emblem-wreath", "pattern_17.svg", 86, 90, Smooth},
      // the same with a paler wreath
      {"emblem-pale-wreath", "pattern_18.svg", 86, 90, Smooth},
      // hammer and sickle, large
      {"hammer-sickle", "pattern_19.svg", 92, 92, Smooth},
      // hammer and sickle, knob on the sickle handle
      {"hammer-sickle-knob", "pattern_20.svg", 82, 82, Hard},
      // hammer and sickle, slim blade, notched guard
      {"hammer-sickle-slim", "pattern_21.svg", 82, 80, Smooth},
      // hammer and sickle, long thin blade point
      {"hammer-sickle-long", "pattern_22.svg", 85, 91, Smooth},
      // hammer and sickle, compact
      {"hammer-sickle-small", "pattern_23.svg", 80, 80, Hard},
      // blank
      {"blank", nullptr, 0, 0, Smooth},
  }};
  return catalogue;
}

int PatternIndexNamed(QStringView name) {
  const auto& catalogue = PatternCatalogue();
  for (int index = 0; index < kPatternCount; ++index) {
    if (name == QLatin1StringView(catalogue[static_cast<std::size_t>(index)].name)) return index;
  }
  return -1;
}

QRect DrawnArea(const PatternEntry& entry) {
  return QRect((kPatternSide - entry.drawnWidth) / 2, (kPatternSide - entry.drawnHeight) / 2,
               entry.drawnWidth, entry.drawnHeight);
}

QByteArray DrawingSource(const PatternEntry& entry) {
  if (entry.drawing == nullptr) return {};
  QFile file(QStringLiteral(":/sealmaker/patterns/") + QString::fromLatin1(entry.drawing));
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error(std::string("the centre-pattern drawing ") + entry.drawing +
                             " is missing from the program");
  }
  return file.readAll();
}

}  // namespace sealmaker::seal
