#pragma once

#include <ondrel/projection/points.hpp>
#include <ondrel/renderers/serie_renderer.hpp>

namespace Ondrel {

/// Draws a serie as vertical bars filled in the line colour, one per value, from the
/// value to the value 0 (`Config::baseline_y`), so a negative value hangs below it. Each bar ends at its own point's x
/// and covers five sixths of the distance to the previous point, leftwards; the oldest
/// point has none, nor has a point whose previous point lies left of the drawing area.
///
/// A bar needs its own point and the previous one: a gap point (`is_gap`) has no bar and
/// gives none to the point after it, whose width it would set.
class Bar : public SerieRenderer {
public:
  /// Null `values` is refused.
  static Glib::RefPtr<Bar> create(const Glib::RefPtr<Values>& values);

  /// Fills all bars of the frame at once; nothing is stroked. The box spans the points
  /// horizontally and vertically from the topmost of them and the value 0 to the lowest.
  void draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) override;

protected:
  /// Use `create`.
  explicit Bar(const Glib::RefPtr<Values>& values);

private:
  void update_bounding_box(const Points& points, double baseline);
  /// Calls `add(x, width, top)` for each bar, `width` negative (leftwards from `x`).
  template <typename AddBar>
  void foreach_bar(const Points& points, double left, AddBar add) const;
};

}  // namespace Ondrel
