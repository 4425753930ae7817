/*
 * Holds drawing straight from stored values against slower or simpler ways to the same picture.
 * First the path operations and boxes are compared with those of projected points, then the strip
 * pen's intake of dense stretches is counted, and finally rendered masks are compared: values
 * against points, and one thread against a worker pool. The layout is pinned to a constant time
 * and the noise has constant seeds, so every run sees the same input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "canvas.hpp"
#include "layouts.hpp"
#include <ondrel/layout/config.hpp>
#include <ondrel/projection/points.hpp>
#include <ondrel/raster/raster_target.hpp>
#include <ondrel/raster/serie_raster.hpp>
#include <ondrel/renderers/polyline.hpp>
#include <ondrel/renderers/value_points.hpp>

using namespace Ondrel;
using namespace Ondrel::Testing;

namespace {

// The right edge is at x 380 in this layout, so a stamp of kEnd - 30000 lands 30 pixels left of
// it, at x 350.
constexpr double kEnd = 1.7e12;  // the right edge of the time window, ms

// 400 x 300, one pixel per second: the time window ends at kEnd.
std::shared_ptr<Config> pinned_layout() {
  auto config = fixed_layout();
  config->x_axis->set_tick_interval(1);
  config->x_axis->set_tick_length(1);
  // A constant end instead of the clock: a stamp projects to the same pixel whenever the test
  // runs.
  config->view.end = kEnd;
  return config;
}

// Every path operation a pen is given, in order.
struct RecordingPen {
  struct Op {
    char kind;  // 'M'ove, 'L'ine, 'F'inish
    double x, y;
    // Exact, with no tolerance. A NaN coordinate would make two otherwise equal operations differ.
    bool operator==(const Op& other) const { return kind == other.kind && x == other.x && y == other.y; }
  };
  void move_to(double x, double y) { ops.push_back({'M', x, y}); }
  void line_to(double x, double y) { ops.push_back({'L', x, y}); }
  // The zeros only fill the fields; finishing has no position.
  void finish() { ops.push_back({'F', 0, 0}); }
  std::vector<Op> ops;
};

// Lets a NaN match a NaN, which `==` alone denies, so box fields that are NaN on both sides agree.
bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// One SplitMix64 step: the state moves on by a constant and a mixed copy is returned. It needs
// nothing but wrapping 64-bit arithmetic, so the numbers are the same on every platform.
uint64_t next_random(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// `count` noisy values `per_pixel` to a pixel up to kEnd; `at(i, value)` may replace a value.
template <typename Change>
Glib::RefPtr<Values> noisy(int count, double per_pixel, int capacity, Change at) {
  auto values = Values::create(capacity);
  uint64_t state = 11;
  for (int i = 0; i < count; ++i) {
    // The shift leaves 53 bits, as many as a double holds exactly; dividing by 2^53 gives a number
    // in [0, 1).
    const double u = static_cast<double>(next_random(state) >> 11) / 9007199254740992.0;
    // Stays within 10..90, inside the axis range of 0..104 (260 pixels at 2.5 per unit), unless
    // `at` changes it.
    const double value = 50 + 30 * std::sin(i * 0.001) + 20 * (u - 0.5);
    // The last value falls on kEnd. With 10 to a pixel the stamps are 100 ms apart, so 3000 values
    // span 300 pixels. A count above the capacity makes the buffer wrap around.
    values->add({kEnd - (count - 1 - i) * 1000 / per_pixel, at(i, value)});
  }
  return values;
}

Glib::RefPtr<Values> noisy(int count, double per_pixel) {
  return noisy(count, per_pixel, count, [](int, double value) { return value; });
}

// Adds the values in the order given, even when their stamps go backwards. A capacity of 0 means
// room for exactly these.
Glib::RefPtr<Values> listed(std::initializer_list<TimestampedValue> given, int capacity = 0) {
  auto values = Values::create(capacity > 0 ? capacity : static_cast<int>(given.size()));
  for (const TimestampedValue& value : given) values->add(value);
  return values;
}

}  // namespace

// Points projected beforehand serve as the reference; ValuePoints projects the same values on the
// way to the pen and must yield the same count, operations and box.
TEST(ValuePoints, BuildTheLineAndTheBoxOfTheProjectedPoints) {
  const double nan = NAN, inf = HUGE_VAL;
  const double s = 1000;  // a pixel
  struct Case {
    std::string name;
    Glib::RefPtr<Values> values;
    // In pixels; -HUGE_VAL sets no limit. With -20, a value 500 s before kEnd lies beyond it, at x
    // 380 - 500 = -120.
    double left_limit;
  };
  // Ten values in all go through a buffer made for two, so it has wrapped several times before it
  // is read.
  auto wrapped = listed({{kEnd - 9 * s, 1}, {kEnd - 8 * s, 2}, {kEnd - 7 * s, 3}}, 2);
  for (int i = 6; i >= 0; --i) wrapped->add({kEnd - i * s, static_cast<double>(i)});
  const std::vector<Case> cases = {
      {"plain", listed({{kEnd - 30 * s, 10}, {kEnd - 20 * s, 40}, {kEnd, 20}}), -HUGE_VAL},
      {"gaps", listed({{kEnd - 4 * s, nan}, {kEnd - 3 * s, 5}, {kEnd - 2 * s, inf}, {kEnd - s, 7}, {kEnd, -inf}}),
       -HUGE_VAL},
      {"only gaps", listed({{kEnd - s, nan}, {kEnd, nan}}), -HUGE_VAL},
      {"one value", listed({{kEnd, 3}}), -HUGE_VAL},
      {"out of time order", listed({{kEnd, 1}, {kEnd - 500 * s, 2}, {kEnd - 10 * s, 3}, {kEnd, 4}}), -20},
      {"out of area", listed({{kEnd - 900 * s, 1}, {kEnd - 700 * s, 2}, {kEnd - 300 * s, 3}, {kEnd, 4}}), -HUGE_VAL},
      {"clamped", listed({{-1e300, 1}, {kEnd - 2 * s, 1e300}, {kEnd, -1e300}}), -HUGE_VAL},
      {"scrolled out", noisy(2000, 2), -20},
      {"wrapped around", wrapped, -HUGE_VAL},
  };
  auto config = pinned_layout();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Glib::RefPtr<Points> points = Points::create_in_view(c.values, config, c.left_limit);
    RecordingPen from_points, from_values;
    detail::build_polyline(*points.operator->(), from_points);
    const detail::ValueProjection projection(*c.values.operator->(), *config);
    detail::ValuePoints values(*c.values.operator->(), projection, c.left_limit);
    EXPECT_EQ(values.size(), points->size());
    detail::build_polyline_of(values, from_values);
    EXPECT_EQ(from_values.ops, from_points.ops);
    const BoundingBox expected = detail::points_box(*points.operator->()), box = values.box();
    EXPECT_TRUE(same(box.x, expected.x) && same(box.y, expected.y) && same(box.width, expected.width) &&
                same(box.height, expected.height))
        << box.x << " " << box.y << " " << box.width << " " << box.height << " instead of " << expected.x << " "
        << expected.y << " " << expected.width << " " << expected.height;
  }
}

TEST(StripPenTakeDense, TakesTheDenseStretchUpToWhatTheLineBuilderMustSee) {
  const double nan = NAN;
  Canvas canvas(400, 300);
  auto config = pinned_layout();
  const std::optional<detail::RasterTarget> target = detail::raster_target(canvas.ctx->cobj());
  ASSERT_TRUE(target);
  struct Case {
    std::string name;
    Glib::RefPtr<Values> values;
    // Counted from index 2, because the first two values are drawn by hand: a gap at index 1500
    // gives 1500 - 2 = 1498. In the sparse case the value at kEnd - 2800 is taken, but the next is
    // 800 ms on, a step of 0.8 pixel instead of 0.1, so the count is 1.
    std::size_t taken;  // of the values after the first two
  };
  // Replaces the value at one index and passes the others through.
  const auto with = [](int index, double replacement) {
    return [=](int i, double value) { return i == index ? replacement : value; };
  };
  const std::vector<Case> cases = {
      {"dense", noisy(3000, 10), 2998},
      {"a gap", noisy(3000, 10, 3000, with(1500, nan)), 1498},
      {"a value that would be clamped", noisy(3000, 10, 3000, with(2500, 1e7)), 2498},
      {"a sparse segment", listed({{kEnd - 3000, 1}, {kEnd - 2900, 2}, {kEnd - 2800, 3}, {kEnd - 2000, 4}, {kEnd, 5}}),
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Values& values = *c.values.operator->();
    const detail::ValueProjection projection(values, *config);
    detail::SerieRaster raster;
    detail::StripPen pen = raster.start_line(canvas.ctx->cobj(), *target, projection.time_scale(), false);
    const detail::ValueSteps steps = pen.steps_of(projection, values.is_in_time_order());
    detail::ValueSpan seen;
    const Point first = projection.point_of(values.get(0)), second = projection.point_of(values.get(1));
    std::size_t length = 0;
    // None of these buffers has wrapped, so a single run reaches from the third value to the last.
    const TimestampedValue* run = values.run_at(2, length);
    // The order of calls is the test: refused with no point yet, refused after a move alone,
    // accepted once a segment exists. The refusals must leave the pen and `seen` untouched, since
    // both are used again for the third call.
    EXPECT_EQ(pen.take_dense(run, run + length, steps, seen), 0u) << "a run starts with a segment";
    pen.move_to(first.x, first.y);
    EXPECT_EQ(pen.take_dense(run, run + length, steps, seen), 0u) << "a run starts with a segment";
    pen.line_to(second.x, second.y);
    EXPECT_EQ(pen.take_dense(run, run + length, steps, seen), c.taken);
    // Recomputed from the taken values only, so a value the pen stopped at, such as the 1e7, would
    // show up if it had leaked into `seen`.
    double lowest = HUGE_VAL, highest = -HUGE_VAL;
    for (std::size_t i = 0; i < c.taken; ++i) {
      lowest = std::min(lowest, run[i].value);
      highest = std::max(highest, run[i].value);
    }
    EXPECT_EQ(seen.lowest, lowest);
    EXPECT_EQ(seen.highest, highest);
  }
}

TEST(StripPenTakeDense, IsRefusedWhereThePenCannotTellTheStripsFromTheStamps) {
  Canvas canvas(400, 300);
  auto config = pinned_layout();
  const std::optional<detail::RasterTarget> target = detail::raster_target(canvas.ctx->cobj());
  ASSERT_TRUE(target);
  // The second stamp steps back by a second, which breaks the time order.
  auto backwards = listed({{kEnd, 1}, {kEnd - 1000, 2}, {kEnd - 1100, 3}});
  const detail::ValueProjection projection(*backwards.operator->(), *config);
  detail::SerieRaster raster;
  detail::StripPen pen = raster.start_line(canvas.ctx->cobj(), *target, projection.time_scale(), false);
  const detail::ValueSteps steps = pen.steps_of(projection, false);
  // A low end above the high end is an empty interval: no x fits in it. The test takes that as the
  // refusal and does not call take_dense.
  EXPECT_GT(steps.x_low, steps.x_high) << "stamps out of time order";
}

TEST(LineMasks, TheLineDrawnFromTheValuesIsTheLineOfItsPoints) {
  // The strip pen draws dense stretches from the values; drawn point by point, through
  // the projected points, the masks come out the same up to the rounding of a few ties.
  const double nan = NAN;
  struct Case {
    std::string name;
    Glib::RefPtr<Values> values;
    // Wide round ends show where each run ends.
    cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
    double width = 2;
  };
  // Index 0 is a multiple of both numbers and becomes a gap, as that is tested first. The 1e9 lies
  // far above the top of the axis.
  const auto gappy = [=](int i, double value) { return i % 997 == 0 ? nan : (i % 1499 == 0 ? 1e9 : value); };
  // A value a pixel, with gaps, and now and then one stamped far left of the area.
  const auto leaping = [=] {
    auto values = Values::create(360);
    uint64_t state = 5;
    for (int i = 0; i < 360; ++i) {
      const double u = static_cast<double>(next_random(state) >> 11) / 9007199254740992.0;
      // The 360 values fill the 360 pixels of the area. At indices 25, 75, 125 and so on the stamp
      // drops by 2e6 ms, or 2000 pixels, so the line runs out of the area to the left and comes
      // back.
      const double stamp = kEnd - (359 - i) * 1000.0 - (i % 50 == 25 ? 2e6 : 0);
      values->add({stamp, i % 13 == 0 ? nan : 50 + 40 * (u - 0.5)});
    }
    return values;
  };
  // At 300 to a pixel, 100000 values span about 333 pixels. In the sparse case values are 2 pixels
  // apart and every other one is raised by 100 to at least 110, past the axis top of 104, so the
  // line keeps leaving the area.
  const std::vector<Case> cases = {
      {"a few values a strip", noisy(3000, 10)},
      {"hundreds a strip", noisy(100000, 300)},
      {"with gaps and values far out", noisy(100000, 300, 100000, gappy)},
      {"sparse and dense", noisy(3000, 0.5, 3000, [](int i, double value) { return i % 2 ? value : value + 100; })},
      {"wrapped around", noisy(60000, 300, 40000, gappy)},
      {"sparse, with gaps and leaps out of the area", leaping(), CAIRO_LINE_CAP_ROUND, 8},
  };
  auto config = pinned_layout();
  using Joins = detail::ValuePoints::Joins;
  for (const Case& c : cases) {
    for (const auto& [with_fill, joins] : {std::pair{false, Joins::straight}, std::pair{true, Joins::straight},
                                           std::pair{false, Joins::curved}}) {
      SCOPED_TRACE(c.name + (with_fill ? ", filled" : "") + (joins == Joins::curved ? ", dense stretches only" : ""));
      const Values& values = *c.values.operator->();
      Canvas by_values(400, 300), by_points(400, 300);
      // Both contexts get the same style before start_line is handed them, so differences in the
      // masks come from the points alone.
      for (Canvas* canvas : {&by_values, &by_points}) {
        cairo_set_line_cap(canvas->ctx->cobj(), c.cap);
        cairo_set_line_width(canvas->ctx->cobj(), c.width);
      }
      // One target serves both rasters, which works because the two canvases have the same size
      // and format.
      const std::optional<detail::RasterTarget> target = detail::raster_target(by_values.ctx->cobj());
      ASSERT_TRUE(target);
      const detail::ValueProjection projection(values, *config);
      detail::SerieRaster from_values, from_points;
      detail::StripPen value_pen = from_values.start_line(by_values.ctx->cobj(), *target, projection.time_scale(), with_fill);
      detail::ValuePoints points(values, projection, -HUGE_VAL, joins);
      detail::build_polyline_of(points, value_pen);
      from_values.stroke();
      detail::StripPen point_pen = from_points.start_line(by_points.ctx->cobj(), *target, projection.time_scale(), with_fill);
      // Projects all values with no left limit, matching the -HUGE_VAL given to ValuePoints above.
      detail::build_polyline(*Points::create(c.values, config).operator->(), point_pen);
      from_points.stroke();
      for (auto [raster, canvas] : {std::pair{&from_values, &by_values}, std::pair{&from_points, &by_points}}) {
        // The masks are painted after stroke(), and the fill mask only after fill_under() has been
        // given the baseline. Fill was announced to start_line through `with_fill`, so the same
        // flag guards it here.
        raster->line_mask().paint(canvas->ctx->cobj());
        if (with_fill) {
          raster->fill_under(config->baseline_y());
          raster->fill_mask().paint(canvas->ctx->cobj());
        }
      }
      int inked = 0, differing = 0, largest = 0;
      for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) {
          const int a = by_values.at(x, y).alpha, b = by_points.at(x, y).alpha;
          inked += a > 0 || b > 0;
          // Alpha steps of 1 or 2 out of 255 pass as rounding; only larger ones count as
          // differing.
          differing += std::abs(a - b) > 2;
          largest = std::max(largest, std::abs(a - b));
        }
      }
      // Keeps two blank pictures from passing as equal.
      EXPECT_GT(inked, 1000);
      // At most one inked pixel in 500 may differ: 40 of 20000, for instance.
      EXPECT_LE(differing, inked / 500) << differing << " of " << inked << " inked pixels differ, by up to " << largest;
    }
  }
}

TEST(LineMasks, AreTheSameWhereWorkersReadTheValuesAhead) {
  // From DenseScan::kFrom values a call on, the strips ahead of the pen are read on a
  // worker pool first; the pen alone must draw the very same masks.
  const double nan = NAN;
  const auto gappy = [=](int i, double value) { return i % 4999 == 0 ? nan : (i % 7919 == 0 ? 1e9 : value); };
  // Every other block of 10000 values, 10 pixels wide at 1000 to a pixel, lies 40 units lower, so
  // the line jumps at the block edges.
  const auto stepped = [](int i, double value) { return i % 20000 < 10000 ? value : value - 40; };
  struct Case {
    std::string name;
    Glib::RefPtr<Values> values;
  };
  // At 1000 to a pixel, 400000 values span 400 pixels, a little more than the 360 of the area;
  // 600000 leave some 240 pixels' worth to its left.
  const std::vector<Case> cases = {
      {"hundreds a strip", noisy(400000, 1000)},
      {"with gaps and values far out", noisy(400000, 1000, 400000, gappy)},
      {"with steps", noisy(400000, 1000, 400000, stepped)},
      {"wrapped around", noisy(700000, 1000, 400000, [](int, double value) { return value; })},
      {"partly scrolled out", noisy(600000, 1000)},
  };
  auto config = pinned_layout();
  // Declared outside the loops so that they outlive the rasters that are handed them.
  detail::WorkerPool alone(0), beside(3);
  for (const Case& c : cases) {
    for (const bool with_fill : {false, true}) {
      SCOPED_TRACE(c.name + (with_fill ? ", filled" : ""));
      const Values& values = *c.values.operator->();
      const detail::ValueProjection projection(values, *config);
      Canvas by_one(400, 300), by_workers(400, 300);
      detail::SerieRaster one(alone), workers(beside);
      for (auto [raster, canvas] : {std::pair{&one, &by_one}, std::pair{&workers, &by_workers}}) {
        const std::optional<detail::RasterTarget> target = detail::raster_target(canvas->ctx->cobj());
        ASSERT_TRUE(target);
        detail::StripPen pen = raster->start_line(canvas->ctx->cobj(), *target, projection.time_scale(), with_fill);
        // Both rasters get the same values, projection and joins; the pool is the only thing that
        // differs between the two passes.
        detail::ValuePoints points(values, projection, -HUGE_VAL, detail::ValuePoints::Joins::straight);
        detail::build_polyline_of(points, pen);
        raster->stroke();
        raster->line_mask().paint(canvas->ctx->cobj());
        if (with_fill) {
          raster->fill_under(config->baseline_y());
          raster->fill_mask().paint(canvas->ctx->cobj());
        }
      }
      int inked = 0, differing = 0;
      for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) {
          const int a = by_one.at(x, y).alpha, b = by_workers.at(x, y).alpha;
          inked += a > 0;
          // No tolerance here, unlike the comparison with projected points: both sides take the
          // same route from the values. A pixel inked by the workers alone is missing from `inked`
          // but still counts as differing.
          differing += a != b;
        }
      }
      EXPECT_GT(inked, 1000);
      EXPECT_EQ(differing, 0) << "of " << inked << " inked pixels";
    }
  }
}
