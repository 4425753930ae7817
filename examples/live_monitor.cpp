// Live system monitor: one line per CPU core from /proc/stat, their average as a smoothed
// line recoloured while it runs in the busy band, the busiest core as bars, the memory in
// use from /proc/meminfo as a filled smoothed area recoloured while memory runs short, and
// reference lines at the busy threshold and at the lowest and highest average seen,
// sampled every second; the change of the average from one second to the next goes below
// 0 whenever the load falls. Where /proc cannot be read it plots generated signals instead.
// Every serie takes the next colour of the library's palette; the chart follows the GTK
// theme, and "Dark" switches it between light and dark. "Save PNG" writes the chart into
// the directory the demo was started from and prints the path. A hint under the chart
// says how to explore it: scroll back, zoom, hover for values, hide series.
// A second tab shows a category chart: visits per weekday. `--fill N` starts every serie
// with N generated values over the span in view, to watch the chart keep its refresh
// rate with that many values.

#include <glibmm/datetime.h>
#include <glibmm/main.h>
#include <gtkmm.h>
#include <ondrel.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "weekday_page.hpp"

namespace {

constexpr int kBufferSize = 300;
constexpr unsigned kSampleMs = 1000;
constexpr double kBusy = 75;          // percent: the band and threshold of a busy processor
constexpr double kMemoryPressure = 60;  // percent: the band of a memory running short

// Percent of time each core was busy between two reads of /proc/stat.
class CpuSampler {
public:
  CpuSampler() : previous_(read()) {}

  bool available() const { return !previous_.empty(); }
  std::size_t cores() const { return previous_.size(); }

  std::vector<double> sample() {
    std::vector<Times> current = read();
    std::vector<double> busy;
    for (std::size_t i = 0; i < current.size() && i < previous_.size(); ++i) {
      const double total = current[i].total - previous_[i].total;
      const double idle = current[i].idle - previous_[i].idle;
      busy.push_back(total > 0 ? 100.0 * (total - idle) / total : 0.0);
    }
    previous_ = std::move(current);
    return busy;
  }

private:
  struct Times {
    double total = 0;
    double idle = 0;
  };

  static std::vector<Times> read() {
    std::vector<Times> cores;
    std::ifstream stat("/proc/stat");
    std::string line;
    while (std::getline(stat, line)) {
      if (line.rfind("cpu", 0) != 0 || line.size() < 4 || !std::isdigit(static_cast<unsigned char>(line[3]))) continue;
      std::istringstream fields(line.substr(line.find(' ')));
      Times times;
      double field = 0;
      for (int i = 0; i < 8 && fields >> field; ++i) {
        times.total += field;
        if (i == 3 || i == 4) times.idle += field;  // idle and iowait
      }
      cores.push_back(times);
    }
    return cores;
  }

  std::vector<Times> previous_;
};

// Percent of memory in use, or NaN when /proc/meminfo cannot be read (drawn as a gap).
double memory_in_use() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  double amount = 0, total = 0, available = -1;
  std::string unit;
  while (meminfo >> key >> amount) {
    std::getline(meminfo, unit);
    if (key == "MemTotal:") total = amount;
    if (key == "MemAvailable:") available = amount;
  }
  return total > 0 && available >= 0 ? 100.0 * (1.0 - available / total) : NAN;
}

Glib::RefPtr<Ondrel::Serie> styled_serie(const Glib::ustring& name, const Glib::RefPtr<Ondrel::SerieRenderer>& renderer,
                                         const Gdk::RGBA& color, double width) {
  auto serie = Ondrel::Serie::create(name, renderer);
  serie->set_main_color(color);
  serie->get_line()->set_width(width);
  return serie;
}

// The capacity of every buffer: room for the values `--fill` starts with.
int buffer_size = kBufferSize;

Glib::RefPtr<Ondrel::Values> buffer() { return Ondrel::Values::create(buffer_size); }

// Removes "--fill N" from the command line (GTK would refuse it) and returns N, 0 without it.
int take_fill_option(int& argc, char* argv[]) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) != "--fill") continue;
    const int count = std::max(0, std::atoi(argv[i + 1]));
    for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
    argc -= 2;
    return count;
  }
  return 0;
}

Glib::RefPtr<Ondrel::Serie> line_serie(const Glib::ustring& name, const Gdk::RGBA& color, double width) {
  return styled_serie(name, Ondrel::Line::create(buffer()), color, width);
}

// A smoothed line drawn in the alarm colour while it runs above the busy threshold.
Glib::RefPtr<Ondrel::Serie> average_serie(const Glib::ustring& name, const Gdk::RGBA& color) {
  auto renderer = Ondrel::SmoothLine::create(buffer());
  renderer->set_region(Ondrel::Region::between(kBusy, 100)->with_line_color(Gdk::RGBA("#ff3b30")));
  return styled_serie(name, renderer, color, 2.5);
}

// A filled smoothed area whose curve and fill turn amber while memory runs short.
Glib::RefPtr<Ondrel::Serie> memory_serie(const Glib::ustring& name, const Gdk::RGBA& color) {
  auto renderer = Ondrel::SmoothLineArea::create(buffer());
  renderer->set_area_alpha(0.25);
  Gdk::RGBA amber("#ffb020");
  amber.set_alpha(0.2);
  renderer->set_region(Ondrel::Region::between(kMemoryPressure, 100)->with_line_color(Gdk::RGBA("#ffb020"))->with_area_color(amber));
  return styled_serie(name, renderer, color, 1.5);
}

class LiveMonitor : public Gtk::Window {
public:
  explicit LiveMonitor(int fill)
      : chart_(make_config()), save_("Save PNG"), dark_("Dark"), start_folder_(Glib::get_current_dir()) {
    const bool real = cpu_.available();
    set_title(real ? "Ondrel live monitor" : "Ondrel live monitor (generated signals)");
    set_default_size(960, 540);

    Gdk::RGBA bars = next_color();
    bars.set_alpha(0.3);
    busiest_ = styled_serie(real ? "busiest core" : "largest signal", Ondrel::Bar::create(buffer()), bars, 1.0);
    chart_.add_serie(busiest_);
    const std::size_t lines = real ? cpu_.cores() : 4;
    for (std::size_t i = 0; i < lines; ++i) {
      const Glib::ustring name = (real ? "cpu " : "signal ") + std::to_string(i);
      cores_.push_back(line_serie(name, next_color(), 1.0));
      chart_.add_serie(cores_.back());
    }
    memory_ = memory_serie(real ? "memory" : "slow signal", next_color());
    chart_.add_serie(memory_);
    average_ = average_serie(real ? "cpu average" : "signal average", next_color());
    chart_.add_serie(average_);
    change_ = line_serie(real ? "change of the average" : "change of the signal average", next_color(), 1.5);
    chart_.add_serie(change_);
    chart_.add_serie(styled_serie("busy", Ondrel::ThresholdLine::create(kBusy), next_color(), 1.0));
    chart_.add_serie(styled_serie("lowest average", Ondrel::MinBoundLine::from_serie(average_), next_color(), 1.0));
    chart_.add_serie(styled_serie("highest average", Ondrel::MaxBoundLine::from_serie(average_), next_color(), 1.0));
    chart_.set_follows_theme(true);
    if (fill > 0) fill_every_serie(fill);

    save_.signal_clicked().connect(sigc::mem_fun(*this, &LiveMonitor::save_png));
    dark_.set_active(Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme());
    dark_.signal_toggled().connect(
        [this] { Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = dark_.get_active(); });
    status_.set_xalign(0);
    bar_.set_spacing(12);
    bar_.set_border_width(6);
    bar_.pack_start(save_, Gtk::PACK_SHRINK);
    bar_.pack_start(dark_, Gtk::PACK_SHRINK);
    bar_.pack_start(status_, Gtk::PACK_EXPAND_WIDGET);
    chart_.signal_serie_toggled().connect([this](const Glib::RefPtr<Ondrel::Serie>& serie) {
      status_.set_text(serie->get_name() + (serie->get_visible() ? " shown" : " hidden"));
    });
    hint_.set_xalign(0);
    hint_.set_ellipsize(Pango::ELLIPSIZE_END);
    hint_.set_margin_start(6);
    hint_.get_style_context()->add_class("dim-label");
    layout_.pack_start(chart_, Gtk::PACK_EXPAND_WIDGET);
    layout_.pack_start(hint_, Gtk::PACK_SHRINK);
    layout_.pack_start(bar_, Gtk::PACK_SHRINK);
    pages_.append_page(layout_, "Live");
    pages_.append_page(weekdays_, "Per weekday");
    add(pages_);
    show_all();

    sampler_ = Glib::signal_timeout().connect(sigc::mem_fun(*this, &LiveMonitor::sample), kSampleMs);
  }

  ~LiveMonitor() override { sampler_.disconnect(); }

private:
  static std::shared_ptr<Ondrel::Config> make_config() {
    auto config = Ondrel::Config::create();
    config->y_axis->set_unit("%");
    config->y_axis->set_follows_view(true);
    return config;
  }

  Gdk::RGBA next_color() { return Ondrel::palette_color(colors_used_++); }

  // `count` noisy values per serie, ending now and spread over the two and a half minutes
  // the chart shows at its default time scale.
  void fill_every_serie(int count) {
    const int span_ms = std::max(1, 150000 / count);
    std::vector<double> values(static_cast<std::size_t>(count));
    int serie = 0;
    for (const auto& target : {busiest_, memory_, average_, change_}) {
      for (int i = 0; i < count; ++i) values[i] = 50 + 30 * std::sin(i * 0.0005 + serie) + 10 * std::sin(i * 1.7);
      chart_.add_unaware_timestamp_collection(target, values, span_ms);
      ++serie;
    }
    for (const auto& core : cores_) {
      for (int i = 0; i < count; ++i) values[i] = 40 + 25 * std::sin(i * 0.0003 + serie) + 15 * std::sin(i * 2.3 + serie);
      chart_.add_unaware_timestamp_collection(core, values, span_ms);
      ++serie;
    }
  }

  bool sample() {
    try {
      add_samples();
    } catch (const std::exception& error) {
      g_warning("Sample skipped: %s", error.what());
    }
    return true;
  }

  void add_samples() {
    ++tick_;
    std::vector<double> busy;
    if (cpu_.available()) {
      busy = cpu_.sample();
      chart_.add_value(memory_, memory_in_use());
    } else {
      for (std::size_t i = 0; i < cores_.size(); ++i) {
        const double phase = tick_ / (6.0 + 3.0 * i) + i;
        busy.push_back(std::clamp(55 + 25 * std::sin(tick_ / 20.0) + 20 * std::sin(phase) * std::cos(phase / 3), 0.0, 100.0));
      }
      chart_.add_value(memory_, 55 + 30 * std::sin(tick_ / 40.0));
    }
    if (busy.empty()) return;
    for (std::size_t i = 0; i < busy.size() && i < cores_.size(); ++i) chart_.add_value(cores_[i], busy[i]);
    double sum = 0;
    for (const double value : busy) sum += value;
    const double average = sum / static_cast<double>(busy.size());
    chart_.add_value(average_, average);
    // Percentage points per second, below 0 whenever the load falls.
    if (!std::isnan(previous_average_)) chart_.add_value(change_, average - previous_average_);
    previous_average_ = average;
    chart_.add_value(busiest_, *std::max_element(busy.begin(), busy.end()));
  }

  // The chart as it is on screen, drawn afresh at its size and scale.
  void save_png() {
    const std::string file = Glib::build_filename(
        start_folder_, "ondrel-live-" + Glib::DateTime::create_now_local().format("%Y%m%d-%H%M%S") + ".png");
    try {
      chart_.export_to(file, chart_.get_allocated_width(), chart_.get_allocated_height(), chart_.get_scale_factor());
      status_.set_text("Saved " + file);
      std::cout << "Saved " << file << std::endl;
    } catch (const Glib::Error& error) {
      status_.set_text("Not saved: " + error.what());
      std::cerr << "Not saved: " << error.what() << std::endl;
    }
  }

  CpuSampler cpu_;
  Ondrel::Chart chart_;
  std::vector<Glib::RefPtr<Ondrel::Serie>> cores_;
  Glib::RefPtr<Ondrel::Serie> memory_;
  Glib::RefPtr<Ondrel::Serie> average_;
  Glib::RefPtr<Ondrel::Serie> busiest_;
  Glib::RefPtr<Ondrel::Serie> change_;
  Gtk::Box layout_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box bar_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Button save_;
  Gtk::ToggleButton dark_;
  Gtk::Label status_;
  Gtk::Label hint_{
      "Drag to scroll back, wheel or +/- to zoom, space to pause, End or double-click for live, "
      "a legend click or 1-9 to hide a serie"};
  WeekdayPage weekdays_;
  Gtk::Notebook pages_;
  sigc::connection sampler_;
  long tick_ = 0;
  std::size_t colors_used_ = 0;
  double previous_average_ = NAN;
  const std::string start_folder_;
};

}  // namespace

int main(int argc, char* argv[]) {
  const int fill = take_fill_option(argc, argv);
  buffer_size = std::max(kBufferSize, fill);
  auto app = Gtk::Application::create(argc, argv, "org.ondrel.LiveMonitor", Gio::APPLICATION_NON_UNIQUE);
  LiveMonitor window(fill);
  return app->run(window);
}
