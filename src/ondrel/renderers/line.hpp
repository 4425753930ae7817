#pragma once

#include <ondrel/projection/points.hpp>
#include <ondrel/renderers/serie_renderer.hpp>

namespace Ondrel {

/// Draws a serie as straight segments joining its points, oldest to newest.
///
/// A point made from a NaN or infinite value leaves a gap: the segments to and from it
/// are left out and the line resumes at the next usable point.
class Line : public SerieRenderer {
public:
  /// Null `values` is refused.
  static Glib::RefPtr<Line> create(const Glib::RefPtr<Values>& values);

  void draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) override;

  /// Applies the line style, updates the bounding box, draws the debug outline and builds
  /// the path of the line for `points` (at least one) without stroking it. Returns `points`.
  Glib::RefPtr<Points> draw_line(const Glib::RefPtr<Points>& points, const Cairo::RefPtr<Cairo::Context>& ctx,
                                 const std::shared_ptr<Config>& config);

protected:
  /// Use `create`; for the renderers that derive from `Line`.
  explicit Line(const Glib::RefPtr<Values>& values);

  /// The path of `draw_line` for a path that is stroked or filled at once, without the
  /// style, box and outline (`prepare`): the segments that cannot show are merged
  /// (`detail::VisiblePen`), which paints the same picture (antialiasing may round a few
  /// pixels a few levels apart).
  void build_visible_line(const Points& points, const Cairo::RefPtr<Cairo::Context>& ctx);
  /// The path of `draw_line` for a stroke alone: that of `build_visible_line`, or, for a
  /// dashed line, that of `detail::DashedPen`, which shortens the stretches far outside
  /// the clip and keeps the phase of the dashes that show.
  void build_stroked_line(const Points& points, const Cairo::RefPtr<Cairo::Context>& ctx);

  /// Applies the line style, updates the bounding box and draws the debug outline.
  void prepare(const Points& points, const Cairo::RefPtr<Cairo::Context>& ctx);
  /// When `ctx` is painted through coverage masks: draws the buffer's line into the
  /// raster's strips (for its fill too with `with_fill`), updates the bounding box and
  /// draws the debug outline, the line style applied; leaves the line's mask to be made
  /// or painted (`SerieRaster::stroke`, `paint_stroke`). False, with only the style
  /// applied, when the context takes paths.
  bool trace(const Cairo::RefPtr<Cairo::Context>& ctx, const Config& config, bool with_fill);

private:
  void update_bounding_box(const Points& points);
};

}  // namespace Ondrel
