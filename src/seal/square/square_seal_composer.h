// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringView>
#include <optional>
#include <stdexcept>

#include "gfx/canvas.h"
#include "gfx/image_canvas.h"
#include "seal/square/square_frame.h"
#include "seal/square/square_seal_layout.h"
#include "seal/square/square_seal_settings.h"
#include "text/coded_error.h"

namespace sealmaker::seal {

// Why a redraw of the square seal cannot capture its picture: a frame larger than a capture holds
// (its size and its top-left corner, in pixels).
// A millimetre size or frame thickness that is none (the text as given).
#define SEALMAKER_SQUARE_SEAL_ERRORS(X)                                                       \
  X(kFrameTooLarge, "The frame is too large to draw: %1 x %2 pixels at (%3, %4)")             \
  X(kBadSizeMm,                                                                               \
    "size-mm takes W or WxH in millimetres, 5 to 200 each (\"20\", \"50x30\"), not "          \
    "\"%1\"")                                                                                 \
  X(kBadFrameMm,                                                                              \
    "frame-mm takes a thickness in millimetres above 0 and at most a quarter of the shorter " \
    "side (%2 mm), not \"%1\"")
SEALMAKER_ERROR_CODES(SquareSealErrorCode, SEALMAKER_SQUARE_SEAL_ERRORS)

// A redraw of the square seal that cannot capture its picture. The picture is then gone, as at
// the start of every redraw.
using SquareSealError = CodedErrorOf<SquareSealErrorCode>;

// The drawing panel `gp` of the square tab, in screen pixels relative to the tab.
inline constexpr QRect kDrawingPanelGeometry{278, 8, 276, 280};
// The paint box `pb` in the panel. Text is drawn in its coordinates, where the point (x, y) is
// (x + 1, y + 1) of the panel.
inline constexpr QRect kPaintBoxGeometry{1, 1, 272, 239};
// The image control `Image1`'s fixed place in the panel. The same numbers, read in paint-box
// coordinates, are the top-left corner of the captured source rectangle.
inline constexpr QPoint kImageOrigin{14, 16};
// The largest frame side, source side and picture side a capture accepts, in pixels; the controls'
// ranges stay far below it, only texts being typed or set from files reach it.
inline constexpr int kMaxCaptureSide = 4096;

// The square seal: the state of the square tab (the column layout, the font size and weight, and
// the frame `Shape1`), the handlers of its controls, and the redraw that composes the frame and the
// text columns off-screen and captures them into the picture the tab shows and saves.
//
// The drawing panel is composed as the screen shows it: white, then the frame (pen of the frame
// colour, white inside), then the text cells with their opaque white background, at the panel's
// and the paint box's coordinates. The capture copies the paint-box rectangle from (14, 16) to the
// frame's right and bottom edges (panel coordinates of the frame, paint-box coordinates of the
// copy) into a picture one pixel smaller than the frame each way, combining the pixels a squeeze
// drops by a bitwise AND. Beyond the paint box the composition stays white and unclipped, so a
// frame larger than the panel is captured whole.
class SquareSealComposer {
 public:
  // What setting a control's value by name sets off.
  enum class Effect {
    kChangeHandler,  // the control's change handler, ending in the redraw: the user's change
    kWithoutRedraw,  // the handler's effect on the state without the redraw, to redraw once later
    kValueOnly,      // the value alone, as when code selects a list item without a change event
  };

  // The tab's controls at program start, `defaultFace` in the font list. Nothing is drawn until
  // the tab is first shown.
  explicit SquareSealComposer(const QString& defaultFace);

  const SquareSealSettings& Settings() const { return settings_; }

  // Sets the control called `name` (a row of the square settings table) from a text, as a
  // template line sets it, then runs what `effect` says. A radio button's click handler runs only
  // when it is set to "True". Returns false when a list text or font name matches no item: the
  // control then keeps its value and nothing runs. Throws std::invalid_argument for an unknown
  // name or a boolean that is not one, and SquareSealError from the redraw.
  bool SetControlText(QStringView name, const QString& value,
                      Effect effect = Effect::kChangeHandler);
  // The text the control called `name` holds; throws std::invalid_argument for an unknown name.
  QString ControlText(QStringView name) const;

  // --- events of the square tab. Each change handler applies its control's current value from
  // the settings and ends with the redraw: the frame is shown again, then PaintbtClick.
  void ts2Show();
  void Edit1Change();
  void CombFont2Change();
  void ComboBox9Change();
  void ComboBox2Change();
  void ComboBox10Change();
  void ComboBox7Change();
  void ComboBox8Change();
  void SpinEdit24Change();
  void SpinEdit23Change();
  void SpinEdit17Change();
  void SpinEdit19Change();
  void RBredClick();
  void RBblueClick();
  void RBGreenClick();
  void RBPurpleClick();
  // The redraw: removes the picture; with a text that is not blank, composes the panel and
  // captures the picture, then hides the live frame behind it. A blank text, a frame under 2
  // pixels wide or high, or a source rectangle left of or above (14, 16) captures nothing, and the
  // live frame stays shown.
  void PaintbtClick();

  // Draws the seal text (code page 936 bytes) on `canvas` in paint-box coordinates: columns of
  // GColumnChars cells from (23, 26), GCharStep apart down and across, each cell holding the next
  // two bytes of the trimmed text on a white background. With the columns right to left the
  // first column stands rightmost, at the place the last one has left to right.
  void RectTextout(gfx::Canvas& canvas, const QByteArray& text) const;
  void Gbpen(int width) { frame_.penWidth = width; }
  void Gbfont(const QString& name) { fontFace_ = name; }
  void Gbfontsize(int size) { gSquareFontSize_ = size; }

  // --- state
  int GColumnChars() const { return gColumnChars_; }
  int GCharStep() const { return gCharStep_; }  // pixels
  const QString& GSquareFontStyle() const { return gSquareFontStyle_; }
  int GSquareFontSize() const { return gSquareFontSize_; }  // points
  const SquareFrame& Shape1() const { return frame_; }
  const QString& FontFace() const { return fontFace_; }
  // Whether the live frame is shown in the panel (it is hidden behind a captured picture).
  bool FrameVisible() const { return shown_ && frameVisible_; }
  int PaintCount() const { return paintCount_; }

  // The captured picture `Image1` holds (RGB32), null when the last redraw captured nothing. The
  // image control marks it transparent, which is why its GIF keeps white opaque.
  const QImage& Picture() const { return picture_; }
  // The capture's source rectangle in paint-box coordinates (it may be empty or inverted).
  QRect SourceRect() const;
  // The panel's layers under the paint box, in paint-box coordinates from (0, 0) to the source
  // rectangle's right and bottom: white, the frame, the text cells of Edit1. Throws
  // SquareSealError when that is larger than kMaxCaptureSide.
  QImage ComposePaintBox();
  // What the drawing panel shows, 276 x 280: white, the live frame while it is shown, the
  // picture at (14, 16).
  QImage PanelView() const;
  // The same for a screen of `ratio` device pixels to a pixel: the seal in millimetres drawn at
  // that screen's resolution, the image carrying the ratio; at a ratio of 1, and for the pixel
  // frame's capture, which is its pixels, PanelView().
  QImage PanelView(qreal ratio) const;
  // The picture as vector drawing (an SVG document): the frame and the text cells drawn as the
  // redraw composes them, showing the capture's source rectangle at the picture's size in
  // millimetres at 96 pixels per inch; the white background and cells stay transparent. Empty
  // when the last redraw captured nothing.
  QByteArray SvgDrawing() const;
  // Draws that drawing on a vector `canvas` sized to the paint box up to the source rectangle:
  // the frame and the text cells in paint-box coordinates. Draws nothing when the last redraw
  // captured nothing.
  void DrawVector(gfx::Canvas& canvas) const;

  // The seal in millimetres the last redraw laid out (size-mm set and a text that is not blank);
  // nullptr in the pixel frame's mode. Its picture is Picture(), at the settings' dpi.
  const SquareSealLayout* MillimetreLayout() const { return layout_ ? &*layout_ : nullptr; }
  // The pixels per inch of Picture() and its files: the dpi setting for the millimetre seal, the
  // screen's 96 for the pixel frame's capture.
  int PictureDpi() const;
  // The settings a template or seal file saved now must hold to give back the seal shown: the
  // controls' values, except that the frame's place, size and pen are those the frame is drawn
  // with. Until a control first changes them the frame keeps its own start values (see
  // SquareFrame), which the controls do not show.
  SquareSealSettings SettingsAsDrawn() const;
  // The text the seal shows: the seal text with the suffix appended.
  QString SealText() const;

  // The text and frame colour of a colour button: red, blue, green (0, 128, 0), purple
  // (128, 0, 128), tested in that order; black when none is checked.
  static gfx::ColorRef TextColor(const SquareSealSettings& settings);

 private:
  struct Handler;
  static const Handler* FindHandler(QStringView control);

  // The handlers' effects on the state, before their redraw.
  void ApplyFontFace() { Gbfont(settings_.font); }
  void ApplyColumnChars();
  void ApplyPenWidth();
  void ApplyCharStep();
  void ApplyFontSize();
  void ApplyFontStyle() { gSquareFontStyle_ = settings_.textWeight; }
  void ApplyFrameTop() { frame_.top = settings_.Spin(&SquareSealSettings::frameTop); }
  void ApplyFrameLeft() { frame_.left = settings_.Spin(&SquareSealSettings::frameLeft); }
  void ApplyFrameHeight() { frame_.height = settings_.Spin(&SquareSealSettings::frameHeight); }
  void ApplyFrameWidth() { frame_.width = settings_.Spin(&SquareSealSettings::frameWidth); }
  void ApplyRedPen() { frame_.penColor = kRedColor; }
  void ApplyBluePen() { frame_.penColor = kBlueColor; }
  void ApplyGreenPen() { frame_.penColor = kGreenColor; }
  void ApplyPurplePen() { frame_.penColor = kPurpleColor; }
  void RedrawStep();
  // The redraw of the millimetre seal; throws SquareSealError for a size or frame that is none.
  void LayOutMillimetres();
  // Throws SquareSealError when the frame or the paint box under the source exceeds
  // kMaxCaptureSide.
  void CheckCaptureSize() const;
  void DrawFrame(gfx::Canvas& canvas, int originX, int originY) const;

  static constexpr gfx::ColorRef kRedColor = 0x0000FF;
  static constexpr gfx::ColorRef kBlueColor = 0xFF0000;
  static constexpr gfx::ColorRef kGreenColor = 0x008000;
  static constexpr gfx::ColorRef kPurpleColor = 0x800080;

  SquareSealSettings settings_;
  int gColumnChars_ = 2;
  int gCharStep_ = 35;
  QString gSquareFontStyle_;  // empty at start: regular
  int gSquareFontSize_ = 25;
  QString fontFace_;
  SquareFrame frame_;
  bool shown_ = false;  // the tab has been shown once
  bool frameVisible_ = true;
  QImage picture_;
  std::optional<SquareSealLayout> layout_;
  int paintCount_ = 0;
  gfx::ImageCanvas paintBox_;  // kept between redraws for its cache of glyph outlines
};

}  // namespace sealmaker::seal
