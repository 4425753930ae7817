// A randomised driver of the public API: random sequences of operations on two real-time
// charts and two category charts in a shown window, with values of every kind, every
// settable property set to ordinary, extreme and invalid values, resizes, exports and
// frames between the steps. After every step the stored values must match a model of the
// buffers; after every frame the Cairo context must be sound; a watchdog ends a step that
// hangs. A failure names the seed and the step: ONDREL_RANDOM_API_SEED=<seed> replays one
// seed, ONDREL_RANDOM_API_STEPS=<n> changes the number of steps.
#include <glibmm/main.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/settings.h>
#include <gtkmm/window.h>
#include <malloc.h>

#include <atomic>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
// From the sanitizer runtime's allocator interface, which GCC ships no header for.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "canvas.hpp"
#include "log_capture.hpp"
#include "temporary_directory.hpp"
#include <ondrel.hpp>

using namespace Ondrel;
using namespace Ondrel::Static;
using Ondrel::Testing::Canvas;

namespace {

// Each seed gets a fresh Driver and its own run of steps, so the default is 6 * 500 = 3000 steps.
// The clock also feeds into timestamps, so a replay repeats the choices but not the exact stamps.
constexpr unsigned kSeeds[] = {1, 2, 3, 4, 5, 6};
constexpr int kDefaultSteps = 500;
// A step that takes longer than this has hung: far above the slowest step under ASan.
constexpr auto kStepLimit = std::chrono::seconds(60);
// Applied separately to the real-time and the category series. Series are not taken out of the
// driver's lists, so without the cap the cost of drawing and checking would grow with each step.
constexpr std::size_t kMaxSeries = 12;

// Where the run is, for the watchdog and for a sanitizer's death report.
std::atomic<unsigned> current_seed{0};
// The test thread writes these and the watchdog thread reads them, hence the atomics. The
// operation is kept as a bare pointer, which works because the names are string literals that
// outlive both threads.
std::atomic<int> current_step{-1};
std::atomic<const char*> current_operation{""};

// Called from the watchdog thread, from the sanitizer's death callback and from a failing test. It
// reads nothing but the atomics, so it does not need the driver to be in a usable state.
void print_position() {
  std::fprintf(stderr, "random API driver: seed %u, step %d (%s); replay with ONDREL_RANDOM_API_SEED=%u\n",
               current_seed.load(), current_step.load(), current_operation.load(), current_seed.load());
}

// Ends the process when one step runs longer than kStepLimit, after saying where.
class Watchdog {
public:
  Watchdog() : thread_([this] { watch(); }) {
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(print_position);
#endif
  }
  // The loop looks at the flag between sleeps, so the join can take about 100 ms. Without the
  // join, destroying a thread object that is still running would terminate the process.
  ~Watchdog() {
    done_ = true;
    thread_.join();
  }
  // Has to be called before each step or frame. The limit counts from the latest call, so a loop
  // that leaves it out is treated as one long step and ends the process after 60 seconds.
  void step_started() { started_ = now(); }

private:
  // The steady clock is used so that a change of the system time cannot look like a hang or hide
  // one.
  static int64_t now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void watch() {
    while (!done_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      // Both sides are in milliseconds, so the limit is 60,000. With a look every 100 ms, a hang
      // is reported roughly 60.1 seconds after the step began.
      if (now() - started_ > std::chrono::duration_cast<std::chrono::milliseconds>(kStepLimit).count()) {
        std::fprintf(stderr, "random API driver: a step ran longer than %lld s\n",
                     static_cast<long long>(kStepLimit.count()));
        print_position();
        // The hung thread cannot be unwound from here, so the process ends without running
        // destructors or exit handlers, which might wait on that same thread. The exit status is
        // 3.
        std::_Exit(3);
      }
    }
  }

  std::atomic<bool> done_{false};
  std::atomic<int64_t> started_{now()};
  // Declared last on purpose of order: members are initialised in declaration order, so done_ and
  // started_ hold their values before the new thread reads them.
  std::thread thread_;
};

// Bytes in use on the heap: what ASan tracks in a sanitized build, malloc's count otherwise.
std::size_t live_heap_bytes() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

int64_t now_ms() { return g_get_real_time() / 1000; }

// NaN matches NaN, which a plain comparison would refuse, so a stored NaN can be checked against
// the model. Zeros of either sign also count as the same.
bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

int64_t saturating_add(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // A sum overflows only when both operands have the same sign, so the sign of b alone tells the
  // direction: INT64_MIN + -1 becomes INT64_MIN.
  return b > 0 ? INT64_MAX : INT64_MIN;
}

int64_t saturating_mul(int64_t a, int64_t b) {
  int64_t product = 0;
  if (!__builtin_mul_overflow(a, b, &product)) return product;
  // An overflowing product has no zero operand, so equal signs mean it left the range at the top
  // and different signs at the bottom.
  return (a < 0) == (b < 0) ? INT64_MAX : INT64_MIN;
}

// A stored value as the model knows it: its timestamp lies in [earliest, latest] (the
// chart stamps some values with a clock read inside the call).
struct Stored {
  double value;
  double earliest;
  double latest;
};

// The model of one bounded buffer: the newest `capacity` values, oldest first.
struct BufferModel {
  std::size_t capacity;
  std::deque<Stored> values;

  void add(const Stored& stored) {
    values.push_back(stored);
    // One value came in, so dropping one is enough to restore the limit. With a capacity of 2,
    // adding a, b and c leaves b and c, oldest first.
    if (values.size() > capacity) values.pop_front();
  }
};

// Random inputs of every kind.
class Random {
public:
  explicit Random(unsigned seed) : engine_(seed) {}

  uint32_t bits() { return static_cast<uint32_t>(engine_()); }
  // n has to be above zero, since it is the divisor. Callers with a size that may be zero go
  // through index instead.
  int below(int n) { return static_cast<int>(bits() % static_cast<uint32_t>(n)); }
  bool chance(int percent) { return below(100) < percent; }
  // Gives a reference to the array element, not a copy, so an array of pointers can be used to
  // choose what to write to. For a braced list the array is a temporary, and the result has to be
  // copied within the same statement.
  template <typename T, std::size_t N>
  const T& pick(const T (&choices)[N]) {
    return choices[below(static_cast<int>(N))];
  }

  double value() {
    static constexpr double specials[] = {0.0, -0.0, NAN, INFINITY, -INFINITY, DBL_MAX, -DBL_MAX, 1e308, -1e308,
                                          5e-324, -5e-324, FLT_MIN / 16, 1e9, 3e9, -1, 100};
    // Each of the four kinds is equally likely. The third draws the exponent evenly from -300 to
    // 300, so tiny and huge magnitudes come up as often as ordinary ones, and many results lie
    // outside the range of a float.
    switch (below(4)) {
      case 0: return pick(specials);
      case 1: return std::uniform_real_distribution<double>(-10, 110)(engine_);
      case 2: return std::pow(10.0, std::uniform_real_distribution<double>(-300, 300)(engine_)) * (chance(30) ? -1 : 1);
      default: return std::uniform_real_distribution<double>(0, 100)(engine_);
    }
  }

  // A length in pixels: ordinary, extreme or invalid.
  double length() {
    static constexpr double specials[] = {0.0, -0.0, -1, 0.5, 1, 2, 4, 10, 1000, 32767, 32768, 1e15, DBL_MAX,
                                          NAN, INFINITY, -INFINITY, 1e-300, -1e-300};
    return chance(60) ? std::uniform_real_distribution<double>(0, 6)(engine_) : pick(specials);
  }

  int32_t any_int() {
    static constexpr int32_t ends[] = {INT32_MIN, INT32_MIN + 1, -100000, -1, 0, 1, 2, INT32_MAX - 1, INT32_MAX};
    return chance(50) ? pick(ends) : std::uniform_int_distribution<int32_t>(-50, 400)(engine_);
  }

  int64_t timestamp(int64_t now) {
    static constexpr int64_t far[] = {INT64_MIN, INT64_MIN + 1, -1, 0, INT64_MAX - 1, INT64_MAX};
    // One in five stamps lies at an end of the integer range or next to zero, one within 1e12 ms
    // of now, which is about 31 years either way. The other three lie between 2 seconds ahead and
    // 120 seconds back, where the values are likely to be in view.
    switch (below(5)) {
      case 0: return pick(far);
      case 1: return now + std::uniform_int_distribution<int64_t>(-1000000000000, 1000000000000)(engine_);
      default: return now - std::uniform_int_distribution<int64_t>(-2000, 120000)(engine_);
    }
  }

  Gdk::RGBA color() {
    // The entry 1 appears three times to make a valid full component more frequent among the
    // invalid ones.
    static constexpr double parts[] = {0, 0.2, 0.5, 1, 1, 1, NAN, INFINITY, -INFINITY, -1, 2};
    Gdk::RGBA color;
    if (chance(70)) {
      std::uniform_real_distribution<double> unit(0, 1);
      color.set_rgba(unit(engine_), unit(engine_), unit(engine_), chance(50) ? 1.0 : unit(engine_));
    } else {
      color.set_rgba(pick(parts), pick(parts), pick(parts), pick(parts));
    }
    return color;
  }

  // A dash for a line style: any pattern, or for a serie's line either a refused one or a
  // long one. Lines through values far off the area run for millions of pixels, and Cairo
  // strokes every dash along them (a frame of many seconds with a dash of a few pixels).
  std::optional<Dash> dash(bool serie_line = false) {
    if (chance(30)) return std::nullopt;
    if (serie_line && chance(50)) return Dash{{200, 100}, 0};
    Dash dash;
    const int count = below(5);
    // One entry in five is negated, which makes patterns with negative parts common. A count of 0
    // leaves the pattern empty, so that case is covered too.
    for (int i = 0; i < count; ++i) dash.dashes.push_back(chance(80) ? length() : -length());
    dash.offset = chance(80) ? std::uniform_real_distribution<double>(-10, 10)(engine_) : length();
    // A random pattern that passes the check would be drawn along a serie's line, so a negative
    // entry is appended to have it refused. Axis lines are short and keep the accepted pattern.
    if (serie_line && Path::accepts_dash(dash)) dash.dashes.push_back(-1);
    return dash;
  }

  Glib::ustring name() {
    // The list mixes printf directives, an empty name, byte sequences that are not valid UTF-8,
    // multi-byte characters and a name too long for most layouts. Code that handles these names
    // must not assume valid text.
    static const char* const names[] = {"cpu", "", "%s%n%x", "a\xff\xfe", "\xe2\x82", "memory used", "∑ π",
                                        "a very long name that goes on and on and on and on and on and on"};
    return chance(80) ? Glib::ustring(pick(names)) : Glib::ustring("s" + std::to_string(bits() % 1000));
  }

  // An empty container yields 0, which is not a valid position in it, so callers check for
  // emptiness before they use the result.
  std::size_t index(std::size_t size) { return size == 0 ? 0 : bits() % size; }

private:
  std::mt19937 engine_;
};

// One real-time serie as the driver knows it, and the model of its buffer.
struct DrivenSerie {
  Glib::RefPtr<Serie> serie;
  // Sharing is what keeps bound lines correct: a value added through either serie changes the one
  // model, and check_buffers then compares both series with it.
  std::shared_ptr<BufferModel> model;  // shared with the bound lines that follow its buffer; null for none
};

struct DrivenStaticSerie {
  Glib::RefPtr<StaticSerie> serie;
  // Category values have no capacity, so this is a plain list in the order of adding. Names are
  // kept as raw bytes because some are not valid UTF-8.
  std::vector<std::pair<std::string, double>> model;
};

class Driver {
public:
  explicit Driver(unsigned seed) : random_(seed) {
    window_.set_default_size(600, 400);
    window_.add(box_);
    for (int i = 0; i < 2; ++i) {
      charts_.push_back(make_chart());
      static_charts_.push_back(make_static_chart());
    }
    window_.show_all();
    // Lets the window be mapped and the charts get their first sizes before the first step touches
    // them.
    iterate(20);
  }

  ~Driver() {
    // The charts are owned through raw pointers. Each leaves the box before it is deleted, and
    // this body runs before the box and the window are destroyed as members.
    for (Chart* chart : charts_) box_.remove(*chart), delete chart;
    for (StaticChart* chart : static_charts_) box_.remove(*chart), delete chart;
  }

  using Operation = std::pair<const char*, void (Driver::*)()>;

  // Runs one random operation; returns its name.
  const char* step() {
    static const Operation operations[] = {
        {"add value", &Driver::add_value},
        {"add value with timestamp", &Driver::add_value_with_timestamp},
        {"add collection", &Driver::add_collection},
        {"add value by index", &Driver::add_value_by_index},
        {"new serie", &Driver::new_serie},
        {"new chart", &Driver::new_chart},
        {"clear serie", &Driver::clear_serie},
        {"set line style", &Driver::set_line_style},
        {"set serie property", &Driver::set_serie_property},
        {"set renderer property", &Driver::set_renderer_property},
        {"set chart part", &Driver::set_chart_part},
        {"set layout", &Driver::set_layout},
        {"set axis", &Driver::set_axis},
        {"set font", &Driver::set_font},
        {"set categories", &Driver::set_categories},
        {"add category value", &Driver::add_category_value},
        {"resize window", &Driver::resize_window},
        {"refresh every", &Driver::refresh_every},
        {"render on an image", &Driver::render_on_image},
        {"render on an image", &Driver::render_on_image},
        {"render in the window", &Driver::render_in_window},
        {"export", &Driver::export_png},
        {"export to a file", &Driver::export_to},
        {"render at a size", &Driver::render_at_size},
        {"set view", &Driver::set_view},
    };
    // The choice is even over the 25 entries, so an operation listed twice runs twice as often.
    // The name is published before the call, so that a hang inside it is reported under the right
    // operation.
    const Operation& operation = random_.pick(operations);
    current_operation = operation.first;
    (this->*operation.second)();
    return operation.first;
  }

  // The stored values of every serie against the model.
  void check_buffers() const {
    for (const DrivenSerie& driven : series_) {
      // A serie whose renderer has no buffer, such as a threshold line, has nothing to compare.
      if (!driven.model) continue;
      const Glib::RefPtr<Values> values = driven.serie->get_values();
      const std::deque<Stored>& expected = driven.model->values;
      ASSERT_EQ(values->size(), expected.size()) << "serie " << driven.serie->get_name().raw();
      for (std::size_t i = 0; i < expected.size(); ++i) {
        const TimestampedValue& actual = values->get(i);
        ASSERT_TRUE(same(actual.value, expected[i].value)) << "value " << i << ": " << actual.value;
        // The chart may have read its clock at any moment during the call, so the stamp is checked
        // against a range. For stamps given by the driver both ends are equal and the check is
        // exact.
        ASSERT_GE(actual.timestamp, expected[i].earliest) << "value " << i;
        ASSERT_LE(actual.timestamp, expected[i].latest) << "value " << i;
      }
    }
    for (const DrivenStaticSerie& driven : static_series_) {
      const Glib::RefPtr<StaticValues> values = driven.serie->get_values();
      ASSERT_EQ(values->size(), driven.model.size());
      for (std::size_t i = 0; i < driven.model.size(); ++i) {
        // Compared as bytes, since comparing Glib::ustring objects collates them as text, which
        // invalid UTF-8 does not support.
        ASSERT_EQ(values->get(i).name.raw(), driven.model[i].first) << "value " << i;
        ASSERT_TRUE(same(values->get(i).value, driven.model[i].second)) << "value " << i;
      }
    }
  }

  // A steady scene for the memory check: each chart keeps the series it has, with full
  // buffers, fed ordinary values and drawn on every step.
  void steady_step(Canvas& canvas) {
    for (DrivenSerie& driven : series_) {
      // Values from 50 to 89. A buffer followed by bound lines gets one more value per follower in
      // each step, which does not matter once it is full, as each add then drops the oldest.
      if (driven.model) add_to(driven, 50 + random_.below(40));
    }
    for (Chart* chart : charts_) render_checked(*chart, canvas);
    for (StaticChart* chart : static_charts_) render_checked(*chart, canvas);
  }

  // Fills every buffer and quiets the scene down to values and styles that stay put.
  void settle() {
    for (Chart* chart : charts_) {
      // The size equals that of the canvas the memory test draws on, so the layout is ordinary
      // whatever the random steps left in the config.
      chart->config->set_width(400);
      chart->config->set_height(300);
      chart->refresh_every(100);
    }
    for (DrivenSerie& driven : series_) {
      if (!driven.model) continue;
      // Adding as many values as the buffer can hold fills it even when it was cleared just
      // before, and pushes out what the random steps put in. From then on an add should not make
      // it grow.
      for (std::size_t i = 0; i < driven.model->capacity; ++i) add_to(driven, 50);
    }
  }


private:
  Chart* make_chart() {
    auto* chart = new Chart(Config::create());
    box_.pack_start(*chart, true, true);
    chart->show();
    return chart;
  }

  StaticChart* make_static_chart() {
    auto* chart = new StaticChart(Config::create());
    chart->set_categories(std::make_shared<std::vector<Glib::ustring>>(
        std::vector<Glib::ustring>{"Mon", "Tue", "Wed", "Thu", "Fri"}));
    box_.pack_start(*chart, true, true);
    chart->show();
    return chart;
  }

  // Runs the main loop for up to `iterations` non-blocking passes.
  static void iterate(int iterations) {
    // Ends early when nothing is pending. The upper bound is needed because a chart that keeps
    // asking for redraws, or a very short refresh interval, could keep the loop busy without end.
    for (int i = 0; i < iterations && Glib::MainContext::get_default()->pending(); ++i) {
      Glib::MainContext::get_default()->iteration(false);
    }
  }

  Chart& any_chart() { return *charts_[random_.index(charts_.size())]; }
  StaticChart& any_static_chart() { return *static_charts_[random_.index(static_charts_.size())]; }

  DrivenSerie* any_serie() { return series_.empty() ? nullptr : &series_[random_.index(series_.size())]; }

  void add_to(DrivenSerie& driven, double value) {
    // The call is bracketed by two clock reads. If `before` is 1000 and `after` is 1002, a stamp
    // of 1000, 1001 or 1002 passes. The chart is picked at random, so it need not be one that
    // holds the serie.
    const double before = static_cast<double>(now_ms());
    any_chart().add_value(driven.serie, value);
    const double after = static_cast<double>(now_ms());
    if (driven.model) driven.model->add({value, before, after});
  }

  void add_value() {
    if (DrivenSerie* driven = any_serie()) add_to(*driven, random_.value());
  }

  void add_value_with_timestamp() {
    DrivenSerie* driven = any_serie();
    if (!driven) return;
    const double value = random_.value();
    const int64_t timestamp = random_.timestamp(now_ms());
    driven->serie->add_with_timestamp(value, timestamp);
    // The model converts the integer to double just as a stored stamp is a double. INT64_MAX
    // rounds up to 2^63 in that conversion, so comparing with the integer itself would be
    // misleading.
    const double stamp = static_cast<double>(timestamp);
    if (driven->model) driven->model->add({value, stamp, stamp});
  }

  void add_collection() {
    DrivenSerie* driven = any_serie();
    if (!driven) return;
    std::vector<double> collection(static_cast<std::size_t>(random_.below(40)));
    for (double& value : collection) value = random_.value();
    // Half of the spans come from the full int32 range, including zero and negative ones, for
    // which the stamps stand still or run backwards.
    const int32_t span = random_.chance(50) ? random_.any_int() : random_.below(2000);
    const int64_t before = now_ms();
    any_chart().add_unaware_timestamp_collection(driven->serie, collection, span);
    const int64_t after = now_ms();
    if (!driven->model) return;
    const int64_t count = static_cast<int64_t>(collection.size());
    for (int64_t i = 0; i < count; ++i) {
      // The expected stamp of value i is now - count * span + (i + 1) * span, so the last value is
      // stamped now. With 3 values and a span of 100 the stamps are now - 200, now - 100 and now.
      const auto stamp = [&](int64_t now) {
        return static_cast<double>(saturating_add(saturating_add(now, -saturating_mul(count, span)),
                                                  saturating_mul(i + 1, span)));
      };
      const double a = stamp(before), b = stamp(after);
      // The formula is evaluated for both clock reads, which gives the range for this value.
      // Taking the minimum and maximum keeps the range in order even if the system clock was set
      // back between the reads.
      driven->model->add({collection[static_cast<std::size_t>(i)], std::min(a, b), std::max(a, b)});
    }
  }

  void add_value_by_index() {
    Chart& chart = any_chart();
    // The upper end is included, so an index equal to the size, one past the last serie, comes up
    // regularly besides the wild ones.
    const int index = random_.chance(80) ? random_.below(static_cast<int>(chart.series->size()) + 1) : random_.any_int();
    const double value = random_.value();
    const double before = static_cast<double>(now_ms());
    try {
      chart.add_value_by_index(index, value);
    } catch (const ChartError& error) {
      // An unknown index must be reported with this code and must not store anything, so the model
      // stays as it is.
      EXPECT_EQ(error.code(), ChartError::SERIE_NOT_FOUND);
      return;
    }
    const double after = static_cast<double>(now_ms());
    const Glib::RefPtr<Serie> serie = chart.series->get(index);
    // The chart knows the serie only by its index, so the model is found by comparing pointers.
    // The search stops at the first match, because one call stores one value.
    for (DrivenSerie& driven : series_) {
      if (driven.serie == serie && driven.model) {
        driven.model->add({value, before, after});
        return;
      }
    }
  }

  void new_serie() {
    if (series_.size() >= kMaxSeries) return;
    static constexpr int capacities[] = {1, 2, 7, 64, 300};
    const int capacity = random_.pick(capacities);
    DrivenSerie driven;
    const Glib::RefPtr<Values> values = Values::create(capacity);
    const auto model = std::make_shared<BufferModel>(BufferModel{static_cast<std::size_t>(capacity), {}});
    Glib::RefPtr<SerieRenderer> renderer;
    switch (random_.below(9)) {
      case 0: renderer = Line::create(values); break;
      case 1: renderer = LineArea::create(values); break;
      case 2: renderer = SmoothLine::create(values); break;
      case 3: renderer = SmoothLineArea::create(values); break;
      case 4: renderer = Bar::create(values); break;
      case 5: renderer = ThresholdLine::create(random_.value()); break;
      default: {
        // Three of the nine draws ask for a bound line. It needs another serie with a buffer to
        // follow; when there is none, a plain line on the new buffer takes its place.
        DrivenSerie* followed = any_serie();
        if (!followed || !followed->model) {
          renderer = Line::create(values);
          break;
        }
        renderer = random_.chance(50) ? Glib::RefPtr<SerieRenderer>(MinBoundLine::from_serie(followed->serie))
                                      : Glib::RefPtr<SerieRenderer>(MaxBoundLine::from_serie(followed->serie));
        driven.serie = Serie::create(random_.name(), renderer);
        // The follower takes over the model of the serie it follows, and the buffer and model made
        // above go unused. The copy has to happen before register_everywhere, which can move the
        // elements `followed` points into.
        driven.model = followed->model;
        register_everywhere(driven);
        return;
      }
    }
    driven.serie = Serie::create(random_.name(), renderer);
    // A threshold line has no values, so it stays without a model, and the checks and adds skip
    // the model for it.
    if (renderer->get_values()) driven.model = model;
    register_everywhere(driven);

    if (static_series_.size() < kMaxSeries && random_.chance(50)) {
      DrivenStaticSerie category{StaticSerie::create(random_.name(), StaticLine::create(StaticValues::create())), {}};
      any_static_chart().add_serie(category.serie);
      static_series_.push_back(std::move(category));
    }
  }

  // Registers a new serie with one chart, sometimes both.
  void register_everywhere(DrivenSerie& driven) {
    any_chart().add_serie(driven.serie);
    // The second pick is independent of the first and may hit the same chart, so registering one
    // serie twice with one chart is also exercised.
    if (random_.chance(20)) any_chart().add_serie(driven.serie);
    // The argument is moved from here, so the caller must not use it after the call.
    series_.push_back(std::move(driven));
  }

  // Replaces a chart by a new one on a fresh or the same config, holding some of the series:
  // series leave a chart only with it.
  void new_chart() {
    const std::size_t at = random_.index(charts_.size());
    Chart* old = charts_[at];
    // The config is held by a shared pointer taken before the old chart is deleted, so it survives
    // the chart and the new one starts from whatever settings had piled up in it.
    const std::shared_ptr<Config> config = random_.chance(50) ? old->config : Config::create();
    box_.remove(*old);
    delete old;
    auto* chart = new Chart(config);
    box_.pack_start(*chart, true, true);
    chart->show();
    charts_[at] = chart;
    for (const DrivenSerie& driven : series_) {
      // About 40 percent of the series are left out. They stay in the driver's list and still
      // receive values, so a serie known to no chart is a normal state here.
      if (random_.chance(60)) chart->add_serie(driven.serie);
    }
  }

  void clear_serie() {
    if (DrivenSerie* driven = any_serie()) {
      driven->serie->clear();
      // For a serie that shares its buffer this empties the model of the other series as well,
      // just as the shared buffer itself is emptied.
      if (driven->model) driven->model->values.clear();
    }
    if (!static_series_.empty() && random_.chance(30)) {
      DrivenStaticSerie& driven = static_series_[random_.index(static_series_.size())];
      driven.serie->clear();
      driven.model.clear();
    }
  }

  // A line style of a serie, of a category serie or of an axis; `serie_line` says which.
  Glib::RefPtr<Path> any_path(bool& serie_line) {
    // Set to true up front and turned off only for axis lines, since the dash choice depends on
    // it. The result is null when there is no serie yet or the serie has no line, and callers have
    // to check for that.
    serie_line = true;
    switch (random_.below(4)) {
      case 0: {
        serie_line = false;
        Config& config = *any_chart().config;
        const Glib::RefPtr<Path> paths[] = {config.x_axis->axis, config.x_axis->lines, config.y_axis->axis,
                                            config.y_axis->lines};
        return random_.pick(paths);
      }
      case 1:
        if (!static_series_.empty()) return static_series_[random_.index(static_series_.size())].serie->get_line();
        [[fallthrough]];
      default:
        if (DrivenSerie* driven = any_serie()) return driven->serie->get_line();
        return {};
    }
  }

  void set_line_style() {
    bool serie_line = false;
    const Glib::RefPtr<Path> path = any_path(serie_line);
    if (!path) return;
    switch (random_.below(5)) {
      case 0: path->set_width(random_.length()); break;
      case 1: path->property_width() = random_.length(); break;
      case 2: path->set_color(random_.color()); break;
      case 3: path->set_visible(random_.chance(80)); break;
      default: path->dash = random_.dash(serie_line); break;
    }
  }

  void set_serie_property() {
    if (!static_series_.empty() && random_.chance(25)) {
      const Glib::RefPtr<StaticSerie> serie = static_series_[random_.index(static_series_.size())].serie;
      switch (random_.below(3)) {
        case 0: serie->set_name(random_.name()); break;
        case 1: serie->set_visible(random_.chance(80)); break;
        default: serie->set_main_color(random_.color()); break;
      }
      return;
    }
    DrivenSerie* driven = any_serie();
    if (!driven) return;
    const Glib::RefPtr<Serie> serie = driven->serie;
    switch (random_.below(5)) {
      case 0: serie->set_name(random_.name()); break;
      case 1: serie->set_visible(random_.chance(80)); break;
      case 2: serie->set_main_color(random_.color()); break;
      case 3: serie->property_main_color() = random_.color(); break;
      default: {
        Glib::RefPtr<Path> line;
        // One time in five the serie gets a null line. A new line takes a dash made for series, to
        // avoid short dashes along very long paths.
        if (random_.chance(80)) line = Path::create(random_.length(), random_.color(), random_.chance(80), random_.dash(true));
        serie->set_line(line);
      }
    }
  }

  void set_renderer_property() {
    DrivenSerie* driven = any_serie();
    if (!driven) return;
    const Glib::RefPtr<SerieRenderer> renderer = driven->serie->get_renderer();
    renderer->set_visible(random_.chance(85));
    // cast_dynamic gives null for a renderer of another type, so the checks stand side by side and
    // a setter runs only where the type fits.
    if (auto area = Glib::RefPtr<LineArea>::cast_dynamic(renderer)) area->set_area_alpha(random_.value());
    if (auto area = Glib::RefPtr<SmoothLineArea>::cast_dynamic(renderer)) area->set_area_alpha(random_.value());
    if (auto threshold = Glib::RefPtr<ThresholdLine>::cast_dynamic(renderer)) threshold->set_value(random_.value());
    if (auto smooth = Glib::RefPtr<SmoothLine>::cast_dynamic(renderer)) {
      if (random_.chance(30)) {
        smooth->set_region({});
      } else {
        // The two numbers are drawn independently, so they may come in either order, be equal, or
        // be NaN or infinite.
        std::shared_ptr<Region> region =
            random_.chance(50) ? Region::between(random_.value(), random_.value()) : Region::create(random_.value(), random_.value());
        region->set_line_color(random_.color());
        region->set_area_color(random_.color());
        smooth->set_region(region);
      }
    }
  }

  void set_chart_part() {
    const bool category = random_.chance(30);
    // The background and the legend are made before the target is chosen, and whichever is not
    // used is released on return. A null one tests setting a part to nothing.
    const Glib::RefPtr<Background> background =
        random_.chance(15) ? Glib::RefPtr<Background>() : Background::create();
    if (background) {
      background->set_color(random_.color());
      background->set_visible(random_.chance(85));
    }
    Glib::RefPtr<Legend> legend;
    switch (random_.below(4)) {
      case 0: break;
      case 1: legend = NoopLegend::create(); break;
      default: legend = HorizontalLegend::create();
    }
    if (legend) legend->set_visible(random_.chance(85));
    if (category) {
      StaticChart& chart = any_static_chart();
      switch (random_.below(3)) {
        case 0: chart.set_background(background); break;
        case 1: chart.set_legend(legend); break;
        default: {
          Glib::RefPtr<StaticGrid> grid = random_.chance(15) ? Glib::RefPtr<StaticGrid>() : StaticGrid::create();
          if (grid) grid->set_main_color(random_.color());
          chart.set_grid(grid);
        }
      }
      return;
    }
    Chart& chart = any_chart();
    switch (random_.below(4)) {
      case 0: chart.set_background(background); break;
      case 1: {
        if (legend) {
          // A fresh legend does not know the series already on the chart, so they are entered
          // before it is handed over.
          for (const Glib::RefPtr<Serie>& serie : *chart.series.operator->()) legend->add_legend(serie);
        }
        chart.set_legend(legend);
        break;
      }
      case 2: {
        Glib::RefPtr<Grid> grid = random_.chance(15) ? Glib::RefPtr<Grid>() : Grid::create();
        if (grid) grid->set_main_color(random_.color());
        chart.set_grid(grid);
        break;
      }
      default:
        if (chart.get_grid()) chart.get_grid()->set_visible(random_.chance(80));
    }
  }

  Config& any_config() { return random_.chance(70) ? *any_chart().config : *any_static_chart().config; }

  void set_layout() {
    Config& config = any_config();
    Padding& padding = config.padding;
    switch (random_.below(4)) {
      // Half of the values stay below 32, which gives combinations of the five lowest bits; the
      // rest are arbitrary bits that need not match any enumerator.
      case 0: padding.smart = static_cast<AutoPadding>(random_.chance(50) ? random_.bits() % 32 : random_.bits()); break;
      case 1: {
        int32_t* sides[] = {&padding.top, &padding.right, &padding.bottom, &padding.left};
        *random_.pick(sides) = random_.any_int();
        break;
      }
      default:
        if (random_.chance(50)) {
          config.set_width(random_.any_int());
        } else {
          config.set_height(random_.any_int());
        }
    }
  }

  void set_axis() {
    Config& config = any_config();
    static constexpr float floats[] = {NAN, INFINITY, -INFINITY, -1, 0, 1e-30f, 0.5f, 1, 2.5f, 10, 60, 1e9f, FLT_MAX};
    switch (random_.below(9)) {
      // The interval is 10 in half of the cases, which keeps some frames with an ordinary time
      // axis between those with NaN, zero or huge steps.
      case 0: config.x_axis->set_tick_interval(random_.chance(50) ? random_.pick(floats) : 10.0f); break;
      case 1: config.x_axis->set_tick_length(random_.pick(floats)); break;
      case 2: config.y_axis->set_tick_interval(random_.pick(floats)); break;
      case 3: config.y_axis->set_ratio_threshold(random_.pick(floats)); break;
      case 4:
        if (random_.chance(40)) {
          config.y_axis->fixed_max.reset();
        } else {
          config.y_axis->fixed_max = random_.value();
        }
        break;
      case 5: config.y_axis->set_unit(random_.name()); break;
      case 6: config.y_axis->set_visible(random_.chance(80)); break;
      case 7: config.x_axis->set_visible(random_.chance(80)); break;
      default: {
        const std::shared_ptr<Labels> labels[] = {config.x_axis->labels, config.y_axis->labels};
        random_.pick(labels)->set_visible(random_.chance(80));
      }
    }
  }

  void set_font() {
    Config& config = any_config();
    const std::shared_ptr<Font> fonts[] = {config.x_axis->labels->get_font(), config.y_axis->labels->get_font()};
    const std::shared_ptr<Font>& font = random_.pick(fonts);
    switch (random_.below(5)) {
      // The cast keeps the low 8 bits, so half of the sizes lie anywhere from 0 to 255, zero
      // included, and the others from 8 to 19.
      case 0: font->set_size(static_cast<uint8_t>(random_.chance(50) ? random_.bits() : 8 + random_.below(12))); break;
      case 1: font->set_face(random_.chance(50) ? Glib::ustring("Sans serif") : random_.name()); break;
      case 2: font->set_slant(static_cast<Cairo::FontSlant>(random_.below(3))); break;
      case 3: font->set_weight(static_cast<Cairo::FontWeight>(random_.below(2))); break;
      default: font->set_color(random_.color());
    }
  }

  void set_categories() {
    auto names = std::make_shared<std::vector<Glib::ustring>>();
    // The 300 case makes far more categories than there are pixels to label them well, and 0
    // leaves an empty list. pick returns a reference into the braced list, which is copied into
    // `count` before that list is gone.
    const int count = random_.pick({0, 1, 2, 5, 7, 300});
    for (int i = 0; i < count; ++i) names->push_back(random_.chance(90) ? Glib::ustring("c" + std::to_string(i)) : random_.name());
    any_static_chart().set_categories(names);
  }

  void add_category_value() {
    if (static_series_.empty()) return;
    DrivenStaticSerie& driven = static_series_[random_.index(static_series_.size())];
    // The category model has no capacity of its own, so this stops its growth, at 601 values, and
    // keeps the comparison after each step short.
    if (driven.model.size() > 600) return;
    // Which names match depends on the latest set_categories: "c3" needs at least 4 generated
    // names and "c299" all 300, while "Mon" and "Tue" belong to the list a chart starts with.
    static const char* const days[] = {"Mon", "Tue", "c3", "c299", "unknown"};
    const Glib::ustring name = random_.chance(70) ? Glib::ustring(random_.pick(days)) : random_.name();
    const double value = random_.value();
    driven.serie->add(name, value);
    driven.model.emplace_back(name.raw(), value);
  }

  void resize_window() {
    static constexpr std::pair<int, int> sizes[] = {{1, 1}, {2, 3}, {600, 400}, {1024, 768}, {200, 4000}, {3000, 2000}};
    const auto [width, height] = random_.pick(sizes);
    if (random_.chance(50)) {
      window_.resize(width, height);
    } else {
      Gtk::Widget& widget = random_.chance(50) ? static_cast<Gtk::Widget&>(any_chart())
                                                : static_cast<Gtk::Widget&>(any_static_chart());
      // In GTK -1 withdraws the request for that side. Half of a 1 pixel side is 0, so an empty
      // request is covered as well.
      widget.set_size_request(random_.chance(30) ? -1 : width / 2, random_.chance(30) ? -1 : height / 2);
    }
    // GTK applies a new size from the main loop, so without these passes the next step would still
    // see the old one.
    iterate(50);
  }

  void refresh_every() {
    static constexpr int intervals[] = {-1, 0, 1, 16, 100, 1000, INT32_MIN, INT32_MAX};
    any_chart().refresh_every(random_.pick(intervals));
  }

  // An error on a Cairo context is sticky: once set, the status stays and later drawing does
  // nothing. One look after the frame therefore finds a failure from any point within it.
  template <typename AnyChart>
  void render_checked(AnyChart& chart, Canvas& canvas) {
    chart.render(canvas.ctx);
    EXPECT_EQ(cairo_status(canvas.ctx->cobj()), CAIRO_STATUS_SUCCESS) << cairo_status_to_string(cairo_status(canvas.ctx->cobj()));
  }

  void render_on_image() {
    static constexpr std::pair<int, int> sizes[] = {{1, 1}, {400, 300}, {640, 360}, {37, 1000}};
    const auto [width, height] = random_.pick(sizes);
    Canvas canvas(width, height);
    if (random_.chance(70)) {
      render_checked(any_chart(), canvas);
    } else {
      render_checked(any_static_chart(), canvas);
    }
  }

  void render_in_window() {
    // queue_draw only marks the widgets as dirty; the frames are drawn in the loop passes that
    // follow.
    for (Chart* chart : charts_) chart->queue_draw();
    for (StaticChart* chart : static_charts_) chart->queue_draw();
    iterate(50);
  }

  void export_png() {
    Chart& chart = any_chart();
    // These fail at different stages: the folder is missing, the device accepts the open but not
    // the data, and the last path is a directory.
    static const char* const bad[] = {"/nonexistent-folder/chart.png", "/dev/full", "/"};
    const std::string path =
        random_.chance(50) ? Ondrel::Testing::child_path(directory_.path(), "chart.png") : random_.pick(bad);
    try {
      chart.to_png(path);
    } catch (const Glib::Error&) {
      // The writer's own errors reach the caller; nothing else changes.
    }
  }

  void export_to() {
    static const char* const names[] = {"chart.png", "chart.svg", "chart.pdf", "chart.PNG", "chart.bmp", "chart", ""};
    static constexpr int sizes[] = {-1, 0, 1, 2, 300, 32767, 32768, INT32_MAX, INT32_MIN};
    static constexpr double scales[] = {1, 1, 2, 0.5, 0, -1, NAN, INFINITY};
    const std::string folder = random_.chance(80) ? directory_.path() : "/nonexistent-folder";
    const std::string path = Ondrel::Testing::child_path(folder, random_.pick(names));
    // A side of 32767 pixels is accepted: drawn only on the unchecked paths, with a small other side.
    const int width = random_.chance(70) ? 10 + random_.below(300) : random_.pick(sizes);
    // A wide image gets at most 3 rows, so at scale 1 a width of 32767 comes to 98,301 pixels at
    // most and the step stays well within the time limit.
    const int height = width > 400 ? 1 + random_.below(3) : random_.chance(70) ? 10 + random_.below(300) : random_.pick(sizes);
    const double scale = random_.chance(70) ? 1.0 : random_.pick(scales);
    try {
      if (random_.chance(70)) {
        any_chart().export_to(path, width, height, scale);
      } else {
        any_static_chart().export_to(path, width, height, scale);
      }
    } catch (const Glib::Error&) {
      // A clear error for a bad name, size or scale, or the writer's own.
    }
  }

  void render_at_size() {
    Canvas canvas(1 + random_.below(400), 1 + random_.below(300));
    // The size passed to render is independent of the canvas, so the chart may be larger than its
    // target, and zero, negative or extreme sizes must leave the context without an error.
    const int width = random_.chance(70) ? random_.below(800) : random_.any_int();
    const int height = random_.chance(70) ? random_.below(600) : random_.any_int();
    if (random_.chance(70)) {
      any_chart().render(canvas.ctx, width, height);
    } else {
      any_static_chart().render(canvas.ctx, width, height);
    }
    EXPECT_EQ(cairo_status(canvas.ctx->cobj()), CAIRO_STATUS_SUCCESS);
  }

  void set_view() {
    Chart& chart = any_chart();
    static constexpr double spans[] = {0, 1, 60, 3600, 1e-9, 1e12, -1, NAN, INFINITY};
    switch (random_.below(8)) {
      case 0: chart.set_exact_paths(random_.chance(50)); break;
      case 1: chart.set_follows_live(random_.chance(60)); break;
      case 2: chart.set_span_end(random_.chance(60) ? static_cast<double>(random_.timestamp(now_ms())) : random_.value()); break;
      case 3: chart.set_span_length(random_.pick(spans)); break;
      case 4: chart.set_hover_readout(random_.chance(50)); break;
      case 5: chart.set_follows_theme(random_.chance(50)); break;
      case 6: {
        // A dark/light switch of the theme, which charts that follow it pick up.
        const Glib::RefPtr<Gtk::Settings> settings = Gtk::Settings::get_default();
        // The setting belongs to the whole process, not to one chart, so it also carries over to
        // later steps and seeds. The passes below let the change reach the widgets.
        settings->property_gtk_application_prefer_dark_theme() = random_.chance(50);
        iterate(20);
        break;
      }
      default: chart.config->y_axis->set_follows_view(random_.chance(50));
    }
  }

  Random random_;
  Ondrel::Testing::TemporaryDirectory directory_;
  Gtk::Window window_;
  Gtk::Box box_{Gtk::ORIENTATION_VERTICAL};
  std::vector<Chart*> charts_;
  std::vector<StaticChart*> static_charts_;
  std::vector<DrivenSerie> series_;
  std::vector<DrivenStaticSerie> static_series_;
};

std::vector<unsigned> seeds() {
  // Text that is not a number is read as seed 0. A given seed replaces the whole default list.
  if (const char* seed = g_getenv("ONDREL_RANDOM_API_SEED")) return {static_cast<unsigned>(std::strtoul(seed, nullptr, 10))};
  return {std::begin(kSeeds), std::end(kSeeds)};
}

int steps() {
  const char* text = g_getenv("ONDREL_RANDOM_API_STEPS");
  const int steps = text ? std::atoi(text) : 0;
  // A missing variable, zero, a negative number and text that is not a number lead to the default.
  return steps > 0 ? steps : kDefaultSteps;
}

// The driver sets invalid values on purpose, each refused with a critical: the log keeps
// only count of what matters, the warnings that say a frame or a part of one was lost to a
// Cairo error or an exception, and the last of them. It keeps no record per message, so
// that the memory it holds stays flat.
struct LostFrames {
  int count = 0;
  std::string last;
};
// Not reset between seeds or tests, so a lost frame in one test also fails a later one in the same
// process.
LostFrames lost_frames;

GLogWriterOutput count_lost_frames(GLogLevelFlags level, const GLogField* fields, gsize n_fields, gpointer) {
  // Returning HANDLED without writing anything is what silences the expected criticals. Messages
  // without the warning bit are dropped before their text is built.
  if ((level & G_LOG_LEVEL_WARNING) == 0) return G_LOG_WRITER_HANDLED;
  std::string message = Ondrel::Testing::log_message(fields, n_fields);
  // Ties the test to the wording of the library's warnings: if that phrase changes, lost frames
  // pass unnoticed.
  if (message.find("not drawn") == std::string::npos) return G_LOG_WRITER_HANDLED;
  ++lost_frames.count;
  lost_frames.last = std::move(message);
  return G_LOG_WRITER_HANDLED;
}

void install_log_writer() {
  // GLib allows the writer function to be set only once per process. The static local runs the
  // lambda on the first call and lets each seed and test call this freely.
  static const bool installed = [] {
    g_log_set_writer_func(count_lost_frames, nullptr, nullptr);
    return true;
  }();
  (void)installed;
}

}  // namespace

TEST(RandomApi, RandomSequencesKeepValuesFramesAndTheContextSound) {
  Watchdog watchdog;
  for (const unsigned seed : seeds()) {
    current_seed = seed;
    install_log_writer();
    Driver driver(seed);
    for (int step = 0; step < steps(); ++step) {
      current_step = step;
      watchdog.step_started();
      const char* operation = driver.step();
      // The trace begins after the step, so it covers the checks below but not an expectation that
      // failed inside the step; print_position names the step for those.
      SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step << " (" << operation
                                      << "); replay with ONDREL_RANDOM_API_SEED=" << seed);
      driver.check_buffers();
      // Checked after each step rather than at the end, so that the step just run is the one that
      // lost the frame.
      ASSERT_EQ(lost_frames.count, 0) << lost_frames.last;
      // A failed assertion in check_buffers only leaves that function, and expectations do not
      // leave at all, so the test has to ask for failures itself. It stops here because later
      // steps would run on a model that no longer matches.
      if (HasFatalFailure() || HasNonfatalFailure()) {
        print_position();
        return;
      }
    }
    current_step = -1;
  }
}

TEST(RandomApi, LiveMemoryStaysFlatOnceBuffersAreFull) {
  Watchdog watchdog;
  current_seed = 7;
  install_log_writer();
  Driver driver(7);
  for (int step = 0; step < 150; ++step) {
    current_step = step;
    watchdog.step_started();
    driver.step();
  }
  driver.settle();
  Canvas canvas(400, 300);
  const auto run = [&](int frames) {
    for (int frame = 0; frame < frames; ++frame) {
      // Each frame counts as a step of its own for the watchdog; otherwise 400 frames would have
      // to fit into one limit.
      watchdog.step_started();
      driver.steady_step(canvas);
    }
  };
  // The first 200 frames let caches and buffers that grow on first use reach their size, so they
  // are not taken for a leak.
  run(200);
  const std::size_t warm = live_heap_bytes();
  run(400);
  const std::size_t after = live_heap_bytes();
  // A few bytes kept per frame would add up to more than this over 400 frames of 4 charts.
  EXPECT_LT(static_cast<double>(after) - static_cast<double>(warm), 64.0 * 1024)
      << "live heap " << warm << " -> " << after << " bytes";
  driver.check_buffers();
  EXPECT_EQ(lost_frames.count, 0) << lost_frames.last;
}
