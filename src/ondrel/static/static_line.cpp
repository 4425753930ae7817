/*
 * Draws a category serie as a stroked polyline. A draw projects the values afresh into a point
 * list, then hands that list to a separate step that sets the style, box and path, and finally
 * strokes. Nothing projected is kept between frames except the bounding box.
 */
#include <ondrel/static/static_line.hpp>

#include <ondrel/core/debug.hpp>
#include <ondrel/renderers/polyline.hpp>

namespace Ondrel::Static {

namespace {

// The debug line of each step of the path.
struct PointLog {
  // The polyline builder calls these hooks as it goes; they hold no state and change nothing in
  // the path.
  void start(const Point& first) const { ONDREL_DEBUG_LOG("Draw point %f, %f", first.x, first.y); }
  void out_of_area(std::size_t, const Point&) const { ONDREL_DEBUG_LOG("#########################Out of area"); }
  void segment(std::size_t i, const Point& next) const {
    ONDREL_DEBUG_LOG("Draw point %f, %f as pos %" G_GSIZE_FORMAT, next.x, next.y, i);
  }
};

}  // namespace

Glib::RefPtr<StaticLine> StaticLine::create(const Glib::RefPtr<StaticValues>& values) {
  g_return_val_if_fail(values, Glib::RefPtr<StaticLine>());
  return Glib::RefPtr<StaticLine>(new StaticLine(values));
}

StaticLine::StaticLine(const Glib::RefPtr<StaticValues>& values)
    : Glib::ObjectBase("OndrelStaticLine"), StaticSerieRenderer(values) {}

void StaticLine::draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) {
  g_return_if_fail(ctx);
  g_return_if_fail(config);
  if (!get_visible()) return;
  const Glib::RefPtr<StaticPoints> points = StaticPoints::create(values_, config);
  // An empty serie is normal and ends quietly here, whereas draw_line would report it as a
  // critical. The bounding box then keeps its previous content.
  if (points->empty()) return;
  draw_line(points, ctx, config);
  ctx->stroke();
}

void StaticLine::draw_line(const Glib::RefPtr<StaticPoints>& points, const Cairo::RefPtr<Cairo::Context>& ctx,
                           const std::shared_ptr<Config>& config) {
  g_return_if_fail(points && !points->empty());
  g_return_if_fail(ctx);
  g_return_if_fail(config);
  configure_line(ctx);
  update_bounding_box(*points.operator->());
  debug(ctx);
  // Built last, so the path is still on the context when the caller strokes it.
  detail::build_polyline(*points.operator->(), ctx, PointLog{});
}

void StaticLine::update_bounding_box(const StaticPoints& points) { bounding_box = detail::points_box(points); }

}  // namespace Ondrel::Static
