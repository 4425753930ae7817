#include <ondrel/renderers/smooth_line.hpp>

#include <optional>

#include <ondrel/core/debug.hpp>
#include <ondrel/layout/config.hpp>
#include <ondrel/regions/bezier_intersector.hpp>
#include <ondrel/regions/chord_passages.hpp>
#include <ondrel/raster/raster_target.hpp>
#include <ondrel/raster/serie_raster.hpp>
#include <ondrel/renderers/column_shades.hpp>
#include <ondrel/renderers/dashed_pen.hpp>
#include <ondrel/renderers/path_pens.hpp>
#include <ondrel/renderers/polyline.hpp>
#include <ondrel/renderers/value_points.hpp>
#include <ondrel/style/rgba.hpp>

namespace Ondrel {

namespace {

// Values a dense stretch is taken by: 64 KB of them.
constexpr std::size_t kChordChunk = 4096;

// A gap ends the run: a passage still open there must not be extended by the next run.
void end_passage_at_gap(Intersections& intersections) {
  if (intersections.has_an_opened_intersection()) intersections.close(*intersections.last_end_x(), NAN);
}

}  // namespace

Glib::RefPtr<SmoothLine> SmoothLine::create(const Glib::RefPtr<Values>& values) {
  g_return_val_if_fail(values, Glib::RefPtr<SmoothLine>());
  return Glib::RefPtr<SmoothLine>(new SmoothLine(values));
}

SmoothLine::SmoothLine(const Glib::RefPtr<Values>& values)
    : Glib::ObjectBase("OndrelSmoothLine"), SerieRenderer(values), region_(*this, "region") {}

SmoothLine::~SmoothLine() = default;

void SmoothLine::set_region(const std::shared_ptr<Region>& region) {
  if (region_.get_value() != region) region_.set_value(region);
}

template <typename MakePen>
void SmoothLine::build_curve(const Points& points, const Cairo::RefPtr<Cairo::Context>& ctx,
                             const std::shared_ptr<Config>& config, MakePen make_pen) {
  intersections = Intersections::create();
  update_bounding_box(points);
  debug(ctx);
  detail::ListedPoints listed(points);
  // A list hands out its points one by one: no chords are taken.
  follow_curve(listed, ctx, config, make_pen, [](std::size_t, std::size_t) {});
}

template <typename Source, typename MakePen, typename FollowChords>
void SmoothLine::follow_curve(Source& points, const Cairo::RefPtr<Cairo::Context>& ctx,
                              const std::shared_ptr<Config>& config, MakePen make_pen, FollowChords follow_chords) {
  const std::size_t n = points.size();
  std::size_t pos = 0;
  Point current = points.next();
  while (is_gap(current) && ++pos < n) current = points.next();
  configure_line(ctx);
  auto pen = make_pen();  // after the style, which tells how far the stroke reaches
  if (pos < n) pen.move_to(current.x, current.y);

  // One intersector follows every segment: it keeps nothing from one to the next.
  std::optional<BezierIntersector> intersector;
  const std::shared_ptr<Region> region = get_region();
  if (region) intersector.emplace(region, config);
  bool in_run = true;
  for (; pos < n; ++pos) {
    // Each point is taken once: `current` becomes the one after `previous`, if any.
    const Point previous = current;
    const bool has_next = pos + 1 < n;
    if (has_next) current = points.next();
    if (is_gap(previous)) {
      if (in_run) end_passage_at_gap(*intersections.operator->());
      in_run = false;
      continue;
    }
    // Each run's subpath starts at its oldest point, where `Area` closes the fill under it.
    if (!in_run) pen.move_to(previous.x, previous.y);
    in_run = true;
    // The pen waits on the run's oldest point while points lie out of area: a scrolled-out
    // history costs no Cairo call per point.
    if (is_out_of_area(previous)) continue;
    const Point& target = has_next && !is_gap(current) ? current : previous;
    const BezierCurve curve = build_bezier_curve_from_points(previous, target);
    pen.curve_to(curve.c1.x, curve.c1.y, curve.c2.x, curve.c2.y, curve.c3.x, curve.c3.y);
    // A segment with neither end in the band records nothing: no call for most of a noisy line.
    if (intersector && region->has_at_least_one_point_within(previous, target)) {
      intersector->intersect(intersections, previous, target, curve);
    }
    if (&target != &current) continue;
    // Where the points lie closer than the pen's dense width, the curve differs from its
    // chords by less: a pen that takes the values themselves draws those at once, a chunk
    // at a time, followed through the band while its values are in cache.
    Point before_last;
    for (std::size_t taken = 1; taken > 0;) {
      taken = points.take_segments(pen, before_last, current, kChordChunk);
      if (region && taken > 0) follow_chords(pos + 1, pos + 1 + taken);
      pos += taken;
    }
  }
  pen.finish();
}

void SmoothLine::draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) {
  g_return_if_fail(ctx);
  g_return_if_fail(config);
  if (!get_visible() || values_->empty()) return;
  const std::optional<detail::RasterTarget> target = styled_mask_target(ctx);
  const bool recolour = static_cast<bool>(get_region());
  detail::Premultiplied line;
  if (target && recolour && shades_at_once(ctx, line)) {
    ctx->save();
    trace_curve(ctx, config, *target, false);
    const detail::Premultiplied inside = detail::atop(line, premultiplied_color(get_region()->get_line_color()));
    shade_passages(*target, config).paint_stroke(ctx->cobj(), raster(), line, inside);
    ctx->restore();
    return;
  }
  if (recolour) ctx->push_group();
  if (target) {
    trace_curve(ctx, config, *target, false);
    raster().paint_stroke(ctx->cobj());
  } else {
    build_stroked_curve(*project_in_view(ctx, config).operator->(), ctx, config);
    ctx->stroke();
  }
  if (!recolour) return;
  // ATOP keeps the stroke's shape and coverage and only changes its colour.
  ctx->set_operator(Cairo::OPERATOR_ATOP);
  draw_regions_on_line(ctx, config);
  ctx->fill();
  ctx->pop_group_to_source();
  ctx->paint();
}

bool SmoothLine::shades_at_once(const Cairo::RefPtr<Cairo::Context>& ctx, detail::Premultiplied& line) const {
  // The debug outline is stroked into the group, where the passages recolour it too.
  if (get_region() && detail::debug_outlines_enabled()) return false;
  ctx->save();
  configure_line(ctx);
  const bool solid = detail::solid_source(ctx->cobj(), line);
  ctx->restore();
  return solid;
}

detail::ColumnShades& SmoothLine::shade_passages(const detail::RasterTarget& target,
                                                 const std::shared_ptr<Config>& config) {
  if (!shades_) shades_ = std::make_unique<detail::ColumnShades>();
  const Boundaries boundaries = config->boundaries();
  // The rectangles' rows, as `draw_regions_on_line` gives them to Cairo.
  const double top = boundaries.y.min;
  shades_->reset(target, top, top + boundaries.height);
  foreach_passage([this](double x, double width, const Region&) { shades_->cover(x, x + width); });
  return *shades_;
}

void SmoothLine::flatten_for_stroke(const Cairo::RefPtr<Cairo::Context>& ctx) {
  cairo_t* cr = ctx->cobj();
  if (!detail::is_raster_surface(cairo_get_target(cr))) return;
  cairo_path_t* flat = cairo_copy_path_flat(cr);
  cairo_new_path(cr);
  cairo_append_path(cr, flat);
  cairo_path_destroy(flat);
}

detail::Premultiplied SmoothLine::premultiplied_color(const Gdk::RGBA& color) {
  return detail::premultiplied(color.get_red(), color.get_green(), color.get_blue(), color.get_alpha());
}

std::unique_ptr<Cairo::Path> SmoothLine::draw_smooth_line(const Glib::RefPtr<Points>& points,
                                                          const Cairo::RefPtr<Cairo::Context>& ctx,
                                                          const std::shared_ptr<Config>& config) {
  g_return_val_if_fail(points && !points->empty(), std::unique_ptr<Cairo::Path>());
  g_return_val_if_fail(ctx, std::unique_ptr<Cairo::Path>());
  g_return_val_if_fail(config, std::unique_ptr<Cairo::Path>());
  build_curve(*points.operator->(), ctx, config, [&] { return detail::ExactPen(ctx->cobj()); });
  return std::unique_ptr<Cairo::Path>(ctx->copy_path());
}

void SmoothLine::build_visible_curve(const Points& points, const Cairo::RefPtr<Cairo::Context>& ctx,
                                     const std::shared_ptr<Config>& config) {
  build_curve(points, ctx, config, [&] { return detail::VisiblePen(ctx->cobj()); });
}

void SmoothLine::build_stroked_curve(const Points& points, const Cairo::RefPtr<Cairo::Context>& ctx,
                                     const std::shared_ptr<Config>& config) {
  configure_line(ctx);  // the dash is the line's own
  if (cairo_get_dash_count(ctx->cobj()) == 0) {
    build_visible_curve(points, ctx, config);
  } else {
    build_curve(points, ctx, config, [&] { return detail::DashedPen(ctx->cobj()); });
  }
  flatten_for_stroke(ctx);
}

void SmoothLine::restart_intersections() {
  if (intersections && G_OBJECT(intersections->gobj())->ref_count == 1) {
    intersections->clear();
  } else {
    intersections = Intersections::create();
  }
}

void SmoothLine::trace_curve(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config,
                             const detail::RasterTarget& target, bool with_fill) {
  restart_intersections();
  const Values& values = *values_.operator->();
  const detail::ValueProjection projection(values, *config);
  // The line style tells how far left the stroke can be seen; the debug outline, drawn
  // once the box is known, takes the context's own style.
  ctx->save();
  configure_line(ctx);
  detail::ValuePoints points(values, projection, detail::hidden_left_of(ctx->cobj()));
  const std::shared_ptr<Region> region = get_region();
  const std::size_t skipped = values.size() - points.size();  // the buffer's index of the first point
  const auto follow_chords = [&](std::size_t from, std::size_t last) {
    const detail::ValueSpan& taken = points.last_taken();
    detail::ChordPassages(*region, intersections, values, projection)
        .follow(skipped + from, skipped + last, taken.lowest, taken.highest);
  };
  follow_curve(points, ctx, config,
               [&] { return raster().start_line(ctx->cobj(), target, projection.time_scale(), with_fill); },
               follow_chords);
  ctx->restore();
  bounding_box = points.box();
  debug(ctx);
  configure_line(ctx);
}

void SmoothLine::update_bounding_box(const Points& points) { bounding_box = detail::points_box(points); }

void SmoothLine::draw_regions_on_line(const Cairo::RefPtr<Cairo::Context>& ctx,
                                      const std::shared_ptr<Config>& config) {
  g_return_if_fail(ctx);
  g_return_if_fail(config);
  const Boundaries boundaries = config->boundaries();
  foreach_passage([&](double x, double width, const Region& region) {
    ctx->rectangle(x, boundaries.y.min, width, boundaries.height);
    set_source(ctx, region.get_line_color());
  });
}

}  // namespace Ondrel
