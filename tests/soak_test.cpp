#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "canvas.hpp"
#include <ondrel/chart/chart.hpp>
#include <ondrel/renderers/bar.hpp>
#include <ondrel/renderers/line.hpp>
#include <ondrel/renderers/line_area.hpp>
#include <ondrel/renderers/max_bound_line.hpp>
#include <ondrel/renderers/min_bound_line.hpp>
#include <ondrel/renderers/smooth_line.hpp>
#include <ondrel/renderers/smooth_line_area.hpp>
#include <ondrel/renderers/threshold_line.hpp>
#include <ondrel/regions/region.hpp>

using namespace Ondrel;
using Ondrel::Testing::Canvas;

namespace {

constexpr long kFullRun = 10000000;
constexpr long kValuesPerFrame = 1000;
// Growth of the resident set allowed from the full buffers to the end: far below what
// keeping one record per value or a few bytes per frame would add over a full run.
constexpr long kMarginBytes = 2L << 20;

// ONDREL_SOAK_VALUES, when set to a positive count, shortens or lengthens the run.
long value_count() {
  const char* text = g_getenv("ONDREL_SOAK_VALUES");
  if (text == nullptr) return kFullRun;
  const long count = std::strtol(text, nullptr, 10);
  return count > 0 ? count : kFullRun;
}

long resident_bytes() {
  long size = 0, resident = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return -1;
  if (std::fscanf(statm, "%ld %ld", &size, &resident) != 2) resident = -1;
  std::fclose(statm);
  return resident * sysconf(_SC_PAGESIZE);
}

// Counts warnings and criticals instead of printing them, so that a fault on every frame
// fails the run without flooding its log.
int faults = 0;
GLogWriterOutput count_faults(GLogLevelFlags level, const GLogField* fields, gsize n_fields, gpointer) {
  if (level & (G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL)) {
    if (faults++ == 0) g_log_writer_default(level, fields, n_fields, nullptr);
    return G_LOG_WRITER_HANDLED;
  }
  return g_log_writer_default(level, fields, n_fields, nullptr);
}

// A signal with a gap now and then: NaN and infinities, which no axis follows.
double value_at(long i) {
  if (i % 997 == 0) return NAN;
  if (i % 1999 == 0) return INFINITY;
  if (i % 3001 == 0) return -INFINITY;
  return 50 + 40 * std::sin(static_cast<double>(i) * 0.001) + static_cast<double>(i % 7);
}

}  // namespace

TEST(Soak, TenMillionValuesKeepMemoryFlatAndTheContextSound) {
  g_log_set_writer_func(count_faults, nullptr, nullptr);
  const long count = value_count();

  auto config = Config::create();
  config->set_width(640);
  config->set_height(360);
  // Values come in far faster than in real life: a hundredth of a second spans 60 pixels,
  // so that the buffers stretch across the drawing area instead of piling up at its edge.
  config->x_axis->set_tick_interval(0.01f);
  Chart chart(config);

  // The smoothed ones follow their curves through bands the signal keeps crossing.
  auto smooth = SmoothLine::create(Values::create(1000));
  smooth->set_region(Region::between(60, 80));
  auto smooth_area = SmoothLineArea::create(Values::create(1000));
  smooth_area->set_region(Region::between(20, 55));
  std::vector<Glib::RefPtr<Serie>> fed = {
      Serie::create("line", Line::create(Values::create(2000))),
      Serie::create("area", LineArea::create(Values::create(2000))),
      Serie::create("smooth", smooth),
      Serie::create("smooth area", smooth_area),
      Serie::create("bars", Bar::create(Values::create(300))),
      Serie::create("lowest", MinBoundLine::create(Values::create(50))),
      Serie::create("highest", MaxBoundLine::create()),
  };
  for (const Glib::RefPtr<Serie>& serie : fed) chart.add_serie(serie);
  chart.add_serie(Serie::create("threshold", ThresholdLine::create(70)));
  chart.add_serie(Serie::create("line's lowest", MinBoundLine::from_serie(fed[0])));

  std::size_t capacity = 0;
  for (const Glib::RefPtr<Serie>& serie : fed) capacity += serie->get_values()->get_buffer_size();
  // Full buffers, then a hundred frames for Cairo's and the allocator's caches to settle.
  const long settled = static_cast<long>(capacity) + 100 * kValuesPerFrame;
  ASSERT_LT(settled, count) << "ONDREL_SOAK_VALUES is too small to fill the buffers";

  Canvas canvas(640, 360);
  long settled_bytes = -1;
  long frames = 0;
  for (long i = 1; i <= count; ++i) {
    chart.add_value(fed[static_cast<std::size_t>(i) % fed.size()], value_at(i));
    if (i % kValuesPerFrame != 0) continue;
    ASSERT_TRUE(chart.render(canvas.ctx));
    ++frames;
    ASSERT_EQ(cairo_status(canvas.ctx->cobj()), CAIRO_STATUS_SUCCESS) << "after value " << i;
    if (i >= settled && settled_bytes < 0) settled_bytes = resident_bytes();
  }
  ASSERT_EQ(cairo_surface_status(canvas.surface->cobj()), CAIRO_STATUS_SUCCESS);
  const long end_bytes = resident_bytes();

  EXPECT_EQ(faults, 0) << "warnings or criticals while drawing";
  EXPECT_EQ(frames, count / kValuesPerFrame);
  ASSERT_GT(settled_bytes, 0);
  EXPECT_LE(end_bytes - settled_bytes, kMarginBytes)
      << "resident " << settled_bytes << " bytes with full buffers, " << end_bytes << " at the end";
  std::printf("%ld values, %ld frames; resident %ld KiB with full buffers, %ld KiB at the end\n", count, frames,
              settled_bytes / 1024, end_bytes / 1024);

  // Nothing stored was lost: every buffer is full and ends with the last value it was given.
  for (std::size_t k = 0; k < fed.size(); ++k) {
    const Glib::RefPtr<Values> values = fed[k]->get_values();
    EXPECT_EQ(values->size(), static_cast<std::size_t>(values->get_buffer_size())) << fed[k]->get_name();
    long last = count;
    while (static_cast<std::size_t>(last) % fed.size() != k) --last;
    const double expected = value_at(last);
    const double stored = values->last().value;
    EXPECT_TRUE(stored == expected || (std::isnan(stored) && std::isnan(expected))) << fed[k]->get_name();
  }
}
