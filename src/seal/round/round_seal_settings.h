// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>

#include "seal/patterns/pattern_catalogue.h"

namespace sealmaker::seal {

// What the controls of the round tab hold: texts as typed (a spin edit's text, not only its
// number: a text that is not a number reads as the minimum), check and radio states, the pattern
// index. Fields are named by what they set; the table below pairs each with its control. Values are
// read by the rules of the controls at the moment they are needed (the Read... functions below);
// nothing is cached.
struct RoundSealSettings {
  QString font;
  QString textCharWidth;
  QString text;
  QString textSize;
  QString widthMm;
  QString heightMm;
  QString textAngle;
  QString textOffset;
  QString ringThickness;
  QString textInset;
  bool doubleRing = false;
  QString doubleRingGap;
  int pattern = 0;  // -1: no pattern selected
  QString patternSize;
  bool red = true;
  bool blue = false;
  bool green = false;
  bool purple = false;
  QString dpi;
  bool comparisonLine = false;
  bool parallelLines = false;
  QString linesLength;
  QString linesWidth;
  QString linesRaise;
  QString rider1Text;
  QString rider1Size;
  QString rider1CharWidth;
  QString rider1Raise;
  QString rider3Text;
  bool rider3Line = true;
  bool rider3Arc = false;
  QString rider3Size;
  QString rider3CharWidth;
  QString rider3Lower;
  QString rider3Angle;
  QString sealName;
  QString rider2Text;
  QString rider2Size;
  QString rider2CharWidth;
  QString rider2Raise;
  QString textBold;
  QString innerText;
  QString innerTextCharWidth;
  QString innerTextTiltLeft;
  QString innerTextBold;
  QString innerTextTiltRight;
  QString innerTextAngle;
  QString innerTextOffset;
  QString innerTextInset;
  bool innerRing = false;
  QString innerRingGap;
  QString innerTextShiftX;
  QString innerTextShiftY;
  QString innerRingThickness;
  bool patternShown = true;
  QString doubleRingThickness;
  // Arc layout and faces per text element (not kept by templates).
  bool textFit = false;
  bool innerTextFit = false;
  bool arcSpacingAngle = true;
  bool arcSpacingLength = false;
  QString innerTextFont;  // empty: the main text's face
  QString riderFont;      // empty: the main text's face
  // Aged ink and security lines (not kept by templates); all zero draws the seal as it always was.
  QString age;                // ink unevenness and speckle, 0..100
  QString ageSeed;            // the noise's seed: the same seed gives the same picture
  QString roughEdge;          // how deep the outer edge is eaten, 0..100
  QString securityLines;      // how many fine cuts cross the ring, 0..24
  QString securityLineWidth;  // their width, hundredths of a millimetre
  QString securityLinesFrom;  // where around the ring they may fall, degrees counter-clockwise
  QString securityLinesTo;    // from the right-hand end of the horizontal, 0..360

  // Print resolution of one output: the command line's --dpi and the window's export set it for
  // the file they write, in 72..1200; 0 draws at the dpi setting. No control, template or seal
  // file holds it, so the tab's own DPI keeps its range.
  std::int32_t outputDpi = 0;

  // The code line along the lower arc and the sizes in millimetres: held in JSON seal files and
  // on the command line, set in the dialog of further settings.
  QString codeText;
  QString codeHeightMm;
  QString codeWidthMm;
  QString codeSpan;
  QString codeInsetMm;
  QString codeFont;
  QString textHeightMm;
  QString rider1HeightMm;
  QString rider1WidthMm;
  QString rider3HeightMm;
  QString rider3WidthMm;
  QString starDiameterMm;
  QString ringThicknessMm;
  // Rider 3's own face (empty: rider-font's, then the main text's): the kind of seal in Chinese
  // beside a number in a Latin face, as on the invoice seal.
  QString rider3Font;

  // The values at program start. `defaultFace` is the font face the face lookup found (it needs
  // the font database, so the caller supplies it).
  static RoundSealSettings Defaults(const QString& defaultFace);

  // A spin edit's value: its text as a whole number, or the control's minimum.
  std::int32_t Spin(QString RoundSealSettings::*field) const;
  // A float edit's value: extended precision, clamped to -9999.999..9999.999.
  long double Float(QString RoundSealSettings::*field) const;
  // The pixels per inch this output is drawn at: outputDpi when set, else the dpi setting.
  std::int32_t Dpi() const;
  // A size in millimetres: its number clamped to the row's range, or nothing when the text is
  // empty or no number (the other settings then give the size, as before it existed).
  std::optional<double> Millimetres(QString RoundSealSettings::*field) const;
};

// The float edits (radians, three decimals) run from -kFloatEditLimit to kFloatEditLimit.
inline constexpr long double kFloatEditLimit = 9999.999L;

// Millimetres: a decimal size in millimetres from minValue to maxValue, or empty.
enum class ControlKind {
  Text,
  FontName,
  SpinEdit,
  FloatEdit,
  CheckBox,
  RadioButton,
  Index,
  Millimetres
};

using SettingField =
    std::variant<QString RoundSealSettings::*, bool RoundSealSettings::*, int RoundSealSettings::*>;

// What a change of a round-tab control does.
enum class RoundTabHandler {
  None,    // nothing: the value is read when needed (the seal's file name)
  Redraw,  // redraws the seal (an emptied spin edit draws nothing)
  Offset,  // redraws, and the arrow pair at the edit's right steps it by a thousandth
  // Redraws after showing the pattern list of the checked colour: the colours and the check
  // boxes whose changes once showed the list with them.
  PatternList,
  Rider3Line,  // rider 3 drawn straight: the lower edit is "下移", the angle edit hidden
  Rider3Arc,   // rider 3 drawn on an arc: the lower edit is "环绕", the angle edit shown
};

// The controls the render pass enables and disables together (RoundSealEnabledGroups).
enum class RoundTabGroup { Always, DoubleRing, InnerRing, Pattern };

// Where a control sits on the round tab, in the tab's pixels (the rider-3 mode buttons: in the
// pixels of the panel they sit on). The label, when there is one, shows the caption: it is
// labelWidth pixels wide and two pixels shorter than a row.
struct RoundTabPlace {
  int left;
  int top;
  int width;
  int height;
  int labelLeft;
  int labelTop;
  int labelWidth;  // 0: no label
};

// How the round tab shows a control and what its changes do.
struct RoundTabCell {
  RoundTabPlace place;
  RoundTabHandler handler = RoundTabHandler::Redraw;
  RoundTabGroup group = RoundTabGroup::Always;
  const char* unit = nullptr;       // number boxes: the unit their tip names, UTF-8
  const char* labelName = nullptr;  // the label's object name, when something changes it
  bool keptOnImport = false;        // stays enabled while an imported picture is shown
  // Whether the tab shows the control in its column; the others (settings templates do not keep)
  // are in the dialog of further settings, where `place` is unused, and read and set as the
  // tab's own.
  bool onTab = true;
  const char* tip = nullptr;  // off the tab: what the setting does, UTF-8; the dialog's tooltip
};

// One control of the round tab.
struct RoundSettingRow {
  const char* name;  // the control's object name; --set takes it beside the readable key
  // The setting's readable name ("width-mm"): the field's name in words joined by hyphens. The
  // buttons of a radio group share one key ("color") and each stands for its `choice` ("red").
  const char* key;
  const char* choice;   // radio buttons only; nullptr otherwise
  const char* caption;  // the label beside it (or its own caption), UTF-8
  ControlKind kind;
  std::int32_t minValue;  // spin edits only
  std::int32_t maxValue;
  bool arrowsOnly;          // spin edits whose text cannot be typed
  const char* defaultText;  // UTF-8; the font face comes from the face lookup instead
  int templateLine;         // line in a round template file, -1 when not saved there
  const char* radioGroup;   // radio buttons of one group uncheck each other; nullptr otherwise
  SettingField field;
  RoundTabCell tab;
};

// Every control of the round tab, in the line order of the round template file (a file format:
// never reorder). Controls that templates do not keep follow at the end with line -1.
std::span<const RoundSettingRow> RoundSettingRows();

const RoundSettingRow* FindRoundSetting(QStringView name);

// The text a control holds: the text itself, "True"/"False", or the index in decimal.
QString SettingText(const RoundSealSettings& settings, const RoundSettingRow& row);

// Sets a control from a text, as applying a template line sets it: texts as they stand (no
// checks, so a spin edit may receive a text that is not a number); booleans by the boolean rule,
// and a radio button set to true unchecks the others of its group; the pattern index as a whole
// number (0 if it is not one), outside 0..24 no pattern. Throws text::SettingTextError for a
// boolean that is not one and a text of more than 1000 characters.
void ApplySettingText(RoundSealSettings& settings, const RoundSettingRow& row,
                      const QString& value);

}  // namespace sealmaker::seal
