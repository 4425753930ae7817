#pragma once

#include <ondrel/static/static_points.hpp>
#include <ondrel/static/static_serie_renderer.hpp>

namespace Ondrel::Static {

/// Draws a category serie as straight segments joining its values in list order.
///
/// The path is the one the real-time line builds for the same points (gaps at NaN or
/// infinite values included); the line style is applied once, and each point logs a
/// debug line.
class StaticLine : public StaticSerieRenderer {
public:
  /// Null `values` is refused.
  static Glib::RefPtr<StaticLine> create(const Glib::RefPtr<StaticValues>& values);

  void draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) override;

  /// Applies the line style, updates the bounding box, draws the debug outline and builds
  /// the path of the line for `points` (at least one) without stroking it.
  void draw_line(const Glib::RefPtr<StaticPoints>& points, const Cairo::RefPtr<Cairo::Context>& ctx,
                 const std::shared_ptr<Config>& config);

protected:
  /// Use `create`.
  explicit StaticLine(const Glib::RefPtr<StaticValues>& values);

private:
  void update_bounding_box(const StaticPoints& points);
};

}  // namespace Ondrel::Static
