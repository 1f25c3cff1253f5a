// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/patterns/pattern_library.h"

#include <gtest/gtest.h>

#include <set>

#include "seal/patterns/pattern_catalogue.h"
#include "seal/patterns/pattern_palette.h"

namespace sealmaker::seal {
namespace {

// Checks the four colour lists of the shared pattern library against the catalogue's drawn areas,
// the palette's tints and one another. Pictures taken from a list carry a mask as alpha 0, while
// GetBitmap delivers a copy in which masked pixels are white. The helpers translate pixels into
// mask state, visible box or lightness, so that lists of different colours can be compared. White
// inside a drawing is the special case throughout: it is opaque in the red list and masked in the
// other three.
constexpr PatternColor kColors[] = {PatternColor::Red, PatternColor::Blue, PatternColor::Green,
                                    PatternColor::Purple};
// The last index of the 25 pictures. Tests that need something visible stop before it.
constexpr int kBlank = 24;
constexpr int kOutlinedStar = 10;
// The alpha byte is set because QImage::pixel reports opaque pixels with alpha 255.
constexpr QRgb kWhite = 0xFFFFFFFF;

const PatternLibrary& Library() {
  return PatternLibrary::Shared();
}

bool IsMasked(const QImage& picture, int x, int y) {
  return qAlpha(picture.pixel(x, y)) == 0;
}

// Bounding box of a picture's unmasked pixels; empty when all are masked.
QRect VisibleBox(const QImage& picture) {
  QRect box;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      // Uniting with a null rectangle gives the other one, so the first visible pixel starts the
      // box.
      if (!IsMasked(picture, x, y)) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

// The k values of the red and blue tints: 0 (pure), 8, 16, 24, 33, ... 247.
std::set<int> TintValues() {
  std::set<int> values;
  // Stops before step 31, which keeps white (255) out of the set. The red check admits 255
  // separately; the blue one must reject it.
  for (int step = 0; step <= 30; ++step)
    values.insert(TintLightness(step));
  return values;
}

// The literal 25 and 92 keep this test independent of kPatternCount and kPatternSide. The count is
// asserted first, so the loop does not run on a list of another length.
TEST(PatternLibrary, EveryListHas25PicturesOf92By92) {
  for (PatternColor color : kColors) {
    const PatternList& list = Library().List(color);
    EXPECT_EQ(list.Color(), color);
    ASSERT_EQ(list.Count(), 25);
    for (int index = 0; index < list.Count(); ++index) {
      EXPECT_EQ(list.Picture(index).size(), QSize(92, 92)) << index;
    }
  }
}

TEST(PatternLibrary, LoadsOncePerRun) {
  EXPECT_EQ(&PatternLibrary::Shared(), &Library());
}

TEST(PatternLibrary, PictureBoxesMatchTheirDrawnAreas) {
  for (PatternColor color : kColors) {
    // The blank picture is left out because its box is empty. For the star, with the area QRect(0,
    // 2, 92, 88), the expected right and bottom are 91 and 89, since QRect counts the last pixel
    // inside; a bottom from 87 to 91 passes.
    for (int index = 0; index < kBlank; ++index) {
      const QRect box = VisibleBox(Library().List(color).Picture(index));
      const QRect expected = DrawnArea(PatternCatalogue()[static_cast<std::size_t>(index)]);
      SCOPED_TRACE(testing::Message()
                   << "colour " << static_cast<int>(color) << " picture " << index);
      EXPECT_NEAR(box.left(), expected.left(), 2);
      EXPECT_NEAR(box.top(), expected.top(), 2);
      EXPECT_NEAR(box.right(), expected.right(), 2);
      EXPECT_NEAR(box.bottom(), expected.bottom(), 2);
    }
  }
}

TEST(PatternLibrary, BlankPictureIsFullyMasked) {
  for (PatternColor color : kColors) {
    EXPECT_TRUE(VisibleBox(Library().List(color).Picture(kBlank)).isEmpty());
  }
}

TEST(PatternLibrary, SolidStarIsThePureColour) {
  for (PatternColor color : kColors) {
    const QImage& star = Library().List(color).Picture(0);
    // The OR sets the alpha byte, so the pure colour can be compared with an opaque pixel.
    EXPECT_EQ(star.pixel(46, 50), PurePatternColor(color) | 0xFF000000u);
  }
}

// Green and purple are held to their tints in AllListsHaveTheSameShapes, through Lightness.
TEST(PatternLibrary, RedAndBlueListsHoldOnlyTheirTints) {
  const std::set<int> tints = TintValues();
  for (int index = 0; index < kPatternCount; ++index) {
    const QImage& red = Library().List(PatternColor::Red).Picture(index);
    const QImage& blue = Library().List(PatternColor::Blue).Picture(index);
    for (int y = 0; y < kPatternSide; ++y) {
      for (int x = 0; x < kPatternSide; ++x) {
        const QRgb r = red.pixel(x, y);
        if (!IsMasked(red, x, y)) {
          // RGB(255, k, k); k = 255 is white inside a drawing, opaque in the red list.
          ASSERT_TRUE(qRed(r) == 255 && qGreen(r) == qBlue(r) &&
                      (tints.contains(qGreen(r)) || qGreen(r) == 255))
              << "red picture " << index << " at " << x << "," << y;
        }
        const QRgb b = blue.pixel(x, y);
        if (!IsMasked(blue, x, y)) {
          // A tint of 24 is RGB(24, 24, 255). Opaque white fails here, because 255 is not among
          // the tints and this list masks white.
          ASSERT_TRUE(qBlue(b) == 255 && qRed(b) == qGreen(b) && tints.contains(qRed(b)))
              << "blue picture " << index << " at " << x << "," << y;
        }
      }
    }
  }
}

// Opaque white would fail too, so these pictures have no white parts even in the red list.
TEST(PatternLibrary, HardEdgedPicturesHaveNoTints) {
  for (int index : {20, 23}) {
    for (PatternColor color : kColors) {
      const QImage& picture = Library().List(color).Picture(index);
      const QRgb pure = PurePatternColor(color) | 0xFF000000u;
      for (int y = 0; y < kPatternSide; ++y) {
        for (int x = 0; x < kPatternSide; ++x) {
          if (IsMasked(picture, x, y)) continue;
          ASSERT_EQ(picture.pixel(x, y), pure) << "picture " << index << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(PatternLibrary, SmoothPicturesHaveTintedEdges) {
  const QImage& star = Library().List(PatternColor::Blue).Picture(0);
  const QRgb pure = PurePatternColor(PatternColor::Blue) | 0xFF000000u;
  int tinted = 0;
  for (int y = 0; y < kPatternSide; ++y) {
    for (int x = 0; x < kPatternSide; ++x) {
      // The blue list masks white, so a visible pixel that is not pure is a tinted one. In the red
      // list this count would also take in white parts.
      if (!IsMasked(star, x, y) && star.pixel(x, y) != pure) ++tinted;
    }
  }
  EXPECT_GT(tinted, 50);
}

// How far pixel x, y of a picture lies from its list's pure colour toward white, 0..255, or -1
// where the list masks it. Comparable across lists.
int Lightness(PatternColor color, const QImage& picture, int x, int y) {
  if (IsMasked(picture, x, y)) return -1;
  const QRgb pixel = picture.pixel(x, y);
  // Goes up to 31, unlike TintValues, so that the red list's opaque white is found as well.
  // Matching the whole colour and returning the step's lightness is what makes green and purple
  // comparable with red.
  for (int step = 0; step <= 31; ++step) {
    if (PatternTint(color, step) == pixel) return TintLightness(step);
  }
  ADD_FAILURE() << "colour outside the list's tints at " << x << "," << y;
  // Differs from the mask value -1. The failure above does not stop the test but has already
  // marked it as failed, even if both compared pixels end here.
  return -2;
}

TEST(PatternLibrary, AllListsHaveTheSameShapes) {
  for (int index = 0; index < kPatternCount; ++index) {
    const QImage& red = Library().List(PatternColor::Red).Picture(index);
    for (PatternColor color : {PatternColor::Blue, PatternColor::Green, PatternColor::Purple}) {
      const QImage& other = Library().List(color).Picture(index);
      for (int y = 0; y < kPatternSide; ++y) {
        for (int x = 0; x < kPatternSide; ++x) {
          // Red is the reference because it alone tells white from masked. A red pixel of
          // lightness 24 requires 24 in the other list; a masked one and a white one both require
          // -1.
          int expected = Lightness(PatternColor::Red, red, x, y);
          if (expected == 255) expected = -1;  // white: opaque in red, masked elsewhere
          ASSERT_EQ(Lightness(color, other, x, y), expected)
              << "picture " << index << " colour " << static_cast<int>(color) << " at " << x << ","
              << y;
        }
      }
    }
  }
}

TEST(PatternLibrary, WhiteInsideDrawingsIsOpaqueOnlyInTheRedList) {
  // The centre of the outlined star is white inside the drawing.
  const QImage& red = Library().List(PatternColor::Red).Picture(kOutlinedStar);
  // At the same point the solid star, picture 0, has the pure colour.
  EXPECT_EQ(red.pixel(46, 50), kWhite);
  for (PatternColor color : {PatternColor::Blue, PatternColor::Green, PatternColor::Purple}) {
    EXPECT_TRUE(IsMasked(Library().List(color).Picture(kOutlinedStar), 46, 50));
  }
}

// Whether the row through x, y meets the pure colour going from x in steps of dx.
bool ReachesInk(const QImage& copy, int x, int y, int dx, QRgb pure) {
  // The starting pixel counts too. `dx` must not be 0, or the loop could run forever, and `y` must
  // lie inside the picture, as it is not checked.
  for (; x >= 0 && x < copy.width(); x += dx) {
    if (copy.pixel(x, y) == pure) return true;
  }
  return false;
}

TEST(PatternLibrary, OutlinedStarShowsTheBackgroundThroughItsCentre) {
  for (PatternColor color : kColors) {
    QImage copy;
    ASSERT_TRUE(Library().GetBitmap(color, kOutlinedStar, copy));
    const QRgb pure = PurePatternColor(color) | 0xFF000000u;
    // The seal keys out pure white, so a white centre inside the inked outline lets it show.
    for (const QPoint& centre : {QPoint(46, 50), QPoint(40, 45), QPoint(52, 55)}) {
      EXPECT_EQ(copy.pixel(centre), kWhite) << static_cast<int>(color);
      // White alone would also be found outside the star. Ink on both sides in the same row shows
      // that the point lies between parts of the outline.
      EXPECT_TRUE(ReachesInk(copy, centre.x(), centre.y(), -1, pure));
      EXPECT_TRUE(ReachesInk(copy, centre.x(), centre.y(), +1, pure));
    }
  }
}

TEST(PatternLibrary, GetBitmapCopiesThroughTheMask) {
  for (PatternColor color : kColors) {
    // The outlined star has inked, masked and, in the red list, opaque white pixels, so one
    // picture covers each way a pixel is copied.
    const QImage& source = Library().List(color).Picture(kOutlinedStar);
    // Starts at another size to show that GetBitmap replaces the image it is given and does not
    // draw into it.
    QImage copy(3, 3, QImage::Format_RGB32);
    ASSERT_TRUE(Library().GetBitmap(color, kOutlinedStar, copy));
    ASSERT_EQ(copy.size(), QSize(92, 92));
    for (int y = 0; y < kPatternSide; ++y) {
      for (int x = 0; x < kPatternSide; ++x) {
        const QRgb expected = IsMasked(source, x, y) ? kWhite : source.pixel(x, y);
        ASSERT_EQ(copy.pixel(x, y), expected) << x << "," << y;
      }
    }
  }
}

TEST(PatternLibrary, GetBitmapOutsideTheListCopiesNothing) {
  // A size and colour that no pattern copy has, so a resize or a fill would show in the
  // comparison.
  QImage untouched(5, 7, QImage::Format_RGB32);
  untouched.fill(qRgb(1, 2, 3));
  // Covers both sides of the valid range 0 to 24; 25 is the first index past the end.
  for (int index : {-1, 25, 29, -1000}) {
    QImage picture = untouched.copy();
    EXPECT_FALSE(Library().GetBitmap(PatternColor::Red, index, picture)) << index;
    EXPECT_EQ(picture, untouched) << index;
  }
  // The last picture is inside the list: its copy is plain white.
  QImage blank = untouched.copy();
  ASSERT_TRUE(Library().GetBitmap(PatternColor::Red, kBlank, blank));
  QImage white(92, 92, QImage::Format_RGB32);
  white.fill(Qt::white);
  // QImage equality includes size and format, so the copy must be 92 x 92 and RGB32 as well as
  // white.
  EXPECT_EQ(blank, white);
}

}  // namespace
}  // namespace sealmaker::seal
