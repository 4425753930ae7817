/*
 * Hands out glyph runs cached by text, starting afresh when the context's scaled font changes.
 */
#include <ondrel/style/text_runs.hpp>

namespace Ondrel::detail {

// Cairo ignores a null font, so a cache that was never used needs no check.
TextRuns::~TextRuns() { cairo_scaled_font_destroy(font_); }

const GlyphRun& TextRuns::of(const Cairo::RefPtr<Cairo::Context>& ctx, const std::string& text) {
  cairo_scaled_font_t* font = cairo_get_scaled_font(ctx->cobj());
  if (font != font_) {
    runs_.clear();
    cairo_scaled_font_destroy(font_);
    font_ = cairo_scaled_font_reference(font);
  }
  return runs_.get(text, [&] { return GlyphRun(font, text); });
}

}  // namespace Ondrel::detail
