#pragma once

// A chart of 800x600 pixels with four series of one renderer kind and one workload, drawn
// through the fast path or through exact Cairo paths, and how far the two pictures differ.

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <ondrel.hpp>

namespace Bench {

enum class Kind { LINE, LINE_AREA, SMOOTH_LINE, SMOOTH_LINE_AREA, BAR };

/// What the values look like.
enum class Workload {
  /// A slow wave with a faster ripple, each serie in its own band of the value range.
  SMOOTH,
  /// The peers' workload: a wave with uniform noise of about 30 pixels peak to peak, whose
  /// lines zig-zag and merge into bands at high counts.
  NOISY,
};

/// The names kinds and workloads carry in the benchmark names ("Line", "Noisy", ...).
std::string kind_name(Kind kind);
std::string workload_name(Workload workload);

/// How the fast picture of a frame differs from the exact one, over the pixels that
/// either of them inks (the series alone, on a transparent surface).
struct Fidelity {
  double over_64 = 0;   ///< percent of those pixels that differ by more than 64 levels in a channel
  double over_128 = 0;  ///< the same beyond 128 levels
  double ink = 0;       ///< the fast picture's total coverage less the exact one's, in percent of it
};

class Scene {
public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;
  static constexpr int kSeries = 4;

  /// Four series of `values_per_serie` values each; the newest `visible_share` of them span
  /// the drawing area, every older one lies further left. The view is paused, so that
  /// every frame shows the same picture.
  Scene(Kind kind, Workload workload, std::size_t values_per_serie, double visible_share = 1.0);

  /// One whole frame, as the widget's draw handler paints it, through exact Cairo paths or not.
  void render(bool exact_paths);
  /// Renders the series alone both ways and compares the pictures.
  Fidelity fidelity();
  /// Seconds the last frame took, for the cases that are too slow to be measured.
  double seconds_per_frame(bool exact_paths);

  std::size_t drawn_points() const;

private:
  Kind kind_;
  std::size_t size_;
  std::shared_ptr<Ondrel::Config> config_;
  std::unique_ptr<Ondrel::Chart> chart_;
  Cairo::RefPtr<Cairo::ImageSurface> surface_;
  Cairo::RefPtr<Cairo::Context> ctx_;
};

/// A live chart: four lines whose buffers keep the last 10,000 values; every frame, 100
/// values arrive per serie and the view moves on to the newest.
class LiveScene {
public:
  static constexpr std::size_t kWindow = 10'000;
  static constexpr std::size_t kPerFrame = 100;

  LiveScene();
  /// Adds the frame's values, then renders it.
  void frame(bool exact_paths);

private:
  void add(std::size_t count);

  std::shared_ptr<Ondrel::Config> config_;
  std::unique_ptr<Ondrel::Chart> chart_;
  std::vector<Glib::RefPtr<Ondrel::Values>> values_;
  std::vector<std::vector<double>> samples_;
  std::size_t next_ = 0;
  Cairo::RefPtr<Cairo::ImageSurface> surface_;
  Cairo::RefPtr<Cairo::Context> ctx_;
};

}  // namespace Bench
