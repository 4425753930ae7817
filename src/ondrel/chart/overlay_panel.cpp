/*
 * Gives overlays a common look: a filled, outlined panel and matching text; the panel is filled
 * first, since it replaces the source colour.
 */
#include <ondrel/chart/overlay_panel.hpp>

#include <string>

#include <ondrel/style/displayable_text.hpp>

namespace Ondrel::detail {

void fill_panel(const Cairo::RefPtr<Cairo::Context>& ctx, const BoundingBox& box) {
  ctx->begin_new_path();
  // Half a pixel inward, the 1 pixel outline covers whole pixels and stays within the box: at 10
  // and 100 wide, it runs from 10.5 to 109.5.
  ctx->rectangle(box.x + 0.5, box.y + 0.5, box.width - 1, box.height - 1);
  ctx->set_source_rgba(0.08, 0.08, 0.1, 0.88);
  ctx->fill_preserve();
  ctx->set_source_rgba(1, 1, 1, 0.35);
  ctx->set_line_width(1);
  ctx->stroke();
}

void configure_panel_text(const Cairo::RefPtr<Cairo::Context>& ctx, const Font& labels) {
  std::string repaired;
  ctx->select_font_face(displayable_text(labels.get_face(), repaired), labels.get_slant(), labels.get_weight());
  ctx->set_font_size(static_cast<double>(labels.get_size()));
  ctx->set_source_rgba(0.95, 0.95, 0.95, 1);
}

}  // namespace Ondrel::detail
