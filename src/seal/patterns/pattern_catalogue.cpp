#include "seal/patterns/pattern_catalogue.h"

#include <QFile>
#include <stdexcept>

namespace sealmaker::seal {

const std::array<PatternEntry, kPatternCount>& PatternCatalogue() {
  using enum PatternEdges;
  static const std::array<PatternEntry, kPatternCount> catalogue = {{
      {"pattern_00.svg", 92, 88, Smooth},  // five-pointed star, solid
      {"pattern_01.svg", 78, 83, Smooth},  // round state emblem, fine stippled line
      {"pattern_02.svg", 90, 91, Smooth},  // shield badge, light stippled
      {"pattern_03.svg", 86, 91, Smooth},  // shield badge, bold
      {"pattern_04.svg", 83, 78, Smooth},  // savings wreath with 储 蓄, medium line
      {"pattern_05.svg", 81, 78, Smooth},  // cogwheel roundel with 储蓄 reversed out
      {"pattern_06.svg", 78, 83, Smooth},  // flag, rising sun, grain and cogwheel, medium line
      {"pattern_07.svg", 91, 74, Smooth},  // outline map of China, solid
      {"pattern_08.svg", 69, 83, Smooth},  // railway emblem, solid
      {"pattern_09.svg", 69, 67, Smooth},  // ring with the mirrored meander glyph, solid
      {"pattern_10.svg", 92, 89, Smooth},  // outlined star with an empty centre
      {"pattern_11.svg", 83, 38, Smooth},  // winged roundel with a small railway emblem
      {"pattern_12.svg", 92, 90, Smooth},  // outlined star over a solid star, 八一 reversed out
      {"pattern_13.svg", 83, 82, Smooth},  // solid star, 八一 reversed out
      {"pattern_14.svg", 92, 92, Smooth},  // round emblem with flag and globe, fine hatching
      {"pattern_15.svg", 91, 91, Smooth},  // the same emblem, heavier, partly solid
      {"pattern_16.svg", 87, 87, Smooth},  // round state emblem, bold, solid disc
      {"pattern_17.svg", 86, 90, Smooth},  // the bold emblem with a pale wreath
      {"pattern_18.svg", 86, 90, Smooth},  // the same with a paler wreath
      {"pattern_19.svg", 92, 92, Smooth},  // hammer and sickle, large
      {"pattern_20.svg", 82, 82, Hard},    // hammer and sickle, knob on the sickle handle
      {"pattern_21.svg", 82, 80, Smooth},  // hammer and sickle, slim blade, notched guard
      {"pattern_22.svg", 85, 91, Smooth},  // hammer and sickle, long thin blade point
      {"pattern_23.svg", 80, 80, Hard},    // hammer and sickle, compact
      {nullptr, 0, 0, Smooth},             // blank
  }};
  return catalogue;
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
