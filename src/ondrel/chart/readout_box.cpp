/*
 * Paints the hover readout: a crosshair, then a panel beside the pointer with a title line and one
 * line per entry. The text is measured first, because the panel's size decides where it goes and
 * it must be filled before text is drawn on it. Filling the panel and the squares changes the
 * source colour, so the text style is set again after each. Names line up on the left and values
 * on the right edge.
 */
#include <ondrel/chart/readout_box.hpp>

#include <algorithm>
#include <cmath>
#include <string>

#include <ondrel/chart/overlay_panel.hpp>
#include <ondrel/core/numeric.hpp>
#include <ondrel/core/saturating.hpp>
#include <ondrel/style/displayable_text.hpp>
#include <ondrel/style/rgba.hpp>

namespace Ondrel::detail {

namespace {

constexpr double kGap = 12;       // between the pointer and the box
constexpr double kPadding = 6;    // inside the box
constexpr double kSquare = 10;    // colour square of an entry
constexpr double kSquareGap = 6;  // between the square and the text
constexpr double kNameGap = 12;   // between a name and its value
constexpr double kLineGap = 3;

// Left or top edge of a box of `size` beside `pointer` along an axis `room` long.
double beside(double size, double pointer, double room) {
  // In a room of 300, a box of 50 starts at 112 for a pointer at 100. For a pointer at 280 it
  // would end at 342, so it flips to 280 - 12 - 50 = 218.
  double start = pointer + kGap;
  if (start + size > room) start = pointer - kGap - size;
  // The outer maximum comes last, so a box larger than the room starts at 0 and runs over the far
  // end instead of the near one.
  return std::max(std::min(start, room - size), 0.0);
}

double advance_of(const Cairo::RefPtr<Cairo::Context>& ctx, const std::string& text) {
  Cairo::TextExtents extents{};
  ctx->get_text_extents(text, extents);
  // The advance counts surrounding spaces too, unlike the width of the ink.
  return extents.x_advance;
}

void stroke_crosshair(const Cairo::RefPtr<Cairo::Context>& ctx, double x, const Boundaries& area) {
  // The middle of a pixel column, so that a 1 pixel line fills just that column: 120.7 gives
  // 120.5.
  const double column = saturating_int(std::floor(x)) + 0.5;
  ctx->begin_new_path();
  ctx->set_source_rgba(1, 1, 1, 0.6);
  ctx->set_line_width(1);
  ctx->move_to(column, area.y.min);
  ctx->line_to(column, area.y.max);
  ctx->stroke();
}

}  // namespace

BoundingBox place_beside_pointer(double width, double height, double x, double y, int widget_width,
                                 int widget_height) {
  return {beside(width, x, widget_width), beside(height, y, widget_height), width, height};
}

void draw_readout(const Cairo::RefPtr<Cairo::Context>& ctx, const Readout& readout, const Boundaries& area,
                  int widget_width, int widget_height, const Font& labels) {
  // A NaN or a column outside the area drops the crosshair, but the box is still drawn.
  if (std::isfinite(readout.x) && readout.x >= area.x.min && readout.x <= area.x.max) {
    stroke_crosshair(ctx, readout.x, area);
  }
  configure_panel_text(ctx, labels);
  Cairo::FontExtents font{};
  ctx->get_font_extents(font);
  // A line is never lower than the colour square: text 14 high gives 14 + 3 = 17, text 8 high
  // gives 10 + 3 = 13.
  const double line = std::max(font.ascent + font.descent, kSquare) + kLineGap;

  std::string repaired, repaired_value;
  double names = 0, values = 0;
  for (const ReadoutEntry& entry : readout.entries) {
    names = std::max(names, advance_of(ctx, displayable_text(entry.name, repaired)));
    values = std::max(values, advance_of(ctx, displayable_text(entry.text, repaired_value)));
  }
  // The widest name and widest value may come from different entries, so both columns fit: names
  // of 40 and values of 30 give 10 + 6 + 40 + 12 + 30 = 98.
  const double entries = readout.entries.empty() ? 0 : kSquare + kSquareGap + names + kNameGap + values;
  const double width = std::max(advance_of(ctx, displayable_text(readout.title, repaired)), entries) + 2 * kPadding;
  // The title takes the extra line, and the last line needs no gap below it: two entries at 17 a
  // line give 51 - 3 + 12 = 60.
  const double height = line * static_cast<double>(readout.entries.size() + 1) - kLineGap + 2 * kPadding;
  const BoundingBox box =
      place_beside_pointer(width, height, readout.pointer_x, readout.pointer_y, widget_width, widget_height);
  fill_panel(ctx, box);

  const double left = box.x + kPadding;
  double top = box.y + kPadding;
  configure_panel_text(ctx, labels);
  ctx->move_to(left, top + font.ascent);
  ctx->show_text(displayable_text(readout.title, repaired));
  for (const ReadoutEntry& entry : readout.entries) {
    top += line;
    ctx->begin_new_path();
    // Centred on the text's height: 2 pixels down for text 14 high.
    ctx->rectangle(left, top + (font.ascent + font.descent - kSquare) / 2, kSquare, kSquare);
    set_source(ctx, rgba(entry.color.get_red(), entry.color.get_green(), entry.color.get_blue(), 1));
    ctx->fill();
    configure_panel_text(ctx, labels);
    ctx->move_to(left + kSquare + kSquareGap, top + font.ascent);
    ctx->show_text(displayable_text(entry.name, repaired));
    const std::string& value = displayable_text(entry.text, repaired_value);
    // Starts back from the right padding by the value's own advance, which aligns the values on
    // the right.
    ctx->move_to(box.x + box.width - kPadding - advance_of(ctx, value), top + font.ascent);
    ctx->show_text(value);
  }
  // Showing text leaves a current point behind, which must not become part of the next path.
  ctx->begin_new_path();
}

Glib::ustring readout_text(const Glib::ustring& unit, double value) {
  // Checked before the conversion to float, so that infinities read as no value, just like NaN.
  if (!std::isfinite(value)) return "\u2014";
  return format_for_y_axis(unit, saturating_float(value));
}

}  // namespace Ondrel::detail
