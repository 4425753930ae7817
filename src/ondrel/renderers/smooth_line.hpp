#pragma once

#include <cairomm/path.h>
#include <glibmm/property.h>

#include <cmath>
#include <memory>

#include <ondrel/geometry/bezier_curve.hpp>
#include <ondrel/projection/points.hpp>
#include <ondrel/regions/intersections.hpp>
#include <ondrel/regions/region.hpp>
#include <ondrel/renderers/serie_renderer.hpp>

namespace Ondrel {

namespace detail {
class ColumnShades;
struct Premultiplied;
}  // namespace detail

/// Draws a serie as a chain of cubic Bézier segments, one between each pair of
/// consecutive points, leaving and reaching every point horizontally; with a `region`,
/// the curve is redrawn in the region's line colour wherever it runs inside its band.
///
/// A point made from a NaN or infinite value leaves a gap: no segment leads to or from
/// it, the curve resumes at the next usable point with a move, and each run between
/// gaps ends, like the whole curve, with a segment of zero length at its last point. A
/// passage through the band that a gap interrupts is closed at the end it had reached,
/// with a NaN `exited_at` (the curve left through no limit), so that the next run starts
/// passages of its own.
///
/// With a region the curve is drawn into a Cairo group that is then painted onto the
/// chart, or, through coverage masks, painted at once in the colours the group would give
/// it; either way the context's state is restored, so the line style does not stay on
/// the context as it does without a region.
///
/// Where the points lie closer than a pixel, Cairo's (1.16) pixel strokers draw this
/// curve far too thin: they offset a curve they flatten to one chord along the curve's
/// end tangents, horizontal here, so a near-vertical segment is stroked only as wide as
/// it runs. On an image or X surface the path is therefore flattened, at the context's
/// tolerance, before it is stroked; vector and recording surfaces receive the curves,
/// which their viewers stroke whole. Fills keep the curves everywhere.
class SmoothLine : public SerieRenderer {
public:
  /// Null `values` is refused.
  static Glib::RefPtr<SmoothLine> create(const Glib::RefPtr<Values>& values);

  void draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) override;

  /// Builds the curve of `points` (at least one) on `ctx`, recording its passages through
  /// the region's band in a new `intersections` list, and returns a copy of the path it
  /// built, owned by the caller; neither strokes nor fills. Null on refused arguments.
  std::unique_ptr<Cairo::Path> draw_smooth_line(const Glib::RefPtr<Points>& points,
                                                const Cairo::RefPtr<Cairo::Context>& ctx,
                                                const std::shared_ptr<Config>& config);

  /// Adds a full-height rectangle per recorded passage to the current path and sets the
  /// source to the region's line colour; neither strokes nor fills.
  void draw_regions_on_line(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config);

  /// The band the curve is followed through; null for none.
  std::shared_ptr<Region> get_region() const { return region_.get_value(); }
  /// Stores `region` (null allowed) and notifies "region", unless it is the one stored.
  void set_region(const std::shared_ptr<Region>& region);

  /// The property "region", to read, set or watch.
  ///@{
  Glib::PropertyProxy<std::shared_ptr<Region>> property_region() { return region_.get_proxy(); }
  Glib::PropertyProxy_ReadOnly<std::shared_ptr<Region>> property_region() const { return region_.get_proxy(); }
  ///@}

  /// The passages through the band recorded by the last curve drawing, in drawing order.
  Glib::RefPtr<Intersections> intersections = Intersections::create();

  ~SmoothLine() override;

protected:
  /// Use `create`; for the renderers that derive from `SmoothLine`.
  explicit SmoothLine(const Glib::RefPtr<Values>& values);

  /// `draw_smooth_line` without the copy of the path, for a path that is stroked or
  /// filled at once: the segments that cannot show are merged (`detail::VisiblePen`),
  /// which paints the same picture (antialiasing may round a few pixels a few levels
  /// apart). The passages are recorded all the same.
  void build_visible_curve(const Points& points, const Cairo::RefPtr<Cairo::Context>& ctx,
                           const std::shared_ptr<Config>& config);
  /// The path of `build_visible_curve` for a stroke alone; for a dashed line, that of
  /// `detail::DashedPen`, which shortens the stretches far outside the clip and keeps the
  /// phase of the dashes that show; flattened by `flatten_for_stroke`.
  void build_stroked_curve(const Points& points, const Cairo::RefPtr<Cairo::Context>& ctx,
                           const std::shared_ptr<Config>& config);
  /// As `build_visible_curve` for the values in view, projected one at a time, into the
  /// raster's strips at `target` instead of a path, for the fill beneath too with
  /// `with_fill`; leaves the line's mask to be made or painted (`SerieRaster::stroke`,
  /// `paint_stroke`) and the line style applied.
  void trace_curve(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config,
                   const detail::RasterTarget& target, bool with_fill);

  /// Calls `f(start_x, width, region)` for each recorded passage that has a region and a
  /// rectangle of finite coordinates.
  template <typename F>
  void foreach_passage(F&& f) const;

  /// Whether the masks can paint what the region's group paints without one: the line's
  /// source, once styled, is a solid colour (given in `line`), and no debug outline is
  /// to be recoloured with the curve. Leaves the context's state as it was.
  bool shades_at_once(const Cairo::RefPtr<Cairo::Context>& ctx, detail::Premultiplied& line) const;
  /// The columns the recorded passages' rectangles cover in the masks at `target`.
  detail::ColumnShades& shade_passages(const detail::RasterTarget& target, const std::shared_ptr<Config>& config);
  /// Replaces the path on `ctx` by its flattened copy where `ctx` paints pixels, for a
  /// stroke that reaches the curve's full width; elsewhere leaves the curves.
  static void flatten_for_stroke(const Cairo::RefPtr<Cairo::Context>& ctx);
  /// `color` as Cairo paints it, premultiplied.
  static detail::Premultiplied premultiplied_color(const Gdk::RGBA& color);

private:
  /// Builds the curve through the pen that `make_pen()` makes once the line style is applied.
  template <typename MakePen>
  void build_curve(const Points& points, const Cairo::RefPtr<Cairo::Context>& ctx,
                   const std::shared_ptr<Config>& config, MakePen make_pen);
  /// The curve through the points `points` hands out (`size`, at least one, and `next`),
  /// recorded into `intersections` as it goes. Where `points` draws a dense stretch as
  /// its chords at once (`take_segments`), `follow_chords(from, last)` records the
  /// passages of the chords from the point at position `from` to that at `last`.
  template <typename Source, typename MakePen, typename FollowChords>
  void follow_curve(Source& points, const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config,
                    MakePen make_pen, FollowChords follow_chords);
  void update_bounding_box(const Points& points);
  /// Empties the last drawing's list for the next one where nothing else holds it, so
  /// that its storage serves again (a noisy band records thousands of passages a
  /// frame); otherwise starts a new list, leaving the held one as it was.
  void restart_intersections();

  Glib::Property<std::shared_ptr<Region>> region_;
  std::unique_ptr<detail::ColumnShades> shades_;
};

template <typename F>
void SmoothLine::foreach_passage(F&& f) const {
  intersections->foreach_extent([&f](const Region* region, double start_x, double end_x) {
    const double width = end_x - start_x;
    if (region && std::isfinite(start_x) && std::isfinite(width)) f(start_x, width, *region);
  });
}

}  // namespace Ondrel
