// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/round/round_seal_renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "gfx/box_filter.h"
#include "gfx/image_canvas.h"
#include "seal/patterns/pattern_catalogue.h"
#include "seal/round/arc_characters.h"
#include "seal/round/code_line.h"
#include "seal/round/ink_sizes.h"
#include "seal/round/measures.h"
#include "seal/round/round_seal_wear.h"
#include "text/cp936.h"

namespace sealmaker::seal {
namespace {

using Settings = RoundSealSettings;

constexpr long double kPi = 3.141592653589793238462643383279502884L;

// Working bitmaps beyond this side (4000 output pixels, about 500 mm at 200 DPI) are refused: only
// typed, out-of-range sizes reach it, and the bitmap would need gigabytes.
constexpr std::int64_t kMaxWorkingSide = 12000;

// The working bitmap's pixels along one output pixel.
constexpr int kWorkingPerOutput = 3;

// Pen width of the comparison line in working pixels, the same at every DPI.
constexpr int kComparisonPenWidth = 4;
// The comparison line runs this many working pixels above the first character's reference point.
constexpr int kComparisonLineRaise = 5;

// The measured character of a text height: a full-width character, so the cell of a Chinese text.
const QString kHeightSample = QStringLiteral("我");

// Integer results of typed, out-of-range values can leave 32 bits; they saturate instead.
int Clamp32(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                   std::numeric_limits<std::int32_t>::max()));
}

// Integer division that truncates toward zero, on 64 bits.
int Div(std::int64_t a, std::int64_t b) {
  return Clamp32(a / b);
}

}  // namespace

RoundSealRenderer::RoundSealRenderer(const PatternProvider& patterns,
                                     std::unique_ptr<gfx::Canvas> canvas)
    : patterns_(patterns),
      canvas_(canvas ? std::move(canvas)
                     : std::make_unique<gfx::ImageCanvas>(
                           gfx::ImageCanvas::Background::kOpaque,
                           gfx::ImageCanvas::Storage::kPalettedWhenPossible)) {}

gfx::ColorRef RoundSealRenderer::SealColor(const Settings& settings) {
  if (settings.red) return kSealRed;
  if (settings.blue) return kSealBlue;
  if (settings.green) return kSealGreen;
  if (settings.purple) return kSealPurple;
  return kSealRed;
}

std::int32_t RoundSealRenderer::Scaled(std::int32_t x) const {
  return ScaleLength(x, gScale_);
}

void RoundSealRenderer::RenderRoundSeal(const Settings& settings) {
  settings_ = &settings;
  struct ClearOnExit {
    const Settings*& settings;
    ~ClearOnExit() { settings = nullptr; }
  } clearOnExit{settings_};

  ++renderCount_;
  notes_ = {};
  // The comparison line follows this pass's first character; a pass without an arc text has
  // none, and draws the line where a fresh renderer would, not where an earlier pass's was.
  firstCharPos_ = QPoint();
  gScale_ = GScaleForDpi(settings.Dpi());
  DrawOuterRing();
  enabledGroups_.doubleRing = settings.doubleRing;
  if (settings.doubleRing) DrawDoubleRing();
  enabledGroups_.innerRing = settings.innerRing;
  if (settings.innerRing) {
    DrawInnerRing();
    DrawInnerText();
  }
  SelectInkSize(&Settings::textHeightMm, nullptr, settings.text, 0);
  DrawMainText();
  SelectAndDrawCenterPattern();
  if (settings.parallelLines) DrawParallelLines();
  const QByteArray mainFace = SelectElementFace(settings.riderFont);
  DrawRider1();
  DrawRider2();
  SelectElementFace(settings.rider3Font);
  DrawRider3();
  if (!settings.riderFont.isEmpty() || !settings.rider3Font.isEmpty()) {
    canvas_->SetFontFace(mainFace);
  }
  DrawCodeLine();
  if (settings.comparisonLine) DrawComparisonLine();
  WearInk();
  ShowPreview();
}

// --- rings ----------------------------------------------------------------------------------

void RoundSealRenderer::DrawOuterRing() {
  const std::int32_t dpi = settings_->Dpi();
  sealPxWidth_ = MmToPx(dpi, static_cast<float>(Spin(&Settings::widthMm)));
  sealPxHeight_ = MmToPx(dpi, static_cast<float>(Spin(&Settings::heightMm)));
  const std::int64_t width = 3 * std::int64_t{std::max(sealPxWidth_, 0)};
  const std::int64_t height = 3 * std::int64_t{std::max(sealPxHeight_, 0)};
  if (width > kMaxWorkingSide || height > kMaxWorkingSide) {
    throw RenderError(RenderErrorCode::kSealTooLarge,
                      {QString::number(sealPxWidth_), QString::number(sealPxHeight_)});
  }
  gfx::Canvas& canvas = *canvas_;
  canvas.Resize(static_cast<int>(width), static_cast<int>(height));

  // Frame and fill together make every pixel white.
  canvas.SetPenColor(gfx::kWhite);
  canvas.SetBrushSolid(gfx::kWhite);
  gfx::Rect r = canvas.ClipRect();
  canvas.FrameRect(r);
  r = r.Inflated(-1);
  canvas.FillRect(r);

  if (!settings_->font.isEmpty()) canvas.SetFontFace(text::ToCp936(settings_->font));
  canvas.SetFontSize(Scaled(Spin(&Settings::textSize)));
  canvas.SetFontBold(true);
  canvas.SetFontCharSet(gfx::kGb2312CharSet);
  const gfx::ColorRef color = SealColor(*settings_);
  canvas.SetTextColor(color);
  canvas.SetBrushClear();

  const int penWidth = RingPenWidth();
  canvas.SetPenColor(color);
  canvas.SetPenWidth(penWidth);
  // The stroke is centred on the ellipse: inset by half the pen so its outer edge meets the edge.
  r = r.Inflated(1).Inflated(Div(-std::int64_t{penWidth}, 2));
  canvas.Ellipse(r);
}

void RoundSealRenderer::DrawRing(int penWidth, int gap, int factor) {
  gfx::Canvas& canvas = *canvas_;
  canvas.SetPenWidth(penWidth);
  const int inset = Clamp32(std::int64_t{factor} * penWidth + gap);
  const gfx::Rect r = canvas.ClipRect().Inflated(-inset).Inflated(Div(-std::int64_t{penWidth}, 2));
  canvas.Ellipse(r);
}

void RoundSealRenderer::DrawDoubleRing() {
  DrawRing(Scaled(Spin(&Settings::doubleRingThickness)), Scaled(Spin(&Settings::doubleRingGap)), 2);
}

void RoundSealRenderer::DrawInnerRing() {
  DrawRing(Scaled(Spin(&Settings::innerRingThickness)), Scaled(Spin(&Settings::innerRingGap)), 7);
}

// --- arc text -------------------------------------------------------------------------------

void RoundSealRenderer::DrawMainText() {
  NoteMissingCharacters(&Settings::text);
  ArcText arc{ArcText::Kind::Main,
              settings_->text,
              static_cast<long double>(Spin(&Settings::textAngle)),
              Spin(&Settings::textInset),
              Spin(&Settings::textCharWidth),
              settings_->Float(&Settings::textOffset),
              Spin(&Settings::textBold)};
  arc.fit = settings_->textFit;
  // Sized in millimetres, the name keeps that height through the fit (which may only lower it).
  if (settings_->Millimetres(&Settings::textHeightMm)) arc.setEm = gfx::EmHeight(canvas_->Font());
  DrawLaidOutArcText(arc);
}

void RoundSealRenderer::DrawInnerText() {
  const QByteArray mainFace = SelectElementFace(settings_->innerTextFont);
  NoteMissingCharacters(&Settings::innerText);
  ArcText arc{ArcText::Kind::Inner,
              settings_->innerText,
              static_cast<long double>(Spin(&Settings::innerTextAngle)),
              Spin(&Settings::innerTextInset),
              Spin(&Settings::innerTextCharWidth),
              settings_->Float(&Settings::innerTextOffset),
              Spin(&Settings::innerTextBold)};
  arc.fit = settings_->innerTextFit;
  DrawLaidOutArcText(arc);
  if (!settings_->innerTextFont.isEmpty()) canvas_->SetFontFace(mainFace);
}

void RoundSealRenderer::DrawRider3Arc() {
  DrawLaidOutArcText({ArcText::Kind::Rider3, settings_->rider3Text,
                      static_cast<long double>(Spin(&Settings::rider3Angle)),
                      Spin(&Settings::rider3Lower), Spin(&Settings::rider3CharWidth), 0.0L,
                      Spin(&Settings::textBold)});
}

// Places each character of an arc text by itself: a point on the reference ellipse and an angle,
// then one rotated, narrowed glyph. Angles and radii are kept in single precision after every
// assignment and everything between them runs in extended precision, so that each character lands
// on the same pixel every time.
void RoundSealRenderer::DrawArcText(const ArcText& arc, gfx::Canvas& target) {
  const QStringList characters = ArcCharacters(arc.text);
  const int n = static_cast<int>(characters.size());
  if (n == 0) return;
  const bool isInner = arc.kind == ArcText::Kind::Inner;
  const bool isRider3 = arc.kind == ArcText::Kind::Rider3;

  // One character sits at the top whatever the total angle says.
  const long double totalAngle = n >= 2 ? arc.totalAngle : 0;
  const float step = n >= 2 ? static_cast<float>(totalAngle / (n - 1)) : 0.0f;
  const float start = static_cast<float>(totalAngle / 2 + 90);
  const float wrap = static_cast<float>((90 - totalAngle / 2) + 360);

  const long double cx = target.Width() / 2.0L;
  const long double cy = target.Height() / 2.0L;
  // Rider 3's characters hang outward from their reference point by one cell height.
  const long double hang = isRider3 ? target.TextHeight(kHeightSample) : 0;
  const float radiusX =
      static_cast<float>((cx - arc.inset * static_cast<long double>(gScale_)) - hang);
  const float radiusY =
      static_cast<float>((cy - arc.inset * static_cast<long double>(gScale_)) - hang);
  // A text whose reference ellipse has shrunk to a line (an inset of half the seal, legal for a
  // small seal) has no arc to follow: it is left out, and the rest of the seal is drawn.
  if (radiusX == 0.0f || radiusY == 0.0f) return;
  // The angular width of the character width at the radius, plus a little: about half a
  // character, so that a character straddles its angle.
  const long double widthPx = arc.fittedWidth >= 0
                                  ? static_cast<long double>(arc.fittedWidth)
                                  : arc.widthUnits * static_cast<long double>(gScale_);
  const float shiftX = static_cast<float>(widthPx / radiusX + 0.015L + arc.offset);
  const float shiftY = static_cast<float>(widthPx / radiusY + 0.015L + arc.offset);

  const bool correctTilt = isInner && settings_->widthMm.trimmed() != settings_->heightMm.trimmed();
  const int glyphWidth = arc.fittedWidth >= 0 ? arc.fittedWidth : Scaled(arc.widthUnits);
  for (int i = 0; i < n; ++i) {
    // Rider 3 takes its text from the last character, so that it reads left to right below.
    const QString& ch = characters[isRider3 ? n - 1 - i : i];
    const float f = static_cast<float>(ArcCellShare(ch));

    float theta;
    const float plain = static_cast<float>(start - static_cast<long double>(i) * step);
    const float wrapped = static_cast<float>(static_cast<long double>(n - i - 1) * step + wrap);
    if (isInner) {
      // The inner text takes the wrapped angle from the other end already at 0, and leans each
      // character back by one degree per character still to come.
      const int toCome = n - i - 1;
      theta = static_cast<float>((plain > 0 ? plain : wrapped) - static_cast<long double>(toCome));
    } else {
      theta = plain < 0 ? wrapped : plain;
    }

    const long double radians = kPi * theta / 180;
    int x;
    int y;
    if (isRider3) {
      // The main text's position reflected through the centre; the shift runs the other way.
      x = RoundHalfUp(static_cast<double>(
          cx - std::cos(radians - static_cast<long double>(shiftX) * f) * radiusX));
      y = RoundHalfUp(static_cast<double>(
          std::sin(radians - static_cast<long double>(shiftY) * f) * radiusY + cy));
    } else {
      x = RoundHalfUp(static_cast<double>(
          std::cos(radians + static_cast<long double>(shiftX) * f) * radiusX + cx));
      y = RoundHalfUp(static_cast<double>(
          cy - std::sin(radians + static_cast<long double>(shiftY) * f) * radiusY));
      if (i == 0 && &target == canvas_.get()) firstCharPos_ = QPoint(x, y);
    }

    if (correctTilt) {
      // "文字倾斜角度" turns the left and the right half; "文字位移" moves the whole text.
      const long double half = n / 2.0L;
      const int odd = n % 2;
      if (i < half - odd) {
        theta = static_cast<float>(theta - (Spin(&Settings::innerTextTiltLeft) * 0.05L) *
                                               (0.1L * theta) * (half - i));
      }
      if (i > half - 1) {
        theta = static_cast<float>(theta + (Spin(&Settings::innerTextTiltRight) * 0.05L) *
                                               ((i - half) * theta * 0.1L) * (i - half + 1));
      }
      y = Clamp32(std::int64_t{y} + Spin(&Settings::innerTextShiftY));
      x = Clamp32(std::int64_t{x} + Spin(&Settings::innerTextShiftX));
    }
    const int angle = RoundHalfUp(static_cast<double>(450.0L - theta));
    DrawGlyph(angle, x, y, glyphWidth, ch,
              isInner ? Spin(&Settings::innerTextBold) : Spin(&Settings::textBold), target);
  }
}

// One rotated character, its cell's top-left corner at (x, y), optionally thickened by its
// outline stroked `strokeBold` pixels wide, half a pen up and to the left.
void RoundSealRenderer::DrawGlyph(int angle, int x, int y, int width, const QString& ch,
                                  int strokeBold, gfx::Canvas& target) {
  DrawGlyphTurned(-10 * std::int64_t{angle}, x, y, width, ch, strokeBold, target);
}

// The same, turned by `escapement` tenths of a degree counter-clockwise.
void RoundSealRenderer::DrawGlyphTurned(std::int64_t escapement, int x, int y, int width,
                                        const QString& ch, int strokeBold, gfx::Canvas& target) {
  gfx::Canvas& canvas = target;
  if (strokeBold > 0) canvas.SetPenWidth(strokeBold);
  gfx::LogFont font = canvas.Font();
  // Escapements are taken modulo a full turn; only absurd typed angles need the reduction.
  if (escapement != Clamp32(escapement)) escapement %= 3600;
  font.escapement = static_cast<std::int32_t>(escapement);
  font.orientation = font.escapement;
  font.width = Clamp32(-std::int64_t{width} - strokeBold);
  font.outPrecision = 0;
  font.clipPrecision = 0;
  font.quality = gfx::kAntialiasedQuality;
  font.pitchAndFamily = gfx::kFixedPitch;
  canvas.SelectFont(font);
  if (strokeBold > 0) {
    canvas.StrokeTextOutline(Clamp32(std::int64_t{x} - strokeBold / 2),
                             Clamp32(std::int64_t{y} - strokeBold / 2), ch);
  }
  canvas.TextOut(x, y, ch);
}

// --- centre pattern and straight elements ---------------------------------------------------

void RoundSealRenderer::SelectAndDrawCenterPattern() {
  gfx::CentrePattern pattern;  // keyed on white: the masked pixels of the list's pictures
  enabledGroups_.patternSize = settings_->patternShown;
  if (settings_->patternShown) {
    const std::pair<bool, PatternColor> lists[] = {{settings_->red, PatternColor::Red},
                                                   {settings_->blue, PatternColor::Blue},
                                                   {settings_->green, PatternColor::Green},
                                                   {settings_->purple, PatternColor::Purple}};
    // The last selected list that has the picture gives it, and its drawing with it.
    std::optional<PatternColor> drawn;
    for (const auto& [selected, color] : lists) {
      if (selected && patterns_.GetBitmap(color, settings_->pattern, pattern.picture)) {
        drawn = color;
      }
    }
    if (drawn && (canvas_->DrawsPatternVectors() || PatternStretchedAtPrint())) {
      pattern.vector = patterns_.GetDrawing(*drawn, settings_->pattern);
    }
  } else {
    patterns_.GetBitmap(PatternColor::Red, -1, pattern.picture);  // copies nothing
  }
  DrawCenterPattern(pattern);
}

void RoundSealRenderer::DrawCenterPattern(const gfx::CentrePattern& pattern) {
  const int side = PatternSide();
  const int left = Div(std::int64_t{canvas_->Width()} - side, 2);
  const int top = Div(std::int64_t{canvas_->Height()} - side, 2);
  canvas_->DrawCentrePattern(
      {left, top, Clamp32(std::int64_t{left} + side), Clamp32(std::int64_t{top} + side)}, pattern);
}

void RoundSealRenderer::DrawParallelLines() {
  gfx::Canvas& canvas = *canvas_;
  const std::int64_t penWidth = Scaled(Spin(&Settings::linesWidth));
  const std::int64_t side = PatternSide();
  const std::int64_t raise = Scaled(Spin(&Settings::linesRaise));
  const std::int64_t length = Scaled(Spin(&Settings::linesLength));
  const std::int64_t width = canvas.Width();
  canvas.SetPenWidth(static_cast<int>(penWidth));
  const int y = Clamp32(canvas.Height() / 2 - raise);
  // The inner ends stand half a pen outside the pattern square, so the round caps just touch it.
  canvas.MoveTo(Div(width - side - penWidth, 2), y);
  canvas.LineTo(Clamp32(width / 2 - length), y);
  canvas.MoveTo(Div(width + side + penWidth, 2), y);
  canvas.LineTo(Clamp32(width / 2 + length), y);
}

// A centred rider line in its own box one text height high, from `top` down; returns the box's
// bottom. The font size must already be set.
int RoundSealRenderer::DrawRiderLine(int top, int widthUnits, const QString& text) {
  return DrawRiderLinePx(top, Scaled(widthUnits), text);
}

// The same with the average width in working pixels.
int RoundSealRenderer::DrawRiderLinePx(int top, int widthPx, const QString& text) {
  gfx::Canvas& canvas = *canvas_;
  const int bottom = Clamp32(std::int64_t{top} + canvas.TextHeight(kHeightSample));
  gfx::LogFont font = canvas.Font();
  font.escapement = 0;
  font.orientation = 0;
  font.width = Clamp32(-std::int64_t{widthPx});
  canvas.SelectFont(font);
  canvas.DrawTextCentered({0, top, canvas.Width(), bottom}, text);
  return bottom;
}

void RoundSealRenderer::DrawRider1() {
  NoteMissingCharacters(&Settings::rider1Text);
  canvas_->SetFontSize(Scaled(Spin(&Settings::rider1Size)));
  const int width = SelectInkSize(&Settings::rider1HeightMm, &Settings::rider1WidthMm,
                                  settings_->rider1Text, Scaled(Spin(&Settings::rider1CharWidth)));
  // Below the pattern square, whose bottom edge is (side + H) div 2.
  const std::int64_t side = PatternSide();
  const int top = Clamp32(Div(side + canvas_->Height(), 2) +
                          std::int64_t{Scaled(Spin(&Settings::rider1Raise))});
  rider1Bottom_ = DrawRiderLinePx(top, width, settings_->rider1Text);
}

void RoundSealRenderer::DrawRider2() {
  NoteMissingCharacters(&Settings::rider2Text);
  canvas_->SetFontSize(Scaled(Spin(&Settings::rider2Size)));
  const int top = Clamp32(std::int64_t{rider1Bottom_} + Scaled(Spin(&Settings::rider2Raise)));
  rider2Bottom_ = DrawRiderLine(top, Spin(&Settings::rider2CharWidth), settings_->rider2Text);
}

void RoundSealRenderer::DrawRider3() {
  canvas_->SetFontSize(Scaled(Spin(&Settings::rider3Size)));
  if (settings_->rider3Line || settings_->rider3Arc) NoteMissingCharacters(&Settings::rider3Text);
  if (settings_->rider3Line) {
    const int width =
        SelectInkSize(&Settings::rider3HeightMm, &Settings::rider3WidthMm, settings_->rider3Text,
                      Scaled(Spin(&Settings::rider3CharWidth)));
    const int top = Clamp32(std::int64_t{rider2Bottom_} + Scaled(Spin(&Settings::rider3Lower)));
    DrawRiderLinePx(top, width, settings_->rider3Text);
  } else if (settings_->rider3Arc) {
    DrawRider3Arc();
  }
}

void RoundSealRenderer::DrawComparisonLine() {
  gfx::Canvas& canvas = *canvas_;
  canvas.SetPenWidth(kComparisonPenWidth);
  canvas.SetPenColor(gfx::kRed);
  const int y = Clamp32(std::int64_t{firstCharPos_.y()} - kComparisonLineRaise);
  canvas.MoveTo(0, y);
  canvas.LineTo(canvas.Width(), y);
}

// --- print resolution and worn ink ---------------------------------------------------------

bool RoundSealRenderer::PatternStretchedAtPrint() const {
  // Drawn for print (an output's own DPI), the picture would be stretched past 1.5 times its
  // pixels on the box-filtered output: its drawing is drawn instead. The tab's own passes keep
  // the picture at every DPI it is typed at, as their files always had it.
  if (settings_->outputDpi <= 0) return false;
  constexpr double kMostStretch = 1.5;
  return Scaled(Spin(&Settings::patternSize)) > kMostStretch * kWorkingPerOutput * kPatternSide;
}

void RoundSealRenderer::WearInk() {
  const gfx::InkWear wear = RoundSealWear(*settings_);
  wear_.reset();
  if (!wear.Active()) return;
  wear_.emplace(wear);
  canvas_->WearInk(*wear_);
}

// --- sizes in millimetres and the code line ----------------------------------------------
// Each of these leaves the pass as it was while its settings are empty (the code line's text
// among them), so the seals drawn before they existed keep every pixel.

double RoundSealRenderer::WorkingPixelsPerMm() const {
  return 3.0 * settings_->Dpi() / 25.4;
}

int RoundSealRenderer::RingPenWidth() const {
  const std::optional<double> mm = settings_->Millimetres(&Settings::ringThicknessMm);
  if (!mm) return Scaled(Spin(&Settings::ringThickness));
  return RoundHalfUp(*mm * WorkingPixelsPerMm());
}

int RoundSealRenderer::PatternSide() const {
  const std::optional<double> diameter = settings_->Millimetres(&Settings::starDiameterMm);
  if (!diameter) return Scaled(Spin(&Settings::patternSize));
  // A five-pointed star on a circle of diameter D is D sin 72° wide, and the picture's drawn
  // width spans the star's width.
  const int index = settings_->pattern;
  int drawn = kPatternSide;
  if (index >= 0 && index < kPatternCount) {
    drawn = PatternCatalogue()[static_cast<std::size_t>(index)].drawnWidth;
  }
  if (drawn <= 0) drawn = kPatternSide;
  const long double side = *diameter * std::sin(kPi * 72 / 180) * kPatternSide / drawn;
  return RoundHalfUp(static_cast<double>(side * WorkingPixelsPerMm()));
}

int RoundSealRenderer::SelectInkSize(QString Settings::*heightMm, QString Settings::*widthMm,
                                     const QString& text, int widthPx) {
  const std::optional<double> height = settings_->Millimetres(heightMm);
  const std::optional<double> width =
      widthMm != nullptr ? settings_->Millimetres(widthMm) : std::nullopt;
  if (!height && !width) return widthPx;
  gfx::LogFont font = canvas_->Font();
  if (height) {
    font.height = -EmForInkHeight(inkOutlines_, font, text, *height * WorkingPixelsPerMm());
    canvas_->SelectFont(font);
  }
  if (!width) return widthPx;
  return WidthForInkWidth(inkOutlines_, font, text, *width * WorkingPixelsPerMm());
}

// The code line along the lower arc: upright digits and capitals in their own face, their
// centres evenly spaced by arc length on the ellipse that lies code-inset-mm inside the ring
// plus half a character. Each glyph's corner is placed between pixels (TextOutAt), since
// rounding every corner would make the steps uneven by up to two pixels.
void RoundSealRenderer::DrawCodeLine() {
  const QString& text = settings_->codeText;
  const std::optional<double> heightMm = settings_->Millimetres(&Settings::codeHeightMm);
  if (text.isEmpty() || !heightMm || *heightMm <= 0) return;
  gfx::Canvas& canvas = *canvas_;
  // The pass goes on with the font it had: the seal keeps its face from pass to pass.
  const gfx::LogFont before = canvas.Font();
  const double pixelsPerMm = WorkingPixelsPerMm();

  const QString reference = QStringLiteral("0");
  gfx::LogFont font;
  font.faceName = text::ToCp936(settings_->codeFont).left(gfx::kMaxFaceNameBytes);
  font.quality = gfx::kAntialiasedQuality;
  font.height = -EmForInkHeight(inkOutlines_, font, reference, *heightMm * pixelsPerMm);
  if (const std::optional<double> widthMm = settings_->Millimetres(&Settings::codeWidthMm)) {
    font.width = WidthForInkWidth(inkOutlines_, font, reference, *widthMm * pixelsPerMm);
  }
  // A code face without one of the characters is said, as for the arc texts and the riders.
  canvas.SelectFont(font);
  NoteMissingCharacters(&Settings::codeText);
  const QRectF ink = InkBox(inkOutlines_, font, reference);
  const double fromEdge = RingPenWidth() +
                          settings_->Millimetres(&Settings::codeInsetMm).value_or(0) * pixelsPerMm +
                          ink.height() / 2;
  const QPointF centre(canvas.Width() / 2.0, canvas.Height() / 2.0);
  const std::vector<CodeGlyphPlace> places =
      PlaceAlongLowerArc(centre, centre.x() - fromEdge, centre.y() - fromEdge,
                         Spin(&Settings::codeSpan), static_cast<int>(text.size()));
  for (std::size_t i = 0; i < places.size(); ++i) {
    const QString ch(text[static_cast<qsizetype>(i)]);
    font.escapement = static_cast<std::int32_t>(std::lround(places[i].angle * 10));
    font.orientation = font.escapement;
    canvas.SelectFont(font);
    // The cell's corner that puts the middle of the character's advance, halfway up the digits'
    // ink, on its place, turned as the canvas turns glyphs about their corner.
    QTransform turn;
    turn.rotate(-font.escapement / 10.0);
    turn.scale(gfx::WidthScale(font), 1.0);
    const QPointF middle = turn.map(QPointF(inkOutlines_.Advance(font, ch) / 2, ink.center().y()));
    canvas.TextOutAt(places[i].centre.x() - middle.x(), places[i].centre.y() - middle.y(), ch);
  }
  canvas.SelectFont(before);
}

// --- preview --------------------------------------------------------------------------------

void RoundSealRenderer::ShowPreview() {
  const int width = std::max(sealPxWidth_, 0);
  const int height = std::max(sealPxHeight_, 0);
  const bool transparent = canvas_->PixelFormat() == QImage::Format_ARGB32_Premultiplied;
  const QImage::Format format = transparent ? QImage::Format_ARGB32 : QImage::Format_RGB888;
  // The last picture's memory is filled again when nobody else holds the picture; every pixel of
  // it is written below.
  QImage picture = std::move(preview_);
  if (picture.size() != QSize(width, height) || picture.format() != format ||
      !picture.isDetached()) {
    picture = QImage(width, height, format);
  }
  if (!picture.isNull() && !canvas_->Downsample3x3Into(width, height, picture)) {
    const QImage& pixels = canvas_->Pixels();
    if (pixels.isNull()) {
      picture.fill(Qt::white);  // a canvas without pixels (a recording double)
    } else if (transparent) {
      gfx::DownsamplePremultiplied3x3(width, height, pixels, picture, canvas_->DrawnArea());
    } else {
      gfx::Downsample3x3(width, height, pixels, picture, canvas_->DrawnArea());
    }
  }
  // The wear is taken out of the picture at the resolution it is printed at.
  if (wear_) wear_->ApplyTo(picture);
  preview_ = std::move(picture);
  previewPosition_ = QPoint(Div(std::int64_t{kPreviewPanelWidth} - width, 2),
                            Div(std::int64_t{kPreviewPanelHeight} - height, 2));
}

}  // namespace sealmaker::seal
