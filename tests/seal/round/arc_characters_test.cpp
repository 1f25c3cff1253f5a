// SPDX-License-Identifier: GPL-3.0-or-later
// Characters beyond U+FFFF on the arcs: a surrogate pair is one character, placed and drawn
// whole, never as two halves.
#include <gtest/gtest.h>

#include "gfx/font_faces.h"
#include "seal/patterns/pattern_library.h"
#include "seal/round/arc_characters.h"
#include "seal/round/round_seal_renderer.h"
#include "support/recording_canvas.h"

namespace sealmaker::seal {
namespace {

using S = RoundSealSettings;

TEST(ArcCharacters, KeepsSurrogatePairsWholeAndEveryOtherUnitAlone) {
  const QChar high(0xD842);
  const QChar low(0xDFB7);
  const QString yoshi = QString(high) + low;  // 𠮷, U+20BB7
  struct Case {
    QString text;
    QStringList characters;
  };
  const Case cases[] = {
      {QString(), {}},
      {QStringLiteral("印章"), {QStringLiteral("印"), QStringLiteral("章")}},
      {yoshi + QStringLiteral("田"), {yoshi, QStringLiteral("田")}},
      {QStringLiteral("田") + yoshi + yoshi, {QStringLiteral("田"), yoshi, yoshi}},
      // Halves without their partner stay as they are: there is no character to join.
      {QString(high) + QStringLiteral("田"), {QString(high), QStringLiteral("田")}},
      {QStringLiteral("田") + low + high, {QStringLiteral("田"), QString(low), QString(high)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ArcCharacters(c.text), c.characters) << c.text.toStdString();
  }
  EXPECT_EQ(ArcCellShare(yoshi), 1.0);  // an ideograph, full width
  EXPECT_EQ(ArcCellShare(QStringLiteral("田")), 1.0);
  EXPECT_EQ(ArcCellShare(QStringLiteral("a")), 0.5);
}

// The glyphs an arc text hands the canvas, with where they go.
std::vector<testing::RecordingCanvas::Glyph> ArcGlyphs(S settings, QString S::*text,
                                                       const QString& value) {
  settings.*text = value;
  auto canvas = std::make_unique<testing::RecordingCanvas>();
  const testing::RecordingCanvas* recorded = canvas.get();
  RoundSealRenderer renderer(PatternLibrary::Shared(), std::move(canvas));
  renderer.RenderRoundSeal(settings);
  return recorded->glyphs;
}

// 𠮷 in the main text, the inner text and rider 3's arc, by equal angle and by equal length: it
// reaches the canvas as one character, and stands where a full-width character of the basic plane
// stands, so the text around it keeps its places.
TEST(ArcCharacters, ACharacterBeyondTheBasicPlaneIsDrawnWholeInItsOwnPlace) {
  const QString yoshi = QString::fromUcs4(U"\U00020BB7");
  S base = S::Defaults(gfx::DefaultSealFace());
  base.text.clear();
  base.rider3Text.clear();
  struct Case {
    const char* arc;
    QString S::*text;
    void (*set)(S&);
  };
  const Case arcs[] = {
      {"main text", &S::text, [](S&) {}},
      {"inner text", &S::innerText, [](S& s) { s.innerRing = true; }},
      {"rider 3", &S::rider3Text,
       [](S& s) {
         s.rider3Line = false;
         s.rider3Arc = true;
       }},
  };
  for (const bool byLength : {false, true}) {
    for (const Case& c : arcs) {
      SCOPED_TRACE(std::string(c.arc) + (byLength ? ", by length" : ", by angle"));
      S settings = base;
      c.set(settings);
      settings.innerText.clear();
      settings.arcSpacingAngle = !byLength;
      settings.arcSpacingLength = byLength;
      const auto drawn = ArcGlyphs(settings, c.text, yoshi + QStringLiteral("田印章"));
      const auto plain = ArcGlyphs(settings, c.text, QStringLiteral("国田印章"));
      ASSERT_EQ(drawn.size(), 4u);
      ASSERT_EQ(plain.size(), 4u);
      for (std::size_t i = 0; i < drawn.size(); ++i) {
        // Rider 3 by equal angle draws from its last character.
        EXPECT_EQ(drawn[i].text, plain[i].text == QStringLiteral("国") ? yoshi : plain[i].text);
        EXPECT_EQ(drawn[i].at, plain[i].at) << i;
        EXPECT_EQ(drawn[i].font.escapement, plain[i].font.escapement) << i;
      }
    }
  }
}

// The notes name each character as it is drawn: a pair as its code point, a half without its
// partner as that unit (no face has it, so it is drawn as a box), and a private-use character no
// face has the same way.
TEST(ArcCharacters, TheNotesNameWhatIsDrawnForEveryCharacterAFaceLacks) {
  S settings = S::Defaults(gfx::DefaultSealFace());
  if (settings.font.isEmpty()) GTEST_SKIP() << "no CJK face of the default lookup is installed";
  const QString yoshi = QString::fromUcs4(U"\U00020BB7");
  settings.text = yoshi + QChar(0xD842) + QStringLiteral("田") + QChar(0xE000);
  RoundSealRenderer renderer(PatternLibrary::Shared());
  renderer.RenderRoundSeal(settings);
  QStringList lines = EnglishNoteLines(renderer.Notes());
  // 𠮷 is in the Noto CJK faces; another default face may lack it, and the note says so.
  if (!lines.isEmpty() && lines.front().contains(QStringLiteral("U+20BB7"))) lines.removeFirst();
  const QString face = settings.font;
  EXPECT_EQ(lines, (QStringList{
                       QStringLiteral("text: the character “%1” (U+D842) is not in the face “%2”; "
                                      "no face has it, so it is drawn as a box")
                           .arg(QChar(0xD842), face),
                       QStringLiteral("text: the character “%1” (U+E000) is not in the face “%2”; "
                                      "no face has it, so it is drawn as a box")
                           .arg(QChar(0xE000), face),
                   }));
}

}  // namespace
}  // namespace sealmaker::seal
