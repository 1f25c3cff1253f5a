// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPoint>
#include <memory>
#include <optional>

#include "gfx/canvas.h"
#include "gfx/glyph_coverage.h"
#include "gfx/glyph_outlines.h"
#include "gfx/ink_canvas.h"
#include "gfx/ink_wear.h"
#include "seal/patterns/pattern_provider.h"
#include "seal/round/arc_fit.h"
#include "seal/round/round_seal_notes.h"
#include "seal/round/round_seal_settings.h"
#include "text/coded_error.h"

namespace sealmaker::seal {

// Why a render pass cannot finish: a seal whose working bitmap would pass the largest side the
// renderer draws (its size in output pixels).
#define SEALMAKER_RENDER_ERRORS(X) X(kSealTooLarge, "The seal is too large to draw: %1 x %2 pixels")
SEALMAKER_ERROR_CODES(RenderErrorCode, SEALMAKER_RENDER_ERRORS)

// A render pass that cannot finish. The preview keeps the picture of the last complete pass.
using RenderError = CodedErrorOf<RenderErrorCode>;

// Which control groups the pass left enabled, for the window to follow; the settings table names
// each control's group (RoundTabGroup).
struct RoundSealEnabledGroups {
  bool doubleRing = false;   // RoundTabGroup::DoubleRing: the double ring's gap and thickness
  bool innerRing = false;    // RoundTabGroup::InnerRing: the inner ring and its text
  bool patternSize = false;  // RoundTabGroup::Pattern: the pattern's size

  // Whether the controls of `group` are enabled.
  bool Enables(RoundTabGroup group) const {
    switch (group) {
      case RoundTabGroup::Always:
        return true;
      case RoundTabGroup::DoubleRing:
        return doubleRing;
      case RoundTabGroup::InnerRing:
        return innerRing;
      case RoundTabGroup::Pattern:
        return patternSize;
    }
    return true;
  }
  friend bool operator==(const RoundSealEnabledGroups&, const RoundSealEnabledGroups&) = default;
};

// The preview panel the picture is centred in, in screen pixels.
inline constexpr int kPreviewPanelWidth = 320;
inline constexpr int kPreviewPanelHeight = 329;

// Draws the round seal from its settings: the rings, the arc texts, the centre pattern, the
// parallel lines, the riders and the comparison line into a working bitmap three times the output
// size, then the 3 x 3 box-filtered preview. It keeps what the seal keeps between passes: the
// canvas with its font, pen and brush state, the first character's position and the preview; given
// the same settings and the same history it gives the same pixels.
class RoundSealRenderer {
 public:
  // `patterns` must outlive the renderer. `canvas` is the working bitmap's canvas; tests give a
  // recording double, the transparent export an ImageCanvas with a transparent background. By
  // default it is an opaque ImageCanvas kept paletted while the seal's colours fit its table.
  explicit RoundSealRenderer(const PatternProvider& patterns,
                             std::unique_ptr<gfx::Canvas> canvas = nullptr);

  // The whole pass. Throws RenderError when it cannot finish; the preview is then unchanged.
  void RenderRoundSeal(const RoundSealSettings& settings);

  // The last complete pass's picture (RGB888, FSealPxWidth x FSealPxHeight output pixels; ARGB32
  // with straight alpha when the canvas is an ImageCanvas with a transparent background) and its
  // place in the preview panel (negative when the seal is larger than the panel).
  const QImage& Preview() const { return preview_; }
  QPoint PreviewPosition() const { return previewPosition_; }
  RoundSealEnabledGroups EnabledGroups() const { return enabledGroups_; }
  int RenderCount() const { return renderCount_; }
  // What the last pass changed to fit its arc texts, and the characters its faces lack.
  const RoundSealNotes& Notes() const { return notes_; }

  // State carried from step to step and from pass to pass, in working pixels.
  float GScale() const { return gScale_; }
  int FSealPxWidth() const { return sealPxWidth_; }
  int FSealPxHeight() const { return sealPxHeight_; }
  QPoint FFirstCharPos() const { return firstCharPos_; }
  int FRider1Bottom() const { return rider1Bottom_; }
  int FRider2Bottom() const { return rider2Bottom_; }
  const gfx::Canvas& Canvas() const { return *canvas_; }

  // The seal colour of the selected colour radio button, red when none is selected.
  static gfx::ColorRef SealColor(const RoundSealSettings& settings);

 private:
  // The parameters that differ between the three arc texts.
  struct ArcText {
    enum class Kind { Main, Inner, Rider3 };
    Kind kind;
    QString text;
    long double totalAngle;   // degrees from the first to the last character
    std::int32_t inset;       // of the reference ellipse from the picture's edge, 1/96 inch
    std::int32_t widthUnits;  // average character width, 1/96 inch
    long double offset;       // fine angular shift, radians
    std::int32_t strokeBold;  // working pixels
    // Set by the fit (text-fit, inner-text-fit): the width in working pixels and the size in
    // working points it draws with instead of the settings'; -1 when it changed neither.
    int fittedWidth = -1;
    int fittedSize = -1;
    bool fit = false;  // whether the settings ask for the fit
    // The em a height in millimetres gives the text (text-height-mm), working pixels; 0 while
    // the size in points sets it.
    int setEm = 0;
  };

  // A control value (1/96 inch or points) in working pixels: ScaleLength at the pass's scale.
  std::int32_t Scaled(std::int32_t x) const;
  std::int32_t Spin(QString RoundSealSettings::*field) const { return settings_->Spin(field); }

  void DrawOuterRing();
  void DrawDoubleRing();
  void DrawInnerRing();
  void DrawRing(int penWidth, int gap, int factor);
  void DrawMainText();
  void DrawInnerText();
  void DrawRider3Arc();
  void DrawArcText(const ArcText& arc, gfx::Canvas& target);
  void DrawGlyph(int angle, int x, int y, int width, const QString& ch, int strokeBold,
                 gfx::Canvas& target);
  void DrawGlyphTurned(std::int64_t escapement, int x, int y, int width, const QString& ch,
                       int strokeBold, gfx::Canvas& target);
  // --- arc layout (round_seal_arc_layout.cpp) ---
  // An arc text as its settings ask, or fitted first when they ask for that.
  void DrawLaidOutArcText(ArcText arc);
  void DrawArcTextByLength(const ArcText& arc, gfx::Canvas& target);
  void FitArcText(ArcText& arc);
  // The arc text's size as the fit counts it, in working points: the size setting's, or the
  // points nearest to the em its height in millimetres gives.
  int ArcSetSize(const ArcText& arc) const;
  // Sets `target`'s font to `points` of the fit: the size in points as it stands, or for a text
  // sized in millimetres its em scaled by `points` against ArcSetSize, so that the set size
  // draws at exactly that em.
  void SelectArcSize(const ArcText& arc, int points, gfx::Canvas& target) const;
  bool TrialFits(const ArcText& arc, const ArcTrial& trial);
  // The ring the main and inner text must stay inside, as its inner edge's inset from the edge
  // of the working bitmap (working pixels).
  int RingInnerInset() const;
  // The characters of `text` that the canvas's current face lacks, added to the notes.
  void NoteMissingCharacters(QString RoundSealSettings::*text);
  // Sets the canvas's face to `face` unless it is empty; returns the face it had.
  QByteArray SelectElementFace(const QString& face);
  void SelectAndDrawCenterPattern();
  void DrawCenterPattern(const gfx::CentrePattern& pattern);
  void DrawParallelLines();
  int DrawRiderLine(int top, int widthUnits, const QString& text);
  void DrawRider1();
  void DrawRider2();
  void DrawRider3();
  void DrawComparisonLine();
  // --- print resolution and worn ink ---
  // Whether the centre pattern is drawn from its drawing rather than its stretched picture.
  bool PatternStretchedAtPrint() const;
  // The settings' wear: a vector canvas masks its drawing, the preview's pixels lose their ink.
  void WearInk();
  void ShowPreview();

  // --- sizes in millimetres and the code line ---
  // Working pixels per millimetre at the pass's DPI.
  double WorkingPixelsPerMm() const;
  // The outer ring's pen: ring-thickness-mm, or the ring thickness in 1/96 inch.
  int RingPenWidth() const;
  // The centre pattern's side: sized by star-diameter-mm, or the pattern size in 1/96 inch.
  int PatternSide() const;
  // Sets the font's em (and, given a width, its average width) so that the ink of `text`
  // measures the millimetres of `heightMm` (and `widthMm`) as ink_sizes.h measures it;
  // leaves the font as it is for an empty setting. `widthPx` is the average width in working
  // pixels until then; returns it as the text is to be drawn.
  int SelectInkSize(QString RoundSealSettings::*heightMm, QString RoundSealSettings::*widthMm,
                    const QString& text, int widthPx);
  void DrawCodeLine();
  int DrawRiderLinePx(int top, int widthPx, const QString& text);

  const PatternProvider& patterns_;
  std::unique_ptr<gfx::Canvas> canvas_;
  const RoundSealSettings* settings_ = nullptr;  // during a pass only

  float gScale_ = 3.0f;
  int sealPxWidth_ = 0;
  int sealPxHeight_ = 0;
  QPoint firstCharPos_;
  int rider1Bottom_ = 0;
  int rider2Bottom_ = 0;
  QImage preview_;
  QPoint previewPosition_;
  RoundSealEnabledGroups enabledGroups_;
  int renderCount_ = 0;
  // The arc layout measures its trials on this canvas: it keeps the ink, not pixels.
  gfx::InkCanvas trialInk_;
  gfx::GlyphCoverage coverage_;
  RoundSealNotes notes_;
  std::optional<gfx::InkWearField> wear_;  // this pass's, when its settings ask for wear
  gfx::GlyphOutlines inkOutlines_;         // the faces' ink, measured for the sizes in millimetres
};

}  // namespace sealmaker::seal
