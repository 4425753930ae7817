/*
 * Puts the stored face, style, size and colour on a Cairo context.
 */
#include <ondrel/style/font.hpp>

#include <ondrel/style/displayable_text.hpp>
#include <ondrel/style/rgba.hpp>

namespace Ondrel {

Font::Font() : color_(rgba(0.4, 0.4, 0.4, 1.0)) {}

void Font::configure(const Cairo::RefPtr<Cairo::Context>& ctx) const {
  g_return_if_fail(ctx);
  // Must live until the face is selected, since `displayable_text` may return a reference to it.
  std::string repaired;
  ctx->select_font_face(detail::displayable_text(face_, repaired), slant_, weight_);
  ctx->set_font_size(static_cast<double>(size_));
  set_source(ctx, color_);
}

}  // namespace Ondrel
