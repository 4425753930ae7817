/*
 * Paints a small button inside the top right corner of the drawing area and keeps its rectangle
 * for the hit test, which fails until the first draw and after hiding.
 */
#include <ondrel/chart/live_marker.hpp>

#include <ondrel/chart/overlay_panel.hpp>

namespace Ondrel::detail {

namespace {

constexpr const char* kText = "\u25B6 Live";
constexpr double kInset = 6;
constexpr double kPadding = 5;

}  // namespace

void LiveMarker::draw(const Cairo::RefPtr<Cairo::Context>& ctx, const Boundaries& area, const Font& labels) {
  // Comes before measuring because extents depend on the selected font, and again after
  // fill_panel, which leaves its outline colour as the source.
  configure_panel_text(ctx, labels);
  Cairo::TextExtents extents{};
  ctx->get_text_extents(kText, extents);
  Cairo::FontExtents font{};
  ctx->get_font_extents(font);
  const double width = extents.x_advance + 2 * kPadding;
  const double height = font.ascent + font.descent + 2 * kPadding;
  const BoundingBox box{area.x.max - kInset - width, area.y.min + kInset, width, height};
  fill_panel(ctx, box);
  configure_panel_text(ctx, labels);
  ctx->move_to(box.x + kPadding, box.y + kPadding + font.ascent);
  ctx->show_text(kText);
  ctx->begin_new_path();
  box_ = box;
}

bool LiveMarker::contains(double x, double y) const {
  // Right and bottom edges are excluded: a box at 10, 50 wide, takes x from 10 up to but not
  // including 60.
  return box_ && x >= box_->x && x < box_->x + box_->width && y >= box_->y && y < box_->y + box_->height;
}

}  // namespace Ondrel::detail
