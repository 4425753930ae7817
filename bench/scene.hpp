#pragma once

// A chart of 800x600 pixels with four series of one renderer kind, and the same frame's
// projected shapes drawn again with bare Cairo calls: the floor the chart is measured against.

#include <benchmark/benchmark.h>
#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <ondrel.hpp>

namespace Bench {

enum class Kind { LINE, LINE_AREA, SMOOTH_LINE, SMOOTH_LINE_AREA, BAR };

/// The name a kind carries in the benchmark names ("Line", "LineArea", ...).
std::string kind_name(Kind kind);

/// What one serie of a frame looks like once projected: its points and, for the bare
/// Cairo baseline, the shapes those points give.
struct Shape {
  std::vector<Ondrel::Point> points;
  Gdk::RGBA color;
  double line_width = 1;
  double area_alpha = 0;
  /// The x-ranges in which the smoothed curve runs inside its band, with the band's colours.
  std::vector<std::pair<double, double>> passages;
  Gdk::RGBA band_line_color;
  Gdk::RGBA band_area_color;
};

class Scene {
public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;
  static constexpr int kSeries = 4;

  /// Four series of `values_per_serie` values each; the newest `visible_share` of them span
  /// the drawing area, every older one lies further left.
  Scene(Kind kind, std::size_t values_per_serie, double visible_share = 1.0);

  /// One whole frame, as the widget's draw handler paints it.
  void render_chart();
  /// The same projected points drawn with bare Cairo calls.
  void render_baseline();
  /// Stamps the values again when the clock has moved them by more than the margin left
  /// for it, with the timer paused, so that every frame shows the same picture.
  void keep_in_place(benchmark::State& state);

  std::size_t drawn_points() const;

private:
  void stamp();
  void project();
  void draw_bare_line(cairo_t* cr, const Shape& shape) const;
  void draw_bare_area(cairo_t* cr, const Shape& shape) const;
  void draw_bare_bars(cairo_t* cr, const Shape& shape) const;
  void draw_bare_curve(cairo_t* cr, const Shape& shape) const;
  void draw_bare_banded_area(cairo_t* cr, const Shape& shape) const;
  void add_bare_passages(cairo_t* cr, const Shape& shape) const;

  Kind kind_;
  std::size_t size_;
  double visible_share_;
  std::shared_ptr<Ondrel::Config> config_;
  std::unique_ptr<Ondrel::Chart> chart_;
  std::vector<Glib::RefPtr<Ondrel::Serie>> series_;
  std::vector<std::vector<double>> samples_;
  std::vector<Shape> shapes_;
  Cairo::RefPtr<Cairo::ImageSurface> surface_;
  Cairo::RefPtr<Cairo::Context> ctx_;
  gint64 stamped_at_us_ = 0;
};

}  // namespace Bench
