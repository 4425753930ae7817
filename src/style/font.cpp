/*
 * Selects a font's face, size and colour on a context for the text drawn next, grey by default.
 */
#include "style/font.hpp"

#include "style/rgba.hpp"

namespace Ondrel {

Font::Font() : color_(rgba(0.4, 0.4, 0.4, 1.0)) {}

void Font::configure(const Cairo::RefPtr<Cairo::Context>& ctx) const {
  g_return_if_fail(ctx);
  ctx->select_font_face(face_, slant_, weight_);
  ctx->set_font_size(static_cast<double>(size_));
  set_source(ctx, color_);
}

}  // namespace Ondrel
