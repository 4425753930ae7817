/*
 * Keeps the visibility and line style of the category renderers as properties, whose setters here
 * skip a value already stored, and applies that style to a context.
 */
#include <ondrel/static/static_serie_renderer.hpp>

#include <ondrel/renderers/debug_outline.hpp>
#include <ondrel/renderers/serie_renderer.hpp>
#include <ondrel/style/rgba.hpp>

namespace Ondrel::Static {

StaticSerieRenderer::StaticSerieRenderer(const Glib::RefPtr<StaticValues>& values)
    : values_(values),
      visible_(*this, "visible", true),
      line_(*this, "line", Path::create(1.0, rgba(1, 1, 1, 1), true)) {}

void StaticSerieRenderer::set_visible(bool visible) {
  if (visible != get_visible()) visible_.set_value(visible);
}

bool StaticSerieRenderer::is_out_of_area(const Point& point) { return SerieRenderer::is_out_of_area(point); }

void StaticSerieRenderer::debug(const Cairo::RefPtr<Cairo::Context>& ctx) const {
  g_return_if_fail(ctx);
  detail::debug_outline(ctx, bounding_box);
}

void StaticSerieRenderer::set_line(const Glib::RefPtr<Path>& line) {
  // Pointers are compared, not styles: another Path with equal settings is stored and notifies,
  // while changing the current Path in place does not come through here.
  if (line != get_line()) line_.set_value(line);
}

void StaticSerieRenderer::configure_line(const Cairo::RefPtr<Cairo::Context>& ctx) const {
  if (const Glib::RefPtr<Path> line = get_line()) line->configure(ctx);
}

}  // namespace Ondrel::Static
