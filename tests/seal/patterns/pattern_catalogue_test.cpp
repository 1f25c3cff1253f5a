// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/patterns/pattern_catalogue.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace sealmaker::seal {
namespace {

TEST(PatternCatalogue, DrawnAreasAreCentredInTheCell) {
  const PatternEntry star = PatternCatalogue()[0];
  EXPECT_EQ(DrawnArea(star), QRect(0, 2, 92, 88));
  const PatternEntry railway = PatternCatalogue()[8];  // 69 x 83: the odd pixel goes right
  EXPECT_EQ(DrawnArea(railway), QRect(11, 4, 69, 83));
  for (const PatternEntry& entry : PatternCatalogue()) {
    const QRect area = DrawnArea(entry);
    EXPECT_TRUE(QRect(0, 0, kPatternSide, kPatternSide).contains(area) || area.isEmpty());
  }
}

TEST(PatternCatalogue, OnlyTheLastPictureIsBlank) {
  const auto& catalogue = PatternCatalogue();
  for (int index = 0; index < kPatternCount - 1; ++index) {
    EXPECT_NE(catalogue[static_cast<std::size_t>(index)].drawing, nullptr) << index;
  }
  EXPECT_EQ(catalogue.back().drawing, nullptr);
  EXPECT_TRUE(DrawingSource(catalogue.back()).isEmpty());
}

// The drawings must not depend on what the machine has installed: characters are outlines, and
// nothing is fetched from outside the file.
TEST(PatternCatalogue, DrawingsAreSelfContainedSvg) {
  const QRegularExpression forbidden(QStringLiteral(R"(<\s*(text|image|tspan|font)\b|href\s*=)"));
  for (const PatternEntry& entry : PatternCatalogue()) {
    if (entry.drawing == nullptr) continue;
    const QString svg = QString::fromUtf8(DrawingSource(entry));
    EXPECT_TRUE(svg.contains(QStringLiteral("<svg"))) << entry.drawing;
    EXPECT_FALSE(forbidden.match(svg).hasMatch())
        << entry.drawing << ": " << forbidden.match(svg).captured().toStdString();
  }
}

}  // namespace
}  // namespace sealmaker::seal
