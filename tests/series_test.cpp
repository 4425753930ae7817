/*
 * Registers series with a chart and checks lookup by index and by name, the errors of a failed
 * lookup, the widening of the y axis and the membership in the legend. Each test builds its own
 * Chart and Config, so no state passes from one test to the next. A serie enters through
 * chart.series->register_serie or through chart.add_serie, and the legend tests use the latter.
 * Refused registrations are counted as critical log messages by a LogCapture, which has to exist
 * before the refused call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <ondrel/chart/chart.hpp>
#include <ondrel/chart/chart_error.hpp>
#include <ondrel/chart/noop_legend.hpp>
#include "log_capture.hpp"
#include <ondrel/renderers/line.hpp>

using namespace Ondrel;
using Ondrel::Testing::LogCapture;

namespace {

Glib::RefPtr<Serie> serie_named(const Glib::ustring& name) {
  return Serie::create(name, Line::create(Values::create(8)));
}

// Hands back a copy of the error, so the caller can inspect it after the handler has ended. An
// empty result means the lookup returned normally; an exception of another type passes through and
// fails the test.
std::optional<ChartError> lookup_error(const std::function<void()>& lookup) {
  try {
    lookup();
  } catch (const ChartError& error) {
    return error;
  }
  return std::nullopt;
}

double axis_lower(const Chart& chart) { return chart.config->y_axis->get_bounds()->get_lower(); }
double axis_upper(const Chart& chart) { return chart.config->y_axis->get_bounds()->get_upper(); }

}  // namespace

TEST(Series, FindsByIndexAndNameAndReportsWhatWasAsked) {
  Chart chart(Config::create());
  auto cpu = chart.series->register_serie(serie_named("cpu"));
  auto mem = chart.series->register_serie(serie_named("mem"));
  chart.series->register_serie(serie_named("cpu"));
  EXPECT_EQ(chart.series->size(), 3u);
  EXPECT_EQ(chart.series->get(1), mem);
  EXPECT_EQ(chart.series->get_by_name("cpu"), cpu) << "the first of two alike names";

  // The messages are compared whole. Index -1 must be printed with its sign, "%s%n" must come back
  // unchanged and so must not act as a format string, and "Cpu" shows that case counts.
  const struct {
    std::function<void()> lookup;
    const char* message;
  } failures[] = {
      {[&] { chart.series->get(3); }, "Serie at index 3 not found"},
      {[&] { chart.series->get(-1); }, "Serie at index -1 not found"},
      {[&] { chart.series->get_by_name("disk"); }, "Serie with name disk not found"},
      {[&] { chart.series->get_by_name("%s%n"); }, "Serie with name %s%n not found"},
      {[&] { chart.series->get_by_name("Cpu"); }, "Serie with name Cpu not found"},
  };
  for (const auto& failure : failures) {
    const std::optional<ChartError> error = lookup_error(failure.lookup);
    ASSERT_TRUE(error) << failure.message;
    EXPECT_EQ(error->code(), ChartError::SERIE_NOT_FOUND);
    EXPECT_STREQ(g_quark_to_string(error->domain()), "ondrel-chart-error-quark");
    EXPECT_EQ(error->what(), failure.message);
  }

  mem->set_name("memory");
  EXPECT_EQ(chart.series->get_by_name("memory"), mem) << "a rename takes effect at once";
}

TEST(Series, NamesMatchByteForByte) {
  // Glib::ustring's own comparison collates: it took a decomposed "é" for the precomposed
  // one and could not find a name that is not valid UTF-8.
  Chart chart(Config::create());
  auto precomposed = chart.series->register_serie(serie_named("caf\xc3\xa9"));
  auto decomposed = chart.series->register_serie(serie_named("cafe\xcc\x81"));
  // 0xF0 opens a four-byte UTF-8 sequence that never continues, so this name is invalid. The
  // lookup of "ab" below must fail rather than match the name up to its broken byte.
  auto invalid = chart.series->register_serie(serie_named(std::string("ab\xf0", 3)));
  EXPECT_EQ(chart.series->get_by_name("cafe\xcc\x81"), decomposed);
  EXPECT_EQ(chart.series->get_by_name("caf\xc3\xa9"), precomposed);
  EXPECT_EQ(chart.series->get_by_name(std::string("ab\xf0", 3)), invalid);
  EXPECT_TRUE(lookup_error([&] { chart.series->get_by_name("ab"); }));
}

TEST(Series, RegistrationWidensTheAxisWithHeldAndFutureValues) {
  Chart chart(Config::create());
  auto serie = serie_named("cpu");
  serie->add(3);
  serie->add(9);
  EXPECT_TRUE(std::isnan(axis_upper(chart))) << "an unregistered serie widens no axis";

  chart.series->register_serie(serie);
  EXPECT_EQ(axis_lower(chart), 3);
  EXPECT_EQ(axis_upper(chart), 9);
  serie->add(-4);
  EXPECT_EQ(axis_lower(chart), -4);
}

TEST(Series, HandlersOfValueAddedSeeTheAxisAlreadyWidened) {
  Chart chart(Config::create());
  auto serie = serie_named("cpu");
  std::vector<double> seen;
  // Connected before the registration on purpose: the axis must already hold the new value even
  // for a handler that was there first.
  serie->signal_value_added().connect([&](double) { seen.push_back(axis_upper(chart)); });
  chart.add_serie(serie);
  serie->add(5);
  chart.add_value(serie, 12);
  EXPECT_EQ(seen, (std::vector<double>{5, 12})) << "even a handler connected before the registration";
}

TEST(Series, ASerieRegisteredTwiceIsDrawnAndListedTwice) {
  Chart chart(Config::create());
  auto serie = serie_named("cpu");
  chart.add_serie(serie);
  chart.add_serie(serie);
  EXPECT_EQ(chart.series->get(0), serie);
  EXPECT_EQ(chart.series->get(1), serie);
  EXPECT_EQ(chart.get_legend()->series.size(), 2u);
}

TEST(Series, JoinsOnlyTheLegendSetWhenItWasRegistered) {
  Chart chart(Config::create());
  // Without a legend "early" has nothing to join, and setting one later must not add it
  // afterwards.
  chart.set_legend({});
  chart.add_serie(serie_named("early"));
  auto legend = NoopLegend::create();
  chart.set_legend(legend);
  EXPECT_TRUE(legend->series.empty());
  auto late = serie_named("late");
  chart.add_serie(late);
  ASSERT_EQ(legend->series.size(), 1u);
  EXPECT_EQ(legend->series[0], late);
}

TEST(Series, OutlivesItsChartWithoutCallingIntoIt) {
  auto config = Config::create();
  auto serie = serie_named("cpu");
  Glib::RefPtr<Series> series;
  {
    Chart chart(config);
    // This second reference keeps the collection alive when the chart is destroyed at the end of
    // the block.
    series = chart.series;
    chart.add_serie(serie);
  }
  serie->add(1000);
  EXPECT_TRUE(std::isnan(config->y_axis->get_bounds()->get_upper())) << "no longer follows the serie";
  EXPECT_EQ(series->get(0), serie) << "lookups still answer";

  LogCapture log;
  // With the chart gone a registration returns null, logs one critical message and leaves the size
  // at 1.
  EXPECT_FALSE(series->register_serie(serie_named("late")));
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 1);
  EXPECT_EQ(series->size(), 1u);
}

TEST(Series, RefusesANullSerie) {
  Chart chart(Config::create());
  LogCapture log;
  EXPECT_FALSE(chart.series->register_serie({}));
  chart.add_serie({});
  // One message comes from register_serie and one from add_serie.
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 2);
  EXPECT_EQ(chart.series->size(), 0u);
}
