#pragma once

#include <glibmm/property.h>

#include <ondrel/renderers/smooth_line.hpp>

namespace Ondrel {

/// Draws a serie like `SmoothLine` and fills the area between the curve and the bottom
/// edge of the drawing area in the line colour at opacity `area_alpha`, over the stroked
/// curve; with a `region`, the area under the curve inside each passage through the band
/// is also filled in the region's area colour, beneath the recoloured curve and fill.
///
/// Through paths, the curve and its fill are always drawn into a Cairo group that is then
/// painted onto the chart, so the context's state is the one it had before the draw, with
/// the group as its source; through coverage masks they are painted at once in the
/// colours the group would give them, and the context's state is the one it had.
class SmoothLineArea : public SmoothLine {
public:
  /// Null `values` is refused.
  static Glib::RefPtr<SmoothLineArea> create(const Glib::RefPtr<Values>& values);

  void draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) override;

  /// Fills a full-height rectangle per recorded passage in the region's area colour,
  /// within the current clip.
  void draw_regions_on_area(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config);

  /// The opacity of the fill (0.1 by default).
  double get_area_alpha() const { return area_alpha_.get_value(); }
  /// Notifies "area-alpha" only when the value changes; no range is enforced.
  void set_area_alpha(double alpha);
  /// The property "area-alpha", to read, set or watch.
  Glib::PropertyProxy<double> property_area_alpha() { return area_alpha_.get_proxy(); }

protected:
  /// Use `create`.
  explicit SmoothLineArea(const Glib::RefPtr<Values>& values);

private:
  /// `draw` through the masks at `target`, the line's colour being `line`.
  void draw_by_masks(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config,
                     const detail::RasterTarget& target, const detail::Premultiplied& line);

  Glib::Property<double> area_alpha_;
};

}  // namespace Ondrel
