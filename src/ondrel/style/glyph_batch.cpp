/*
 * Gathers placed glyphs so that one Cairo call draws many labels; `flush` must follow the last
 * `add` while their font and source are still set.
 */
#include <ondrel/style/glyph_batch.hpp>

namespace Ondrel::detail {

void GlyphBatch::add(const Cairo::RefPtr<Cairo::Context>& ctx, const GlyphRun& run) {
  cairo_t* cr = ctx->cobj();
  if (run.shown_as_glyphs(cr)) {
    run.place_from_current_point(cr, glyphs_);
    return;
  }
  flush(ctx);
  run.show(ctx);
}

void GlyphBatch::flush(const Cairo::RefPtr<Cairo::Context>& ctx) {
  if (!glyphs_.empty()) cairo_show_glyphs(ctx->cobj(), glyphs_.data(), static_cast<int>(glyphs_.size()));
  glyphs_.clear();
}

}  // namespace Ondrel::detail
