#include <ondrel/style/glyph_run.hpp>

namespace Ondrel::detail {

GlyphRun::GlyphRun(cairo_scaled_font_t* font, const std::string& text) : text_(text) {
  if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) return;
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  const cairo_status_t status = cairo_scaled_font_text_to_glyphs(font, 0, 0, text.c_str(), static_cast<int>(text.size()),
                                                                 &glyphs, &count, nullptr, nullptr, nullptr);
  if (status == CAIRO_STATUS_SUCCESS) {
    glyphs_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      // One glyph at the origin: its extents' advance is its own, exactly.
      cairo_glyph_t alone{glyphs[i].index, 0, 0};
      cairo_text_extents_t extents{};
      cairo_scaled_font_glyph_extents(font, &alone, 1, &extents);
      glyphs_.push_back({glyphs[i].index, extents.x_advance, extents.y_advance});
    }
    cairo_scaled_font_glyph_extents(font, glyphs, count, &extents_);
    mapped_ = cairo_scaled_font_status(font) == CAIRO_STATUS_SUCCESS;
  }
  cairo_glyph_free(glyphs);
}

void GlyphRun::show(const Cairo::RefPtr<Cairo::Context>& ctx) const {
  cairo_t* cr = ctx->cobj();
  if (!shown_as_glyphs(cr)) {
    ctx->show_text(text_);
    return;
  }
  if (glyphs_.empty()) return;
  placed_.clear();
  place_from_current_point(cr, placed_);
  cairo_show_glyphs(cr, placed_.data(), static_cast<int>(placed_.size()));
  // The current point goes where `show_text` leaves it, reckoned the way it does.
  const cairo_glyph_t& last = placed_.back();
  const double x_advance = (last.x + glyphs_.back().x_advance) - last.x;
  const double y_advance = (last.y + glyphs_.back().y_advance) - last.y;
  cairo_move_to(cr, last.x + x_advance, last.y + y_advance);
}

bool GlyphRun::shown_as_glyphs(cairo_t* cr) const {
  return mapped_ && !cairo_surface_has_show_text_glyphs(cairo_get_target(cr));
}

void GlyphRun::place_from_current_point(cairo_t* cr, std::vector<cairo_glyph_t>& placed) const {
  // Placed as Cairo places the glyphs of a text: from the current point, advance by advance.
  double x = 0, y = 0;
  cairo_get_current_point(cr, &x, &y);
  for (const Glyph& glyph : glyphs_) {
    placed.push_back({glyph.index, x, y});
    x += glyph.x_advance;
    y += glyph.y_advance;
  }
}

}  // namespace Ondrel::detail
