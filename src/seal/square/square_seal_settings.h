// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <span>
#include <variant>

namespace sealmaker::seal {

// What the controls of the square tab hold: texts as typed (a spin edit's text, not only its
// number: a text that is not a number reads as the minimum), the selected item's text of the
// drop-down lists that templates keep by text, the selected index of those kept by index, and the
// colour radio states. Fields are named by what they set; the table pairs each with its control.
struct SquareSealSettings {
  QString font;         // font face, one of the installed families (empty when none was found)
  QString text;         // seal text
  QString frameHeight;  // frame height, 30..200
  QString frameWidth;   // frame width, 30..300
  QString frameLeft;    // frame left, 15..50
  QString frameTop;     // frame top, 15..50
  QString framePen;     // frame pen width "3".."10"
  QString textSize;     // font size in points "8".."30"
  QString textWeight;   // "粗体" or "常规"
  int columnChars = 1;  // characters per column: index 0..5 for 1..6; -1 no selection
  int charStep = 6;     // character step: index 0..13 for 5..70 pixels; -1 no selection
  bool red = true;
  bool blue = false;
  bool green = false;
  bool purple = false;
  // The seal in millimetres, settings templates do not keep. An empty size keeps the pixel frame
  // above; "W" or "WxH" (5..200 mm each) draws the frame and the text at those millimetres.
  QString sizeMm;   // "" or "20", "50x30"
  QString frameMm;  // frame thickness in millimetres, 0.1 up to a quarter side; "": automatic
  QString dpi;      // pixels per inch of the millimetre seal's pictures, 72..1200
  // The columns' reading order and what a personal seal appends to its name; both apply to the
  // pixel frame too.
  QString columns;  // "从左到右" (today's order) or "从右到左" (the traditional order)
  QString suffix;   // "无", "印" or "之印"
  // Aged ink and security lines of the seal in millimetres, which templates do not keep either;
  // all zero draws the seal as it always was.
  QString age;                // ink unevenness and speckle, 0..100
  QString ageSeed;            // the noise's seed: the same seed gives the same picture
  QString roughEdge;          // how deep the frame's outer edge is eaten, 0..100
  QString securityLines;      // how many fine cuts cross the frame, 0..24
  QString securityLineWidth;  // their width, hundredths of a millimetre
  QString securityLinesFrom;  // where around the frame they may fall, degrees counter-clockwise
  QString securityLinesTo;    // from the right-hand end of the horizontal, 0..360

  // The values at program start. `defaultFace` is the face the default face lookup found (it needs
  // the font database, so the caller supplies it).
  static SquareSealSettings Defaults(const QString& defaultFace);

  // A spin edit's value: its text as a whole number, or the control's minimum. Not clamped: a
  // value being typed may lie outside the range.
  std::int32_t Spin(QString SquareSealSettings::*field) const;
  // The text an index list shows: its selected item, or an empty text with no selection.
  QString ItemText(int SquareSealSettings::*field) const;
};

enum class SquareControlKind {
  Text,         // a text edit: any text, set as it stands
  SpinEdit,     // any text, set as it stands; read as a whole number or the minimum
  FontName,     // the font list: one of the installed font families
  ListText,     // a drop-down list kept by the text of its selected item
  Index,        // a drop-down list kept by its selected index
  RadioButton,  // "True" or "False"; the four colour buttons uncheck each other
};

using SquareSettingField = std::variant<QString SquareSealSettings::*, int SquareSealSettings::*,
                                        bool SquareSealSettings::*>;

// One control of the square tab.
struct SquareSettingRow {
  const char* name;  // the control's object name; --set takes it beside the readable key
  // The setting's readable name ("frame-height"). The colour buttons share the key "color" and
  // each stands for its `choice` ("red").
  const char* key;
  const char* choice;   // radio buttons only; nullptr otherwise
  const char* caption;  // the label beside it (or its own caption), UTF-8
  SquareControlKind kind;
  std::int32_t minValue;  // spin edits only
  std::int32_t maxValue;
  std::span<const char* const> items;  // the list's items, UTF-8; empty for the other kinds
  // What the readable setting calls each item ("bold" for "粗体"); empty: the items themselves.
  std::span<const char* const> itemValues;
  const char* defaultText;  // UTF-8: a text, an item, an index or "True"/"False"
  int templateLine;         // line in a square template file
  int indexFallback;        // Index kind: the index a text that is not a whole number selects
  SquareSettingField field;
};

// Every control of the square tab whose value the seal uses, in the line order of the square
// template file (a file format: never reorder).
std::span<const SquareSettingRow> SquareSettingRows();

const SquareSettingRow* FindSquareSetting(QStringView name);

// The text a control holds: the text itself, "True"/"False", or the index in decimal.
QString SettingText(const SquareSealSettings& settings, const SquareSettingRow& row);

// Sets a control from a text, as applying a template line sets it: a text as it stands (a spin
// edit may so receive a text that is not a number); a list text or font name selects the item of
// that exact text, and when no item has it the selection stays as it was and false is returned;
// an index as a whole number (the row's fallback if it is not one), outside the list no selection;
// a boolean by the boolean rule, and a radio button set to true unchecks the others. Throws
// text::SettingTextError for a boolean that is not one and a text of more than 1000 characters.
// Needs a QGuiApplication for font names.
bool ApplySettingText(SquareSealSettings& settings, const SquareSettingRow& row,
                      const QString& value);

}  // namespace sealmaker::seal
