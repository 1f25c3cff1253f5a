// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/square/square_seal_composer.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "gfx/svg_canvas.h"
#include "seal/square/square_seal_wear.h"
#include "seal/square/stretch_blt.h"
#include "text/cp936.h"
#include "text/number_parsing.h"

namespace sealmaker::seal {
namespace {

using S = SquareSealSettings;

// The first cell's top-left corner in paint-box coordinates; every column starts at this row.
constexpr int kFirstColumnX = 23;
constexpr int kFirstRowY = 26;

// What the tab falls back to when a list shows no item (or, for the step, no number).
constexpr int kColumnCharsWithoutItem = 2;
constexpr int kStepItemWithoutNumber = 6;
constexpr int kCharStepWithoutItem = 35;
constexpr int kFontSizeWithoutNumber = 25;

const QString kBoldStyle = QStringLiteral("粗体");
const QString kRightToLeft = QStringLiteral("从右到左");
const QString kNoSuffix = QStringLiteral("无");

// Pixels per inch of the millimetre seal's pictures.
constexpr int kLowestDpi = 72;
constexpr int kHighestDpi = 1200;

// Pixels between characters and columns for the step item `item` (0..13 gives 5..70).
int CharStepOfItem(int item) {
  return 5 + 5 * item;
}

bool IsBlank(char byte) {
  return static_cast<unsigned char>(byte) <= 0x20;
}

// The bytes without the blanks and control characters (codes up to 32) at either end. Trail bytes
// of double-byte characters are never that low, so this trims whole characters only.
QByteArray TrimBlanks(const QByteArray& bytes) {
  qsizetype begin = 0;
  qsizetype end = bytes.size();
  while (begin < end && IsBlank(bytes[begin]))
    ++begin;
  while (end > begin && IsBlank(bytes[end - 1]))
    --end;
  return bytes.mid(begin, end - begin);
}

int SaturatedInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

bool IsBlankText(const QString& text) {
  for (QChar ch : text) {
    if (ch.unicode() > 0x20) return false;
  }
  return true;
}

// The characters of one cell's byte pair. A pair that ends in the first half of a double-byte
// character (a lead byte alone, or after a single-byte character) shows only what is complete:
// half a character has no glyph.
QString PairText(QByteArray pair) {
  const auto lead = [&pair](qsizetype i) {
    return text::IsCp936LeadByte(static_cast<unsigned char>(pair[i]));
  };
  if (pair.size() == 1 && lead(0)) pair.chop(1);
  if (pair.size() == 2 && !lead(0) && lead(1)) pair.chop(1);
  return text::FromCp936(pair);
}

}  // namespace

struct SquareSealComposer::Handler {
  const char* control;
  void (SquareSealComposer::*effect)();  // nullptr: the handler only redraws
};

const SquareSealComposer::Handler* SquareSealComposer::FindHandler(QStringView control) {
  using C = SquareSealComposer;
  static constexpr std::array<Handler, 27> kHandlers = {{
      {"CombFont2", &C::ApplyFontFace},
      {"Edit1", nullptr},
      {"SpinEdit17", &C::ApplyFrameHeight},
      {"SpinEdit19", &C::ApplyFrameWidth},
      {"SpinEdit23", &C::ApplyFrameLeft},
      {"SpinEdit24", &C::ApplyFrameTop},
      {"ComboBox2", &C::ApplyPenWidth},
      {"ComboBox7", &C::ApplyFontSize},
      {"ComboBox8", &C::ApplyFontStyle},
      {"ComboBox9", &C::ApplyColumnChars},
      {"ComboBox10", &C::ApplyCharStep},
      {"RBred", &C::ApplyRedPen},
      {"RBblue", &C::ApplyBluePen},
      {"RBGreen", &C::ApplyGreenPen},
      {"RBPurple", &C::ApplyPurplePen},
      // The millimetre seal reads these settings as it lays itself out.
      {"EditSizeMm", nullptr},
      {"EditFrameMm", nullptr},
      {"SpinEditDpi", nullptr},
      {"ComboColumns", nullptr},
      {"ComboSuffix", nullptr},
      {"SealAge", nullptr},
      {"SealAgeSeed", nullptr},
      {"SealRoughEdge", nullptr},
      {"SecurityLines", nullptr},
      {"SecurityLineWidth", nullptr},
      {"SecurityLinesFrom", nullptr},
      {"SecurityLinesTo", nullptr},
  }};
  for (const Handler& handler : kHandlers) {
    if (control == QLatin1StringView(handler.control)) return &handler;
  }
  return nullptr;
}

SquareSealComposer::SquareSealComposer(const QString& defaultFace)
    : settings_(SquareSealSettings::Defaults(defaultFace)), fontFace_(defaultFace) {}

bool SquareSealComposer::SetControlText(QStringView name, const QString& value, Effect effect) {
  const SquareSettingRow* row = FindSquareSetting(name);
  if (row == nullptr) {
    throw std::invalid_argument("No control of the square seal is called " +
                                name.toString().toStdString());
  }
  if (!ApplySettingText(settings_, *row, value)) return false;
  if (effect == Effect::kValueOnly) return true;
  if (row->kind == SquareControlKind::RadioButton &&
      !(settings_.*std::get<bool S::*>(row->field))) {
    return true;  // a radio button that is unchecked has no click
  }
  const Handler* handler = FindHandler(name);
  if (handler->effect != nullptr) (this->*handler->effect)();
  if (effect == Effect::kChangeHandler) RedrawStep();
  return true;
}

QString SquareSealComposer::ControlText(QStringView name) const {
  const SquareSettingRow* row = FindSquareSetting(name);
  if (row == nullptr) {
    throw std::invalid_argument("No control of the square seal is called " +
                                name.toString().toStdString());
  }
  return SettingText(settings_, *row);
}

void SquareSealComposer::ts2Show() {
  shown_ = true;
  frameVisible_ = true;
  frame_.width = settings_.Spin(&S::frameWidth);

  const QString columnItem = settings_.ItemText(&S::columnChars);
  gColumnChars_ = IsBlankText(columnItem) ? kColumnCharsWithoutItem : settings_.columnChars + 1;

  const QString stepItem = settings_.ItemText(&S::charStep);
  gCharStep_ =
      IsBlankText(stepItem)
          ? kCharStepWithoutItem
          : CharStepOfItem(text::ParseWholeNumber(stepItem).value_or(kStepItemWithoutNumber));

  gSquareFontSize_ =
      IsBlankText(settings_.textSize)
          ? kFontSizeWithoutNumber
          : text::ParseWholeNumber(settings_.textSize).value_or(kFontSizeWithoutNumber);
  PaintbtClick();
}

void SquareSealComposer::ApplyColumnChars() {
  // Item i reads "每列<i + 1>个汉字". With no item the tab's start value holds, as on showing.
  gColumnChars_ = settings_.columnChars < 0 ? kColumnCharsWithoutItem : settings_.columnChars + 1;
}

void SquareSealComposer::ApplyPenWidth() {
  // The items are the widths "3".."10"; a list text always is one of them.
  Gbpen(text::ParseWholeNumber(settings_.framePen).value_or(frame_.penWidth));
}

void SquareSealComposer::ApplyCharStep() {
  // Item i reads "i". With no item the tab's start value holds, as on showing.
  gCharStep_ = settings_.charStep < 0 ? kCharStepWithoutItem : CharStepOfItem(settings_.charStep);
}

void SquareSealComposer::ApplyFontSize() {
  Gbfontsize(text::ParseWholeNumber(settings_.textSize).value_or(gSquareFontSize_));
}

void SquareSealComposer::Edit1Change() {
  RedrawStep();
}
void SquareSealComposer::CombFont2Change() {
  ApplyFontFace();
  RedrawStep();
}
void SquareSealComposer::ComboBox9Change() {
  ApplyColumnChars();
  RedrawStep();
}
void SquareSealComposer::ComboBox2Change() {
  ApplyPenWidth();
  RedrawStep();
}
void SquareSealComposer::ComboBox10Change() {
  ApplyCharStep();
  RedrawStep();
}
void SquareSealComposer::ComboBox7Change() {
  ApplyFontSize();
  RedrawStep();
}
void SquareSealComposer::ComboBox8Change() {
  ApplyFontStyle();
  RedrawStep();
}
void SquareSealComposer::SpinEdit24Change() {
  ApplyFrameTop();
  RedrawStep();
}
void SquareSealComposer::SpinEdit23Change() {
  ApplyFrameLeft();
  RedrawStep();
}
void SquareSealComposer::SpinEdit17Change() {
  ApplyFrameHeight();
  RedrawStep();
}
void SquareSealComposer::SpinEdit19Change() {
  ApplyFrameWidth();
  RedrawStep();
}
void SquareSealComposer::RBredClick() {
  ApplyRedPen();
  RedrawStep();
}
void SquareSealComposer::RBblueClick() {
  ApplyBluePen();
  RedrawStep();
}
void SquareSealComposer::RBGreenClick() {
  ApplyGreenPen();
  RedrawStep();
}
void SquareSealComposer::RBPurpleClick() {
  ApplyPurplePen();
  RedrawStep();
}

void SquareSealComposer::RedrawStep() {
  frameVisible_ = true;
  PaintbtClick();
}

gfx::ColorRef SquareSealComposer::TextColor(const SquareSealSettings& settings) {
  if (settings.red) return kRedColor;
  if (settings.blue) return kBlueColor;
  if (settings.green) return kGreenColor;
  if (settings.purple) return kPurpleColor;
  return 0x000000;  // a new font's colour: window text
}

QRect SquareSealComposer::SourceRect() const {
  return QRect(kImageOrigin, QPoint(SaturatedInt(std::int64_t{frame_.left} + frame_.width - 1),
                                    SaturatedInt(std::int64_t{frame_.top} + frame_.height - 1)));
}

void SquareSealComposer::DrawFrame(gfx::Canvas& canvas, int originX, int originY) const {
  canvas.SetPenColor(frame_.penColor);
  canvas.SetPenWidth(frame_.penWidth);
  canvas.SetBrushSolid(gfx::kWhite);
  canvas.Rectangle(frame_.OutlineRect(originX, originY));
}

void SquareSealComposer::RectTextout(gfx::Canvas& canvas, const QByteArray& text) const {
  canvas.SetFontFace(text::ToCp936(fontFace_));
  canvas.SetFontSize(gSquareFontSize_);
  canvas.SetFontBold(gSquareFontStyle_ == kBoldStyle);
  canvas.SetFontCharSet(gfx::kDefaultCharSet);
  canvas.SetTextColor(TextColor(settings_));
  // The paint box fills each cell with its own colour behind the text.
  canvas.SetBrushSolid(gfx::kWhite);

  // One cell per byte pair of the text as passed, half a pair rounded up; the pairs themselves are
  // taken from the trimmed text, so trimmed-off blanks leave empty cells at the end.
  const QByteArray trimmed = TrimBlanks(text);
  const qsizetype cellCount = (text.size() + 1) / 2;
  const qsizetype columns = (cellCount + gColumnChars_ - 1) / gColumnChars_;
  const bool rightToLeft = settings_.columns == kRightToLeft;
  for (qsizetype k = 0; k < cellCount; ++k) {
    const qsizetype column = k / gColumnChars_;
    const qsizetype place = rightToLeft ? columns - 1 - column : column;
    const std::int64_t x = kFirstColumnX + std::int64_t{place} * gCharStep_;
    const std::int64_t y = kFirstRowY + std::int64_t{k % gColumnChars_} * gCharStep_;
    canvas.OpaqueTextOut(SaturatedInt(x), SaturatedInt(y), PairText(trimmed.mid(2 * k, 2)));
  }
}

void SquareSealComposer::CheckCaptureSize() const {
  const std::int64_t right = std::int64_t{frame_.left} + frame_.width;
  const std::int64_t bottom = std::int64_t{frame_.top} + frame_.height;
  if (right > kMaxCaptureSide || bottom > kMaxCaptureSide || frame_.width > kMaxCaptureSide ||
      frame_.height > kMaxCaptureSide) {
    throw SquareSealError(SquareSealErrorCode::kFrameTooLarge,
                          {QString::number(frame_.width), QString::number(frame_.height),
                           QString::number(frame_.left), QString::number(frame_.top)});
  }
}

QImage SquareSealComposer::ComposePaintBox() {
  CheckCaptureSize();
  // Paint-box coordinates from (0, 0) to the source's right and bottom edges.
  paintBox_.Resize(std::max(frame_.left + frame_.width, 0),
                   std::max(frame_.top + frame_.height, 0));
  paintBox_.SetBrushSolid(gfx::kWhite);
  paintBox_.FillRect(paintBox_.ClipRect());
  DrawFrame(paintBox_, kPaintBoxGeometry.left(), kPaintBoxGeometry.top());
  RectTextout(paintBox_, text::ToCp936(SealText()));
  return paintBox_.Pixels();
}

void SquareSealComposer::PaintbtClick() {
  ++paintCount_;
  picture_ = QImage();
  layout_.reset();
  if (IsBlankText(settings_.text)) return;
  if (!settings_.sizeMm.trimmed().isEmpty()) {
    // The millimetre seal does not go through the pixel frame at all.
    LayOutMillimetres();
    frameVisible_ = false;
    return;
  }

  // A frame under 2 pixels gives no picture; a source left of or above its fixed corner has
  // nothing under it to copy. Both occur only while a value is being typed or from a file.
  CheckCaptureSize();
  const QRect source = SourceRect();
  if (frame_.width < 2 || frame_.height < 2 || source.width() <= 0 || source.height() <= 0) return;

  const QImage paintBox = ComposePaintBox();
  picture_ =
      StretchBltBlackOnWhite(paintBox.copy(source), QSize(frame_.width - 1, frame_.height - 1));
  frameVisible_ = false;
}

QByteArray SquareSealComposer::SvgDrawing() const {
  if (picture_.isNull()) return {};
  if (layout_) return layout_->Svg();
  const QRect source = SourceRect();
  gfx::SvgCanvas canvas;
  DrawVector(canvas);
  // The source rectangle at its own size: the picture squeezes it into one pixel less than the
  // frame each way, unevenly, which a drawing meant for print must not copy.
  constexpr double kMmPerPixel = 25.4 / 96;
  return canvas.Document(source.width() * kMmPerPixel, source.height() * kMmPerPixel, source);
}

void SquareSealComposer::LayOutMillimetres() {
  const std::optional<QSizeF> size = SquareSealLayout::ParseSize(settings_.sizeMm);
  if (!size) throw SquareSealError(SquareSealErrorCode::kBadSizeMm, {settings_.sizeMm});
  const std::optional<double> frame = SquareSealLayout::ParseFrame(settings_.frameMm, *size);
  if (!frame) {
    throw SquareSealError(
        SquareSealErrorCode::kBadFrameMm,
        {settings_.frameMm, QString::number(std::min(size->width(), size->height()) / 4)});
  }
  SquareSealMeasures measures;
  measures.sizeMm = *size;
  measures.frameMm = *frame;
  measures.characters = SquareSealLayout::Characters(SealText());
  measures.perColumn = gColumnChars_;
  measures.rightToLeft = settings_.columns == kRightToLeft;
  measures.face = fontFace_;
  measures.bold = gSquareFontStyle_ == kBoldStyle;
  measures.color = TextColor(settings_);
  measures.wear = SquareSealWear(settings_, *size, *frame);
  layout_.emplace(measures);
  picture_ = layout_->Picture(PictureDpi());
}

int SquareSealComposer::PictureDpi() const {
  if (!layout_) return gfx::kLogicalDpi;
  return std::clamp(settings_.Spin(&S::dpi), kLowestDpi, kHighestDpi);
}

QString SquareSealComposer::SealText() const {
  if (settings_.suffix.isEmpty() || settings_.suffix == kNoSuffix) return settings_.text;
  return settings_.text.trimmed() + settings_.suffix;
}

SquareSealSettings SquareSealComposer::SettingsAsDrawn() const {
  SquareSealSettings drawn = settings_;
  if (!shown_) return drawn;
  // A text as typed stays when it reads as the value drawn ("088" is 88).
  const auto keep = [&drawn](QString S::*field, int value) {
    if (drawn.Spin(field) != value) drawn.*field = QString::number(value);
  };
  keep(&S::frameHeight, frame_.height);
  keep(&S::frameWidth, frame_.width);
  keep(&S::frameLeft, frame_.left);
  keep(&S::frameTop, frame_.top);
  if (text::ParseWholeNumber(drawn.framePen) != frame_.penWidth) {
    drawn.framePen = QString::number(frame_.penWidth);
  }
  return drawn;
}

void SquareSealComposer::DrawVector(gfx::Canvas& canvas) const {
  if (picture_.isNull()) return;
  const QRect source = SourceRect();
  canvas.Resize(source.right() + 1, source.bottom() + 1);
  DrawFrame(canvas, kPaintBoxGeometry.left(), kPaintBoxGeometry.top());
  RectTextout(canvas, text::ToCp936(SealText()));
}

QImage SquareSealComposer::PanelView() const {
  gfx::ImageCanvas panel;
  panel.Resize(kDrawingPanelGeometry.width(), kDrawingPanelGeometry.height());
  panel.SetBrushSolid(gfx::kWhite);
  panel.FillRect(panel.ClipRect());
  if (FrameVisible()) DrawFrame(panel, 0, 0);
  QImage view = panel.Pixels();
  if (shown_ && !picture_.isNull()) {
    QPainter painter(&view);
    // The millimetre seal is shown at its size on a 96-dpi screen, whatever its pictures' dpi.
    painter.drawImage(kImageOrigin, layout_ ? layout_->Picture(gfx::kLogicalDpi) : picture_);
  }
  return view;
}

QImage SquareSealComposer::PanelView(qreal ratio) const {
  if (ratio <= 1 || !layout_ || !shown_ || picture_.isNull()) return PanelView();
  // The millimetre seal hides the live frame: the panel is white under the picture.
  const QSize size = (QSizeF(kDrawingPanelGeometry.size()) * ratio).toSize();
  QImage view(size, QImage::Format_RGB32);
  view.fill(Qt::white);
  {
    QPainter painter(&view);
    const int dpi = static_cast<int>(std::lround(gfx::kLogicalDpi * ratio));
    painter.drawImage(QPointF(kImageOrigin) * ratio, layout_->Picture(dpi));
  }
  view.setDevicePixelRatio(ratio);
  return view;
}

}  // namespace sealmaker::seal
