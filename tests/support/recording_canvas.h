// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <optional>
#include <vector>

#include "gfx/canvas.h"

namespace sealmaker::testing {

// A canvas that draws nothing and records every drawing call with the state it was made in, so
// that tests can check positions, angles, widths and rectangles of a render pass.
class RecordingCanvas final : public gfx::Canvas {
 public:
  struct Shape {
    gfx::Rect rect;
    int penWidth;
    gfx::ColorRef penColor;
  };
  struct Line {
    QPoint from;
    QPoint to;
    int penWidth;
    gfx::ColorRef penColor;
  };
  struct Glyph {
    QPoint at;
    QString text;
    gfx::LogFont font;
    gfx::ColorRef textColor;
    int penWidth;
  };
  struct Text {
    gfx::Rect rect;
    QString text;
    gfx::LogFont font;
  };
  struct Blit {
    gfx::Rect destination;
    QSize sourceSize;
  };
  struct Pattern {
    gfx::Rect destination;
    gfx::ColorRef key;
    std::optional<gfx::PatternVector> vector;
  };

  // Whether the canvas stands in for a vector canvas, which takes the patterns' drawings.
  bool drawsPatternVectors = false;

  const QImage& Pixels() const override { return none_; }
  void FrameRect(const gfx::Rect& r) override { frames.push_back({r, PenWidth(), BrushColor()}); }
  void FillRect(const gfx::Rect& r) override { fills.push_back({r, PenWidth(), BrushColor()}); }
  void Ellipse(const gfx::Rect& r) override { ellipses.push_back({r, PenWidth(), PenColor()}); }
  void Rectangle(const gfx::Rect& r) override { rectangles.push_back({r, PenWidth(), PenColor()}); }
  void LineTo(int x, int y) override {
    lines.push_back({PenPosition(), QPoint(x, y), PenWidth(), PenColor()});
    MoveTo(x, y);
  }
  void TextOut(int x, int y, const QString& ch) override {
    glyphs.push_back({QPoint(x, y), ch, Font(), TextColor(), PenWidth()});
  }
  void StrokeTextOutline(int x, int y, const QString& ch) override {
    outlines.push_back({QPoint(x, y), ch, Font(), TextColor(), PenWidth()});
  }
  void OpaqueTextOut(int x, int y, const QString& text) override {
    opaqueTexts.push_back({QPoint(x, y), text, Font(), TextColor(), PenWidth()});
  }
  void DrawTextCentered(const gfx::Rect& r, const QString& text) override {
    texts.push_back({r, text, Font()});
  }
  void TransparentBlt(const gfx::Rect& destination, const QImage& source, gfx::ColorRef) override {
    blits.push_back({destination, source.size()});
  }
  // Records the pattern, and its picture's blit as a canvas of pixels draws it.
  void DrawCentrePattern(const gfx::Rect& destination, const gfx::CentrePattern& pattern) override {
    patterns.push_back({destination, pattern.key, pattern.vector});
    Canvas::DrawCentrePattern(destination, pattern);
  }
  bool DrawsPatternVectors() const override { return drawsPatternVectors; }

  std::vector<Shape> frames;
  std::vector<Shape> fills;
  std::vector<Shape> ellipses;
  std::vector<Shape> rectangles;
  std::vector<Line> lines;
  std::vector<Glyph> glyphs;
  std::vector<Glyph> outlines;
  std::vector<Glyph> opaqueTexts;
  std::vector<Text> texts;
  std::vector<Blit> blits;
  std::vector<Pattern> patterns;

 protected:
  void OnResize(int, int) override {
    frames.clear();
    fills.clear();
    ellipses.clear();
    rectangles.clear();
    lines.clear();
    glyphs.clear();
    outlines.clear();
    opaqueTexts.clear();
    texts.clear();
    blits.clear();
    patterns.clear();
  }

 private:
  QImage none_;
};

}  // namespace sealmaker::testing
