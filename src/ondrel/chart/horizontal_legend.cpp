/*
 * Draws a legend of coloured squares and names in rows that wrap to the width of the drawing area.
 * Drawing runs layout, paint and debug in turn, while layout can also be called alone to learn the
 * box. Layout stores the texts, row numbers, entry boxes and row height; paint looks them up by
 * the index of the serie, so it needs a layout made for the same list. Both steps set up the label
 * font on the context, since names must be measured and shown in the same one.
 */
#include <ondrel/chart/horizontal_legend.hpp>

#include <algorithm>
#include <cmath>

#include <ondrel/core/debug.hpp>
#include <ondrel/core/saturating.hpp>
#include <ondrel/layout/config.hpp>
#include <ondrel/style/displayable_text.hpp>
#include <ondrel/style/ellipsized_text.hpp>
#include <ondrel/style/rgba.hpp>

namespace Ondrel {

namespace {

// Positions are summed in 64 bits from 32-bit paddings, sizes and truncated widths, so
// no layout overflows, and handed to Cairo as doubles.
int64_t row_top(const Config& config, const Boundaries& boundaries) {
  // With a bottom edge at 300 and labels 12 high, the first row starts at 300 + 10 + 12 = 322.
  const int64_t vertical_offset =
      int64_t{HorizontalLegend::kVerticalGap} + detail::saturating_int(config.x_axis->labels->get_extents().height);
  return int64_t{boundaries.y.max} + vertical_offset;
}

}  // namespace

Glib::RefPtr<HorizontalLegend> HorizontalLegend::create() {
  return Glib::RefPtr<HorizontalLegend>(new HorizontalLegend());
}

// Glib::ObjectBase is a virtual base, so this most derived constructor picks the type name, and
// the named type is what lets the base's Glib::Property members be registered.
HorizontalLegend::HorizontalLegend() : Glib::ObjectBase("OndrelHorizontalLegend") {}

void HorizontalLegend::draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) {
  g_return_if_fail(ctx);
  g_return_if_fail(config);
  if (!get_visible()) return;
  // Laid out again at each draw, so that series added since the last layout have a text and a box
  // before paint indexes them.
  layout(ctx, config);
  paint(ctx);
  debug(ctx);
}

void HorizontalLegend::layout(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) {
  g_return_if_fail(ctx);
  g_return_if_fail(config);
  if (!get_visible()) return;
  const Boundaries boundaries = config->boundaries();
  const int64_t left = boundaries.x.min;
  const int64_t top = row_top(*config, boundaries);
  // Paddings wider than the widget would make this negative; at 0, each entry still gets a row of
  // its own.
  const int64_t row_width = std::max<int64_t>(int64_t{boundaries.x.max} - left, 0);
  const Font& font = *labels->get_font();
  font.configure(ctx);
  // At font size 12 the first limit is 240: a row of 400 leaves 382 for a name, so 240 holds,
  // while a row of 200 leaves 182 and that holds instead.
  const double name_limit =
      std::max(0.0, std::min(double{kMaxNameEms} * font.get_size(), static_cast<double>(row_width - kTextOffset)));

  // First pass: texts, their widths and rows, in offsets from the row's start.
  name_runs_.next_frame();
  placed_.resize(series.size());
  entry_boxes_.resize(series.size());
  row_height_ = kSquareHeight;
  int64_t x = 0, widest = 0, row = 0;
  std::string repaired;
  for (std::size_t i = 0; i < series.size(); ++i) {
    const Glib::ustring name = series[i]->get_name();
    Cairo::TextExtents extents{};
    placed_[i].text = detail::ellipsized_text(ctx, name_runs_, detail::displayable_text(name, repaired), name_limit,
                                               extents);
    placed_[i].text_height = extents.height;
    const int64_t text_width = detail::saturating_int(extents.width);
    // An entry at offset 100 with a name 90 wide needs 100 + 18 + 90 = 208, so in a row of 200 it
    // moves to the next one. The test for x > 0 keeps an entry wider than the row where it is, as
    // a new row would give it no more room.
    if (x > 0 && x + kTextOffset + text_width > row_width) {
      ++row;
      x = 0;
    }
    placed_[i].row = row;
    entry_boxes_[i] = {static_cast<double>(left + x), 0, static_cast<double>(kTextOffset + text_width), 0};
    x += text_width + kEntryGap;
    widest = std::max(widest, x);
    // An infinite height would carry into the position of each row, so it is passed over. A name
    // 11.2 high makes rows of 12.
    if (std::isfinite(extents.height)) row_height_ = std::max(row_height_, std::ceil(extents.height));
  }

  // Second pass: the rows' tops, now that their height is known.
  const double pitch = row_height_ + kRowGap;
  for (std::size_t i = 0; i < series.size(); ++i) {
    entry_boxes_[i].y = static_cast<double>(top) + static_cast<double>(placed_[i].row) * pitch;
    entry_boxes_[i].height = row_height_;
  }
  // The last row's index plus one, so a legend without series still reports one row of height 10
  // and width 0. Three rows of 12 give 3 * 12 + 2 * 5 = 46.
  const double row_count = static_cast<double>(row + 1);
  bounding_box = {static_cast<double>(left), static_cast<double>(top), static_cast<double>(widest),
                  row_count * row_height_ + (row_count - 1) * kRowGap};
}

void HorizontalLegend::paint(const Cairo::RefPtr<Cairo::Context>& ctx) {
  // Squares first, then the names in as few calls as their colours allow: entries lie apart.
  for (std::size_t i = 0; i < series.size(); ++i) {
    const BoundingBox& entry = entry_boxes_[i];
    const Gdk::RGBA color = series[i]->get_main_color();
    set_source(ctx, rgba(color.get_red(), color.get_green(), color.get_blue(), entry_alpha(i)));
    ctx->rectangle(entry.x, entry.y + (row_height_ - kSquareHeight) / 2, kSquareWidth, kSquareHeight);
    ctx->fill();
  }
  const Font& font = *labels->get_font();
  font.configure(ctx);
  const Gdk::RGBA text = font.get_color();
  // Counts on the font's own colour being in force after configure: names at full opacity need no
  // colour change until a dimmed one comes.
  double batch_alpha = 1;
  for (std::size_t i = 0; i < series.size(); ++i) {
    const double alpha = entry_alpha(i);
    if (alpha != batch_alpha) {
      // The glyphs gathered so far belong to the previous opacity and must be painted before the
      // source colour changes.
      name_glyphs_.flush(ctx);
      if (alpha == 1) {
        set_source(ctx, text);
      } else {
        // Dimming multiplies the font's own alpha: 0.8 becomes 0.8 * 0.35 = 0.28.
        ctx->set_source_rgba(text.get_red(), text.get_green(), text.get_blue(), text.get_alpha() * alpha);
      }
      batch_alpha = alpha;
    }
    const BoundingBox& entry = entry_boxes_[i];
    const double h = placed_[i].text_height;
    // Text is placed by its baseline, hence the added height: a name 10 high in a row of 16 has
    // its baseline 13 below the row's top, with 3 pixels free on both sides.
    ctx->move_to(entry.x + kTextOffset, entry.y + h + (row_height_ - h) / 2);
    name_glyphs_.add(ctx, name_runs_.of(ctx, placed_[i].text));
  }
  name_glyphs_.flush(ctx);
  // Stroking clears the current path, so points set by move_to do not carry over into what is
  // drawn next.
  ctx->stroke();
}

double HorizontalLegend::entry_alpha(std::size_t i) const {
  // A hidden serie keeps its entry, dimmed.
  return series[i]->get_visible() ? 1.0 : kHiddenAlpha;
}

void HorizontalLegend::debug(const Cairo::RefPtr<Cairo::Context>& ctx) const {
  g_return_if_fail(ctx);
  if (!detail::debug_outlines_enabled()) return;
  ctx->rectangle(bounding_box.x, bounding_box.y, bounding_box.width, bounding_box.height);
  ctx->stroke();
}

}  // namespace Ondrel
