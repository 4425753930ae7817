/*
 * Fills charts with repeatable synthetic data, renders them off screen and measures how far the
 * fast drawing path strays from exact Cairo paths. Scene fills its buffers once and draws the same
 * paused view on each call, while LiveScene appends values and moves the view before each frame.
 * Both take their layout from fixed_layout and place the view with show, once the newest stamp is
 * known. All samples are computed in the constructors, so generating sines and noise costs a frame
 * nothing.
 */
#include "scene.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace Bench {

namespace {

// The stamps are fixed moments, one millisecond apart, and the view is paused on them.
constexpr double kEpoch = 1.7e12;
constexpr double kStep = 1;

const Gdk::RGBA& serie_color(int index) {
  static const Gdk::RGBA colors[] = {Ondrel::rgba(0.12, 0.47, 0.71, 1), Ondrel::rgba(1.00, 0.50, 0.05, 1),
                                     Ondrel::rgba(0.17, 0.63, 0.17, 1), Ondrel::rgba(0.84, 0.15, 0.16, 1)};
  return colors[index % 4];
}

// A fixed padding, so that the drawing area stays the same without the grid and legend.
std::shared_ptr<Ondrel::Config> fixed_layout(Workload workload) {
  auto config = Ondrel::Config::create();
  config->set_width(Scene::kWidth);
  config->set_height(Scene::kHeight);
  config->padding.smart = Ondrel::AutoPadding::NONE;
  config->padding.top = 20;
  config->padding.right = 20;
  config->padding.bottom = 60;
  config->padding.left = 60;
  if (workload == Workload::NOISY) {
    // Values are stored as y + 1: the peers' shown range of -1 .. 1.
    config->y_axis->fixed_max = 2.0;
    config->y_axis->set_tick_interval(0.5f);
    // Taken last, so that get_ticks runs with the new maximum and interval already in place.
    config->y_axis->ticks = config->y_axis->get_ticks();
  }
  return config;
}

Glib::RefPtr<Ondrel::SerieRenderer> make_renderer(Kind kind, const Glib::RefPtr<Ondrel::Values>& values) {
  switch (kind) {
    case Kind::LINE:
      return Ondrel::Line::create(values);
    case Kind::LINE_AREA:
      return Ondrel::LineArea::create(values);
    case Kind::SMOOTH_LINE:
      return Ondrel::SmoothLine::create(values);
    case Kind::SMOOTH_LINE_AREA:
      return Ondrel::SmoothLineArea::create(values);
    case Kind::BAR:
      return Ondrel::Bar::create(values);
  }
  return {};
}

// The band of a serie's smoothed line: the upper part of its wave, which the curve enters
// and leaves six times across the drawing area.
std::shared_ptr<Ondrel::Region> make_band(Workload workload, int serie) {
  // The bounds follow the sample formulas: noisy values peak near 1 + 0.6 + 0.05 = 1.65, and the
  // slow wave of smooth serie 0 tops out at 20 + 12 = 32.
  const std::shared_ptr<Ondrel::Region> band = workload == Workload::NOISY
                                                   ? Ondrel::Region::between(1.4, 1.65)
                                                   : Ondrel::Region::between(24 + 15 * serie, 32 + 15 * serie);
  return band->with_line_color(Ondrel::rgba(1, 0.2, 0.2, 1))->with_area_color(Ondrel::rgba(1, 0.2, 0.2, 0.3));
}

// Three periods across the visible values, each serie in its own band of the value range.
// Noise as dense as the points would mostly measure the rasteriser on overlapping edges:
// that is the noisy workload's part.
std::vector<double> smooth_samples(int serie, std::size_t count, std::size_t visible) {
  std::vector<double> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    // The phase counts from the oldest value, not from the left edge: 100,000 values with 10,000
    // visible make 30 periods, of which the last three are in view.
    const double phase = 6 * M_PI * static_cast<double>(i) / static_cast<double>(visible);
    samples[i] = 20 + 15 * serie + 12 * std::sin(phase + serie) + 3 * std::sin(7.3 * phase);
  }
  return samples;
}

uint64_t splitmix64(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// 0.6 sin(2π·3x + s·π/2) plus uniform noise of 0.1 peak to peak, x from 0 to 1 across
// the visible values, plus 1: the same numbers as the peers' programs draw.
std::vector<double> noisy_samples(int serie, std::size_t count, std::size_t visible) {
  std::vector<double> samples(count);
  uint64_t state = 12345 + static_cast<uint64_t>(serie);
  // Needs 2 <= visible <= count: a larger visible would wrap this unsigned subtraction, and a
  // visible of 1 would make the divisor below zero.
  const std::size_t older = count - visible;
  for (std::size_t i = 0; i < count; ++i) {
    // Both operands become double before the subtraction, because older values need a negative x.
    // With 100,000 values and 10,000 visible, index 90,000 gives 0, index 99,999 gives 1 and index
    // 0 about -9.
    const double x = (static_cast<double>(i) - static_cast<double>(older)) / static_cast<double>(visible - 1);
    // The shift keeps 53 bits, as many as a double holds exactly, and the factor is 2^-53, so u
    // lies in [0, 1) and the noise in [-0.05, 0.05).
    const double u = static_cast<double>(splitmix64(state) >> 11) * (1.0 / 9007199254740992.0);
    samples[i] = 1 + 0.6 * std::sin(2 * M_PI * 3 * x + serie * M_PI / 2) + 0.1 * (u - 0.5);
  }
  return samples;
}

std::vector<double> samples_of(Workload workload, int serie, std::size_t count, std::size_t visible) {
  return workload == Workload::NOISY ? noisy_samples(serie, count, visible) : smooth_samples(serie, count, visible);
}

// Shows `visible` values up to `newest`, the oldest and newest half a pixel inside the edges.
void show(Ondrel::Chart& chart, const Ondrel::Config& config, double newest, std::size_t visible) {
  const double width = config.boundaries().width;
  // The values cover width - 1 pixels, which leaves half a pixel free at either side. With a width
  // of 720 and 1,000 visible values the span is 999 * 720 / 719, about 1000.39 ms; a pixel is
  // about 1.39 ms, so the view ends about 0.69 ms after the newest stamp. The span length is
  // passed in seconds, the end in milliseconds.
  const double span = static_cast<double>(visible - 1) * kStep * width / (width - 1);
  chart.set_span_length(span / 1000);
  chart.set_span_end(newest + span / width / 2);
}

Fidelity compare(const Cairo::RefPtr<Cairo::ImageSurface>& fast, const Cairo::RefPtr<Cairo::ImageSurface>& exact) {
  // Cairo may hold back drawing, so both surfaces are flushed before their bytes are read. They
  // must have equal sizes, since the loops take their bounds from the first alone.
  fast->flush();
  exact->flush();
  double inked = 0, over_64 = 0, over_128 = 0, fast_ink = 0, exact_ink = 0;
  for (int y = 0; y < fast->get_height(); ++y) {
    const unsigned char* a = fast->get_data() + y * fast->get_stride();
    const unsigned char* b = exact->get_data() + y * exact->get_stride();
    for (int x = 0; x < fast->get_width(); ++x) {
      const unsigned char* p = a + 4 * x;
      const unsigned char* q = b + 4 * x;
      const int alpha_a = p[3];  // ARGB32 in native order: alpha is the last byte here
      const int alpha_b = q[3];
      if (alpha_a == 0 && alpha_b == 0) continue;
      int largest = 0;
      // The worst channel decides, alpha included: a largest difference of 70 counts towards
      // over_64 but not over_128.
      for (int c = 0; c < 4; ++c) largest = std::max(largest, std::abs(p[c] - q[c]));
      inked += 1;
      over_64 += largest > 64;
      over_128 += largest > 128;
      fast_ink += alpha_a;
      exact_ink += alpha_b;
    }
  }
  Fidelity fidelity;
  if (inked == 0 || exact_ink == 0) return fidelity;
  fidelity.over_64 = 100 * over_64 / inked;
  fidelity.over_128 = 100 * over_128 / inked;
  // Signed: a fast coverage of 1,050 against an exact 1,000 gives 5, and less coverage gives a
  // negative figure.
  fidelity.ink = 100 * (fast_ink - exact_ink) / exact_ink;
  return fidelity;
}

}  // namespace

std::string kind_name(Kind kind) {
  switch (kind) {
    case Kind::LINE:
      return "Line";
    case Kind::LINE_AREA:
      return "LineArea";
    case Kind::SMOOTH_LINE:
      return "SmoothLine";
    case Kind::SMOOTH_LINE_AREA:
      return "SmoothLineArea";
    case Kind::BAR:
      return "Bar";
  }
  return "?";
}

std::string workload_name(Workload workload) { return workload == Workload::NOISY ? "Noisy" : "Smooth"; }

Scene::Scene(Kind kind, Workload workload, std::size_t values_per_serie, double visible_share)
    : kind_(kind), size_(values_per_serie), config_(fixed_layout(workload)) {
  chart_ = std::make_unique<Ondrel::Chart>(config_);
  surface_ = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kWidth, kHeight);
  ctx_ = Cairo::Context::create(surface_);
  // At least two values, since the sample and span formulas divide by or multiply with visible -
  // 1.
  const std::size_t visible = std::max<std::size_t>(2, static_cast<std::size_t>(std::lround(size_ * visible_share)));
  for (int s = 0; s < kSeries; ++s) {
    const Glib::RefPtr<Ondrel::Values> values = Ondrel::Values::create(static_cast<int>(size_));
    const std::vector<double> samples = samples_of(workload, s, size_, visible);
    for (std::size_t i = 0; i < size_; ++i) values->add({kEpoch + static_cast<double>(i) * kStep, samples[i]});
    const Glib::RefPtr<Ondrel::Serie> serie = Ondrel::Serie::create("serie " + std::to_string(s), make_renderer(kind, values));
    serie->set_main_color(serie_color(s));
    // The cast yields an empty pointer for a renderer that is not a SmoothLine, which then gets no
    // band.
    if (const auto smooth = Glib::RefPtr<Ondrel::SmoothLine>::cast_dynamic(serie->get_renderer())) {
      smooth->set_region(make_band(workload, s));
    }
    chart_->add_serie(serie);
  }
  show(*chart_, *config_, kEpoch + static_cast<double>(size_ - 1) * kStep, visible);
}

void Scene::render(bool exact_paths) {
  // Set on every call, because fidelity and earlier frames leave the chart in whichever mode they
  // used last.
  chart_->set_exact_paths(exact_paths);
  chart_->render(ctx_);
}

double Scene::seconds_per_frame(bool exact_paths) {
  // Draws a new frame to time it, so a call costs as much as the frame itself.
  const auto start = std::chrono::steady_clock::now();
  render(exact_paths);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Fidelity Scene::fidelity() {
  const Glib::RefPtr<Ondrel::Grid> grid = chart_->get_grid();
  const Glib::RefPtr<Ondrel::Legend> legend = chart_->get_legend();
  const Glib::RefPtr<Ondrel::Background> background = chart_->get_background();
  // Without these three, pixels no serie touches stay fully transparent and compare skips them.
  // The pointers held above keep the objects alive until they are put back.
  chart_->set_grid({});
  chart_->set_legend({});
  chart_->set_background({});
  auto picture = [&](bool exact_paths) {
    const auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kWidth, kHeight);
    chart_->set_exact_paths(exact_paths);
    chart_->render(Cairo::Context::create(surface));
    return surface;
  };
  // C++ leaves the order of these two calls open, so each sets its own mode and draws on its own
  // surface.
  const Fidelity fidelity = compare(picture(false), picture(true));
  chart_->set_grid(grid);
  chart_->set_legend(legend);
  chart_->set_background(background);
  return fidelity;
}

// Counts all stored values, including those left of the view: 400,000 for 100,000 per serie,
// whatever the visible share.
std::size_t Scene::drawn_points() const { return kSeries * size_; }

LiveScene::LiveScene() : config_(fixed_layout(Workload::NOISY)) {
  chart_ = std::make_unique<Ondrel::Chart>(config_);
  surface_ = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, Scene::kWidth, Scene::kHeight);
  ctx_ = Cairo::Context::create(surface_);
  for (int s = 0; s < Scene::kSeries; ++s) {
    values_.push_back(Ondrel::Values::create(static_cast<int>(kWindow)));
    samples_.push_back(noisy_samples(s, kWindow, kWindow));  // cycled: three periods per window
    const Glib::RefPtr<Ondrel::Serie> serie = Ondrel::Serie::create("serie " + std::to_string(s), Ondrel::Line::create(values_.back()));
    serie->set_main_color(serie_color(s));
    chart_->add_serie(serie);
  }
  // Fills the buffers, so that the first frame already shows a whole window.
  add(kWindow);
}

void LiveScene::add(std::size_t count) {
  for (std::size_t k = 0; k < count; ++k, ++next_) {
    for (std::size_t s = 0; s < values_.size(); ++s) {
      // The stamp keeps growing while the sample index wraps: the first frame adds stamps 10,000
      // to 10,099 with samples 0 to 99. The wave ends a window at the phase it began with, so the
      // wrap makes no jump in it.
      values_[s]->add({kEpoch + static_cast<double>(next_) * kStep, samples_[s][next_ % kWindow]});
    }
  }
  show(*chart_, *config_, kEpoch + static_cast<double>(next_ - 1) * kStep, kWindow);
}

void LiveScene::frame(bool exact_paths) {
  add(kPerFrame);
  chart_->set_exact_paths(exact_paths);
  chart_->render(ctx_);
}

}  // namespace Bench
