#include <cairomm/surface.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "canvas.hpp"
#include "fidelity.hpp"
#include "placed_values.hpp"
#include <ondrel/projection/points.hpp>
#include <ondrel/regions/region.hpp>
#include <ondrel/renderers/area.hpp>
#include <ondrel/renderers/bar.hpp>
#include <ondrel/renderers/line.hpp>
#include <ondrel/renderers/line_area.hpp>
#include <ondrel/renderers/smooth_line.hpp>
#include <ondrel/renderers/smooth_line_area.hpp>
#include <ondrel/style/rgba.hpp>

using namespace Ondrel;
using namespace Ondrel::Testing;

namespace {

constexpr int kXMax = 220;  // slow_layout(220): the drawing area is x 20..220, y 20..280
constexpr int kAreaWidth = kXMax - 20;

enum class Kind { LINE, LINE_AREA, SMOOTH_LINE, SMOOTH_LINE_AREA, BAR };
enum class Wave { SMOOTH, NOISY };

const char* name_of(Kind kind) {
  switch (kind) {
    case Kind::LINE: return "Line";
    case Kind::LINE_AREA: return "LineArea";
    case Kind::SMOOTH_LINE: return "SmoothLine";
    case Kind::SMOOTH_LINE_AREA: return "SmoothLineArea";
    case Kind::BAR: return "Bar";
  }
  return "?";
}

uint64_t next_random(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Values from left of the area to its right edge, `per_column` to a pixel column: a wave
// of three periods between y 67 and 242 (at 2.5 pixels a unit), on the noisy one with
// uniform noise of 30 pixels peak to peak.
Glib::RefPtr<Values> wave(double per_column, Wave kind, double newest) {
  const int count = static_cast<int>(std::ceil((kAreaWidth + 8) * per_column));
  auto values = Values::create(count);
  uint64_t state = 12345;
  const double spacing = 1024.0 * 1000 / per_column;
  for (int i = 0; i < count; ++i) {
    const double age = count - 1 - i;  // in values
    const double u = static_cast<double>(next_random(state) >> 11) / 9007199254740992.0;
    const double noise = kind == Wave::NOISY ? 12 * (u - 0.5) : 0;
    values->add({newest - age * spacing, 62 + 35 * std::sin(2 * M_PI * 3 * i / count) + noise});
  }
  return values;
}

Glib::RefPtr<SerieRenderer> renderer_of(Kind kind, const Glib::RefPtr<Values>& values, bool band) {
  Glib::RefPtr<SerieRenderer> renderer;
  switch (kind) {
    case Kind::LINE: renderer = Line::create(values); break;
    case Kind::LINE_AREA: renderer = LineArea::create(values); break;
    case Kind::SMOOTH_LINE: renderer = SmoothLine::create(values); break;
    case Kind::SMOOTH_LINE_AREA: renderer = SmoothLineArea::create(values); break;
    case Kind::BAR: renderer = Bar::create(values); break;
  }
  renderer->get_line()->set_color(rgba(0.12, 0.47, 0.71, 1));
  if (band) {
    auto region = Region::between(50, 70);
    region->set_line_color(rgba(0.84, 0.15, 0.16, 1));
    region->set_area_color(rgba(1, 0.5, 0.05, 0.5));
    Glib::RefPtr<SmoothLine>::cast_dynamic(renderer)->set_region(region);
  }
  return renderer;
}

struct Case {
  Kind kind;
  double per_column;
  Wave wave;
  bool band;
};

std::string describe(const Case& c) {
  char text[96];
  std::snprintf(text, sizeof text, "%s, %g a column, %s%s", name_of(c.kind), c.per_column,
                c.wave == Wave::NOISY ? "noisy" : "smooth", c.band ? ", band" : "");
  return text;
}

Fidelity measure(const Case& c, double phase, const char* png = nullptr) {
  const double newest = pinned_newest_timestamp();
  auto config = slow_layout(kXMax);
  auto renderer = renderer_of(c.kind, wave(c.per_column, c.wave, newest), c.band);
  Canvas fast(kXMax + 20, 300), exact(kXMax + 20, 300);
  draw_both_ways(fast, exact, newest, phase, [&](const Cairo::RefPtr<Cairo::Context>& ctx) {
    ctx->rectangle(20, 20, kAreaWidth, 260);
    ctx->clip();
    renderer->draw(ctx, config);
  });
  if (png) {
    fast.surface->write_to_png(std::string(png) + "-fast.png");
    exact.surface->write_to_png(std::string(png) + "-exact.png");
  }
  return compare(fast, exact);
}

class Fidelity : public testing::TestWithParam<Case> {};

TEST_P(Fidelity, MasksPaintWhatPathsPaint) {
  const Case c = GetParam();
  // Lines again a third of a pixel further on: the strips then straddle the pixels.
  const std::vector<double> phases = c.kind == Kind::LINE ? std::vector<double>{0.0, 0.37} : std::vector<double>{0.37};
  for (const double phase : phases) {
    const char* dump = std::getenv("ONDREL_FIDELITY_PNG");
    std::string png;
    if (dump) {
      png = std::string(dump) + "/" + describe(c) + (phase > 0 ? "-shifted" : "");
      for (char& ch : png) if (ch == ' ' || ch == ',') ch = '_';
    }
    const Ondrel::Testing::Fidelity f = measure(c, phase, dump ? png.c_str() : nullptr);
    RecordProperty(phase > 0 ? "shifted" : "aligned", f.describe());
    std::printf("%-40s phase %.2f: %s\n", describe(c).c_str(), phase, f.describe().c_str());
    EXPECT_GT(f.inked, 0) << describe(c);
    EXPECT_LE(f.share_over_64(), 0.05) << describe(c) << ": " << f.describe();
    EXPECT_LE(f.share_over_128(), 0.005) << describe(c) << ": " << f.describe();
    // Cairo covers boxes a hundredth of a pixel wide 6% short of their area (0.784 for
    // bars that cover 0.833 of each pixel); the masks cover the area.
    const bool hairline_bars = c.kind == Kind::BAR && c.per_column >= 100;
    EXPECT_NEAR(f.ink_ratio(), 1, hairline_bars ? 0.07 : 0.03) << describe(c) << ": " << f.describe();
  }
}

std::vector<Case> every_case() {
  std::vector<Case> cases;
  for (const Kind kind : {Kind::LINE, Kind::LINE_AREA, Kind::SMOOTH_LINE, Kind::SMOOTH_LINE_AREA, Kind::BAR}) {
    const bool banded = kind == Kind::SMOOTH_LINE || kind == Kind::SMOOTH_LINE_AREA;
    for (const double per_column : {0.5, 2.0, 10.0, 100.0}) {
      for (const Wave w : {Wave::SMOOTH, Wave::NOISY}) {
        cases.push_back({kind, per_column, w, false});
        if (banded) cases.push_back({kind, per_column, w, true});
      }
    }
  }
  // Smoothed curves about 0.8 pixel wide, as 1,000 values across a chart draw them: too
  // wide to be taken as their chords, narrow enough to be traced across the strips.
  for (const Kind kind : {Kind::SMOOTH_LINE, Kind::SMOOTH_LINE_AREA}) {
    for (const Wave w : {Wave::SMOOTH, Wave::NOISY}) {
      for (const bool band : {false, true}) cases.push_back({kind, 1.25, w, band});
    }
  }
  // Noisy curves and segments a sixth to under half a pixel wide, which turn back at
  // their ends and would lose the ink of their peaks as their chords or in an envelope
  // that did not stroke its turns.
  const std::pair<Kind, double> turning_back[] = {
      {Kind::SMOOTH_LINE, 2.3}, {Kind::SMOOTH_LINE, 2.5}, {Kind::SMOOTH_LINE, 4.0}, {Kind::SMOOTH_LINE, 5.0},
      {Kind::SMOOTH_LINE_AREA, 2.3}, {Kind::LINE, 2.3}, {Kind::LINE, 2.5}, {Kind::LINE, 4.0},
      {Kind::LINE, 5.0}, {Kind::LINE, 6.0}};
  for (const auto& [kind, per_column] : turning_back) {
    cases.push_back({kind, per_column, Wave::NOISY, false});
    if (kind != Kind::LINE) cases.push_back({kind, per_column, Wave::NOISY, true});
  }
  // Bars some ten pixels wide with gaps between them, as a chart of few values draws them.
  for (const Wave w : {Wave::SMOOTH, Wave::NOISY}) cases.push_back({Kind::BAR, 0.08, w, false});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryRenderer, Fidelity, testing::ValuesIn(every_case()));

// A renderer keeps its masks from frame to frame: a frame of other values, as a chart
// whose values were stamped anew draws, must show nothing of what the last one left.
TEST(FidelityAcrossFrames, AFrameOfOtherValuesShowsNothingOfTheLastOne) {
  for (const Kind kind : {Kind::BAR, Kind::LINE_AREA}) {
    SCOPED_TRACE(name_of(kind));
    const double newest = pinned_newest_timestamp();
    auto config = slow_layout(kXMax);
    auto values = wave(2.0, Wave::NOISY, newest);
    auto renderer = renderer_of(kind, values, false);
    const auto draw = [&](const Cairo::RefPtr<Cairo::Context>& ctx) {
      ctx->rectangle(20, 20, kAreaWidth, 260);
      ctx->clip();
      renderer->draw(ctx, config);
    };
    Canvas first_fast(kXMax + 20, 300), first_exact(kXMax + 20, 300);
    draw_both_ways(first_fast, first_exact, newest, 0.37, draw);
    values->clear();
    const Glib::RefPtr<Values> others = wave(0.08, Wave::SMOOTH, newest);
    for (const TimestampedValue& value : *others.operator->()) values->add(value);
    Canvas fast(kXMax + 20, 300), exact(kXMax + 20, 300);
    draw_both_ways(fast, exact, newest, 0.37, draw);
    const Ondrel::Testing::Fidelity f = compare(fast, exact);
    EXPECT_LE(f.share_over_128(), 0.005) << f.describe();
    EXPECT_NEAR(f.ink_ratio(), 1, 0.03) << f.describe();
  }
}

// A short run of smoothed curves under round caps, too narrow to be stroked chord by
// chord, is capped at both ends as Cairo caps it: thick, so that the caps weigh.
TEST(FidelityOfCaps, ARunOfNarrowCurvesKeepsItsRoundCaps) {
  const double newest = pinned_newest_timestamp();
  auto config = slow_layout(kXMax);
  auto values = Values::create(6);
  for (int i = 0; i < 6; ++i) values->add({newest - (40 + (5 - i) * 0.8) * 1024 * 1000, i % 2 ? 74.0 : 62.0});
  auto renderer = SmoothLine::create(values);
  renderer->get_line()->set_width(6);
  Canvas fast(kXMax + 20, 300), exact(kXMax + 20, 300);
  draw_both_ways(fast, exact, newest, 0.37, [&](const Cairo::RefPtr<Cairo::Context>& ctx) {
    ctx->rectangle(20, 20, kAreaWidth, 260);
    ctx->clip();
    ctx->set_line_cap(Cairo::LINE_CAP_ROUND);
    renderer->draw(ctx, config);
  });
  const Ondrel::Testing::Fidelity f = compare(fast, exact);
  EXPECT_LE(f.share_over_64(), 0.05) << f.describe();
  EXPECT_NEAR(f.ink_ratio(), 1, 0.01) << f.describe();
}

// A noisy line of a few values a column, thick so that the joins at its peaks weigh, in
// each of Cairo's joins: the disks of round ones reach higher than any bevel.
TEST(FidelityOfJoins, AZigZagOfAFewValuesAColumnKeepsItsJoins) {
  for (const Cairo::LineJoin join : {Cairo::LINE_JOIN_MITER, Cairo::LINE_JOIN_BEVEL, Cairo::LINE_JOIN_ROUND}) {
    for (const double per_column : {4.0, 5.0}) {
      SCOPED_TRACE(testing::Message() << "join " << join << ", " << per_column << " a column");
      const double newest = pinned_newest_timestamp();
      auto config = slow_layout(kXMax);
      auto renderer = renderer_of(Kind::LINE, wave(per_column, Wave::NOISY, newest), false);
      renderer->get_line()->set_width(3);
      Canvas fast(kXMax + 20, 300), exact(kXMax + 20, 300);
      draw_both_ways(fast, exact, newest, 0.37, [&](const Cairo::RefPtr<Cairo::Context>& ctx) {
        ctx->rectangle(20, 20, kAreaWidth, 260);
        ctx->clip();
        ctx->set_line_join(join);
        renderer->draw(ctx, config);
      });
      const Ondrel::Testing::Fidelity f = compare(fast, exact);
      std::printf("join %d, %g a column: %s\n", static_cast<int>(join), per_column, f.describe().c_str());
      EXPECT_LE(f.share_over_64(), 0.05) << f.describe();
      EXPECT_LE(f.share_over_128(), 0.005) << f.describe();
      EXPECT_NEAR(f.ink_ratio(), 1, 0.03) << f.describe();
    }
  }
}

}  // namespace
