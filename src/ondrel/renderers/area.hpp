#pragma once

#include <cairomm/context.h>
#include <gdkmm/rgba.h>
#include <glibmm/object.h>
#include <glibmm/property.h>

#include <memory>

#include <ondrel/core/drawable.hpp>
#include <ondrel/projection/point_list.hpp>

namespace Ondrel {

/// Closes the path of an already built line to the value 0 (`Config::baseline_y`) and sets the fill colour; the caller fills. Lives for one draw.
///
/// Gap points (`is_gap`) split the line into runs, each closed on its own, so a gap
/// leaves an unfilled break rather than a fill across it. The newest run continues the
/// current path; every older run gets an outline of its own, from its newest point down,
/// along the value 0 and back to its oldest point. That outline cancels the closing
/// chord of the run's own subpath, so the line's builder must start each run's subpath
/// at the run's oldest point, as `build_polyline` does and a curve whose pen waits on the
/// oldest point does.
class Area : public Glib::Object, public Drawable {
public:
  /// Fills in the red, green and blue of `color` at opacity `alpha`. Null `points` is refused.
  static Glib::RefPtr<Area> create(const Glib::RefPtr<PointList>& points, const Gdk::RGBA& color, double alpha);

  /// Appends the closing outline and sets the source colour (a NaN `alpha` counts as 0);
  /// neither fills nor strokes, and ignores `visible`. Nothing without points.
  void draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) override;
  BoundingBox get_bounding_box() const override { return {}; }
  bool get_visible() const override { return visible_.get_value(); }
  void set_visible(bool visible) override;

  /// The property "visible", to read, set or watch.
  Glib::PropertyProxy<bool> property_visible() { return visible_.get_proxy(); }

  /// Sets the source `draw` fills in: the red, green and blue of `color` at opacity
  /// `alpha` (a NaN `alpha` counts as 0).
  static void set_fill_source(const Cairo::RefPtr<Cairo::Context>& ctx, const Gdk::RGBA& color, double alpha);

protected:
  /// Use `create`.
  Area(const Glib::RefPtr<PointList>& points, const Gdk::RGBA& color, double alpha);

private:
  Glib::RefPtr<PointList> points_;
  Gdk::RGBA color_;
  double alpha_ = 0.3;
  Glib::Property<bool> visible_;
};

}  // namespace Ondrel
