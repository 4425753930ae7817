#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <ondrel/geometry/bezier_curve.hpp>
#include "layouts.hpp"
#include "log_capture.hpp"
#include "random_values.hpp"
#include <ondrel/regions/bezier_intersector.hpp>
#include <ondrel/regions/intersections.hpp>
#include <ondrel/regions/region.hpp>

using namespace Ondrel;
using namespace Ondrel::Testing;

namespace {

constexpr double kRatio = 2;

// A point of `value` at `x` as the projection places it on fixed_layout(kRatio).
Point value_at(double x, double value) {
  const double height = value * kRatio;
  return {x, std::isfinite(height) ? 280 - height : NAN, height, {0, value}};
}

// Random curves for one band: mostly values around and exactly at its limits, with NaN,
// infinities and extreme magnitudes mixed in.
class Curves {
public:
  explicit Curves(uint32_t seed) : engine_(seed), awkward_(seed) {}

  // A band: usually ordered, sometimes swapped, empty, a single value or unbounded.
  std::pair<double, double> band() {
    const double a = std::uniform_real_distribution<double>(-50, 150)(engine_);
    const double b = a + std::uniform_real_distribution<double>(0.01, 100)(engine_);
    switch (engine_() % 8) {
      case 0: return {b, a};
      case 1: return {a, a};
      case 2: return {-INFINITY, b};
      case 3: return {a, INFINITY};
      case 4: return {awkward_.next_double(), awkward_.next_double()};
      default: return {a, b};
    }
  }

  double value(double floor, double ceil) {
    switch (engine_() % 10) {
      case 0: return floor;
      case 1: return ceil;
      case 2: return awkward_.next_double();
      default: {
        const double low = std::isfinite(floor) ? floor : -100;
        const double high = std::isfinite(ceil) ? ceil : 200;
        const double spread = std::fabs(high - low) + 1;
        return std::uniform_real_distribution<double>(std::min(low, high) - spread, std::max(low, high) + spread)(engine_);
      }
    }
  }

  // x of the next point in drawing order: a step to the right, rarely a non-finite one.
  double next_x(double x) {
    switch (engine_() % 50) {
      case 0: return NAN;
      case 1: return INFINITY;
      default: return x + std::uniform_real_distribution<double>(0, 30)(engine_);
    }
  }

  std::mt19937& engine() { return engine_; }

private:
  std::mt19937 engine_;
  RandomFloats awkward_;
};

// The invariants of a passage list, whatever curve made it.
void expect_sound_passages(const Glib::RefPtr<Intersections>& list, const std::shared_ptr<Region>& region,
                           double floor, double ceil) {
  const auto is_limit = [&](const std::optional<double>& at) { return !at || *at == floor || *at == ceil; };
  for (std::size_t i = 0; i < list->size(); ++i) {
    SCOPED_TRACE("passage " + std::to_string(i) + " of " + std::to_string(list->size()));
    const Glib::RefPtr<Intersection> passage = list->get(i);
    ASSERT_TRUE(passage);
    EXPECT_TRUE(std::isfinite(passage->get_start_x()));
    EXPECT_TRUE(std::isfinite(passage->get_end_x()));
    EXPECT_TRUE(is_limit(passage->entered_at));
    EXPECT_TRUE(is_limit(passage->exited_at));
    EXPECT_EQ(passage->get_region(), region);
    if (i + 1 < list->size()) {
      EXPECT_TRUE(passage->is_closed()) << "only the last passage may be open";
    }
  }
}

}  // namespace

TEST(RandomRegions, SmoothedCurvesThroughRandomBandsLeaveSoundPassages) {
  const std::shared_ptr<Config> config = fixed_layout(kRatio);
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Curves curves(seed);
    const auto [floor, ceil] = curves.band();
    auto region = Region::create(floor, ceil);
    auto list = Intersections::create();
    std::vector<Point> points;
    double x = 0;
    for (int i = 0; i < 200; ++i) {
      points.push_back(value_at(x, curves.value(floor, ceil)));
      x = curves.next_x(std::isfinite(x) ? x : 0);
    }
    // As a smoothed line draws: each point with the next, the last one with itself.
    for (std::size_t i = 0; i < points.size(); ++i) {
      const Point& previous = points[i];
      const Point& current = points[std::min(i + 1, points.size() - 1)];
      BezierIntersector(region, config).intersect(list, previous, current,
                                                  build_bezier_curve_from_points(previous, current));
    }
    expect_sound_passages(list, region, floor, ceil);
    if (HasFailure()) return;
  }
}

TEST(RandomRegions, PassagesOfAnIncreasingCurveRunLeftToRightInsideIt) {
  // A band and finite positions: each passage lies within the curve's extent, starts no
  // later than it ends and no earlier than the previous one ended.
  const std::shared_ptr<Config> config = fixed_layout(kRatio);
  std::mt19937 engine(99);
  std::uniform_real_distribution<double> value(-20, 140);
  std::uniform_real_distribution<double> step(0, 30);
  for (int curve = 0; curve < 400; ++curve) {
    SCOPED_TRACE("curve " + std::to_string(curve));
    auto region = Region::create(value(engine), value(engine) + 60);
    auto list = Intersections::create();
    std::vector<Point> points;
    double x = 20;
    for (int i = 0; i < 100; ++i, x += step(engine)) points.push_back(value_at(x, value(engine)));
    for (std::size_t i = 0; i < points.size(); ++i) {
      const Point& previous = points[i];
      const Point& current = points[std::min(i + 1, points.size() - 1)];
      BezierIntersector(region, config).intersect(list, previous, current,
                                                  build_bezier_curve_from_points(previous, current));
    }
    const double tolerance = 1e-9;
    double previous_end = points.front().x;
    for (const Glib::RefPtr<Intersection>& passage : *list.operator->()) {
      EXPECT_GE(passage->get_start_x(), previous_end - tolerance);
      EXPECT_LE(passage->get_start_x(), passage->get_end_x() + tolerance);
      EXPECT_LE(passage->get_end_x(), points.back().x + tolerance);
      previous_end = passage->get_end_x();
    }
    if (HasFailure()) return;
  }
}

TEST(RandomRegions, CrossingsThatAreMissingOrAbsurdNeverReachThePassages) {
  // A GetIntersection that finds nothing, a NaN, an infinity or a random point: the list
  // stays sound, and nothing is logged.
  LogCapture log;
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Curves curves(seed);
    RandomFloats awkward(seed);
    const auto [floor, ceil] = curves.band();
    auto region = Region::create(floor, ceil);
    auto list = Intersections::create();
    const auto crossing = [&](double) -> std::optional<Coord> {
      switch (curves.engine()() % 4) {
        case 0: return std::nullopt;
        case 1: return Coord{NAN, NAN};
        case 2: return Coord{-INFINITY, 0};
        default: return Coord{awkward.next_double(), awkward.next_double()};
      }
    };
    double x = 0;
    Point previous = value_at(x, curves.value(floor, ceil));
    for (int i = 0; i < 200; ++i) {
      x = curves.next_x(std::isfinite(x) ? x : 0);
      const Point current = value_at(x, curves.value(floor, ceil));
      region->handle(list, previous, current, crossing);
      previous = current;
    }
    expect_sound_passages(list, region, floor, ceil);
    if (HasFailure()) return;
  }
  EXPECT_TRUE(log.records.empty());
}
