// Renders one picture per renderer and feature into PNG files, offscreen, for the README
// and the API reference: gallery [OUTPUT_FOLDER] (default docs/images). GTK needs a
// display to create widgets; the pictures themselves are drawn on image surfaces.
#include <gtk/gtk.h>
#include <gtkmm.h>
#include <ondrel.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// Size in pixels of the real-time and category charts alike, and of the surfaces they are drawn
// on.
constexpr int kWidth = 480;
constexpr int kHeight = 270;

// The library's own serie colours, which stay apart with every common colour-vision deficiency.
const Gdk::RGBA kBlue = Ondrel::palette_color(0);
const Gdk::RGBA kOrange = Ondrel::palette_color(1);
const Gdk::RGBA kGreen = Ondrel::palette_color(2);
const Gdk::RGBA kRed = Ondrel::palette_color(3);
const Gdk::RGBA kPurple = Ondrel::palette_color(6);

// Samples are kept apart from their serie and without times, because RealTimePicture stamps them
// twice with different spacing.
struct Sampled {
  Glib::RefPtr<Ondrel::Serie> serie;
  std::vector<double> samples;
};

// `count` samples of a slow wave around `centre` with a ripple, as a smoothed sensor gives.
std::vector<double> wave(int count, double centre, double swing, double phase) {
  // Values stay within 1.2 times `swing` of `centre`: centre 55 and swing 18 give 33.4 to 76.6 at
  // the widest. `count` must be at least 2, since the step divides by count - 1.
  std::vector<double> samples(count);
  for (int i = 0; i < count; ++i) {
    // Runs from 0 to 2 pi with both ends included: with 70 samples, i = 69 gives exactly one full
    // turn.
    const double t = 2 * M_PI * i / (count - 1);
    samples[i] = centre + swing * std::sin(1.5 * t + phase) + swing / 5 * std::sin(7.1 * t + 2 * phase);
  }
  return samples;
}

// The same wave with measurement noise of up to `noise` either way, the same on every run.
std::vector<double> noisy(std::vector<double> samples, double noise, guint32 seed) {
  // A generator of its own with a fixed seed makes the noise independent of the order in which
  // pictures are drawn.
  Glib::Rand rand(seed);
  for (double& sample : samples) sample += rand.get_double_range(-noise, noise);
  return samples;
}

Glib::RefPtr<Ondrel::Serie> styled(const Glib::ustring& name, const Glib::RefPtr<Ondrel::SerieRenderer>& renderer,
                                   const Gdk::RGBA& color, double width = 2) {
  auto serie = Ondrel::Serie::create(name, renderer);
  serie->set_main_color(color);
  serie->get_line()->set_width(width);
  return serie;
}

// Each call makes a new buffer, so no two series share values. The capacity is far above the
// longest sample list here, 90.
Glib::RefPtr<Ondrel::Values> buffer() { return Ondrel::Values::create(1000); }

// The moment every real-time picture shows at its right edge (1 June 2026, 14:30 UTC), so
// that the clock labels, and with them the pictures, are the same on every run.
constexpr int64_t kShownAt = 1780324200000;

// A real-time chart of the gallery's size whose values span its drawing area, the newest
// at the right edge: a first frame lays the chart out, then the values are stamped anew
// at the spacing that fills the area it left.
class RealTimePicture {
public:
  RealTimePicture() : config_(Ondrel::Config::create()), chart_(config_) {
    config_->set_width(kWidth);
    config_->set_height(kHeight);
    // Pins the right edge to the fixed moment instead of the current time; stamp() counts back
    // from the same constant.
    chart_.set_span_end(static_cast<double>(kShownAt));
  }

  std::shared_ptr<Ondrel::Config> config() const { return config_; }

  // A serie added without samples, such as a threshold or bound line, goes to the chart but is
  // skipped by stamp().
  void add(const Glib::RefPtr<Ondrel::Serie>& serie, std::vector<double> samples = {}) {
    chart_.add_serie(serie);
    if (!samples.empty()) sampled_.push_back({serie, std::move(samples)});
  }

  Cairo::RefPtr<Cairo::ImageSurface> render() {
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kWidth, kHeight);
    auto ctx = Cairo::Context::create(surface);
    // The drawing area is unknown until a frame has been laid out, so this span of 1000 seconds is
    // only provisional.
    stamp(1000);
    chart_.render(ctx);
    // The ratio is in pixels per second, so width divided by ratio is the time in view: 400 pixels
    // at a ratio of 4 would be 100 seconds.
    const double seconds = config_->boundaries().width / config_->x_axis->get_ratio();
    // Without this the provisional values would stay in the buffers beside the newly stamped ones.
    // Only series with samples are cleared.
    for (const Sampled& s : sampled_) s.serie->clear();
    stamp(seconds);
    chart_.render(ctx);
    return surface;
  }

private:
  // Spreads each serie's samples evenly over `seconds`, whatever their number, so series of
  // different lengths start and end together. A serie needs at least two samples, because the step
  // divides by the index of the last one.
  void stamp(double seconds) {
    for (const Sampled& s : sampled_) {
      const std::size_t last = s.samples.size() - 1;
      const double step_ms = seconds * 1000 / static_cast<double>(last);
      for (std::size_t i = 0; i <= last; ++i) {
        // The last sample falls exactly on kShownAt. With 70 samples over 138 seconds the step is
        // 2000 ms, so the first lies 138000 ms earlier. Rounding the product rather than the step
        // keeps rounding errors from adding up.
        s.serie->add_with_timestamp(s.samples[i], kShownAt - std::llround(static_cast<double>(last - i) * step_ms));
      }
    }
  }

  std::shared_ptr<Ondrel::Config> config_;
  Ondrel::Chart chart_;
  std::vector<Sampled> sampled_;
};

Cairo::RefPtr<Cairo::ImageSurface> line() {
  RealTimePicture picture;
  picture.config()->y_axis->set_unit("%");
  picture.add(styled("cpu", Ondrel::Line::create(buffer()), kOrange), noisy(wave(70, 55, 18, 0), 6, 1));
  picture.add(styled("disk", Ondrel::Line::create(buffer()), kBlue), noisy(wave(70, 22, 8, 2), 4, 2));
  return picture.render();
}

Cairo::RefPtr<Cairo::ImageSurface> smooth_line() {
  RealTimePicture picture;
  picture.config()->y_axis->set_unit(" °C");
  picture.add(styled("outside", Ondrel::SmoothLine::create(buffer()), kBlue), wave(18, 14, 6, 1));
  picture.add(styled("inside", Ondrel::SmoothLine::create(buffer()), kOrange), wave(18, 21, 1.5, 3));
  return picture.render();
}

Cairo::RefPtr<Cairo::ImageSurface> areas() {
  RealTimePicture picture;
  picture.config()->y_axis->set_unit(" MB");
  picture.add(styled("cache", Ondrel::LineArea::create(buffer()), kBlue), wave(60, 60, 15, 0.5));
  picture.add(styled("heap", Ondrel::SmoothLineArea::create(buffer()), kOrange), wave(30, 25, 10, 2.5));
  return picture.render();
}

Cairo::RefPtr<Cairo::ImageSurface> bars() {
  RealTimePicture picture;
  picture.config()->y_axis->set_unit(" req");
  picture.add(styled("requests", Ondrel::Bar::create(buffer()), kPurple), wave(40, 50, 25, 0));
  return picture.render();
}

Cairo::RefPtr<Cairo::ImageSurface> reference_lines() {
  RealTimePicture picture;
  picture.config()->y_axis->set_unit("%");
  // Kept in a variable because both bound lines below are made from this same serie and take their
  // level from it.
  auto load = styled("load", Ondrel::Line::create(buffer()), kBlue);
  picture.add(load, noisy(wave(70, 45, 15, 1), 4, 3));
  // The load can range from 23 to 67 (45, plus or minus 18 of wave and 4 of noise), so a limit of
  // 55 lies inside its range.
  picture.add(styled("limit", Ondrel::ThresholdLine::create(55), kRed, 1.5));
  picture.add(styled("lowest", Ondrel::MinBoundLine::from_serie(load), kGreen, 1));
  picture.add(styled("highest", Ondrel::MaxBoundLine::from_serie(load), kOrange, 1));
  return picture.render();
}

Cairo::RefPtr<Cairo::ImageSurface> value_band() {
  RealTimePicture picture;
  picture.config()->y_axis->set_unit("%");
  auto renderer = Ondrel::SmoothLineArea::create(buffer());
  // A copy, so that the fill can be made translucent while kRed stays opaque for the lines.
  Gdk::RGBA hot_area = kRed;
  hot_area.set_alpha(0.25);
  // The wave stays between 20 and 80, so only its upper part enters the region that starts at 65.
  // The threshold line added below marks that lower edge and must be changed together with it.
  renderer->set_region(Ondrel::Region::between(65, 100)->with_line_color(kRed)->with_area_color(hot_area));
  picture.add(styled("temperature", renderer, kBlue), wave(30, 50, 25, 0.3));
  picture.add(styled("alarm at 65", Ondrel::ThresholdLine::create(65), kRed, 1));
  return picture.render();
}

Cairo::RefPtr<Cairo::ImageSurface> gaps() {
  RealTimePicture picture;
  std::vector<double> samples = noisy(wave(90, 40, 15, 1), 2, 4);
  const double missing = std::numeric_limits<double>::quiet_NaN();
  // Samples 25 to 32 and 60 to 63 become NaN, which is drawn as a gap. They keep their places in
  // the list, so the values after a gap are still stamped at the right time.
  for (int i = 25; i < 33; ++i) samples[i] = missing;
  for (int i = 60; i < 64; ++i) samples[i] = missing;
  picture.add(styled("sensor with dropouts", Ondrel::Line::create(buffer()), kGreen), samples);
  return picture.render();
}

Cairo::RefPtr<Cairo::ImageSurface> negative_values() {
  RealTimePicture picture;
  picture.config()->y_axis->set_unit(" °C");
  // This wave lies within -7.8 and 13.8 and the bars within -7.8 and 5.8, so the value axis has to
  // cover both sides of 0.
  picture.add(styled("outside", Ondrel::SmoothLineArea::create(buffer()), kBlue), wave(30, 3, 9, 4));
  picture.add(styled("change per hour", Ondrel::Bar::create(buffer()), kOrange), noisy(wave(45, -1, 4, 1), 2, 5));
  return picture.render();
}

// Uses the static chart directly, since its values belong to named categories and need no time
// stamps.
Cairo::RefPtr<Cairo::ImageSurface> category_chart() {
  auto config = Ondrel::Config::create();
  config->set_width(kWidth);
  config->set_height(kHeight);
  config->y_axis->set_unit(" visits");
  Ondrel::Static::StaticChart chart(config);
  const std::vector<Glib::ustring> days{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  chart.set_categories(std::make_shared<std::vector<Glib::ustring>>(days));
  // Each list needs one value per entry of `days`, in the same order, because the loop below
  // indexes both with `day`.
  const std::vector<std::pair<Glib::ustring, std::vector<double>>> weeks{
      {"last week", {80, 96, 104, 99, 83, 42, 31}}, {"this week", {92, 110, 121, 97, 88, 51, 26}}};
  for (std::size_t w = 0; w < weeks.size(); ++w) {
    auto serie = Ondrel::Static::StaticSerie::create(
        weeks[w].first, Ondrel::Static::StaticLine::create(Ondrel::Static::StaticValues::create()));
    serie->set_main_color(w == 0 ? kBlue : kOrange);
    serie->get_line()->set_width(2);
    chart.add_serie(serie);
    for (std::size_t day = 0; day < days.size(); ++day) serie->add(days[day], weeks[w].second[day]);
  }
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kWidth, kHeight);
  auto ctx = Cairo::Context::create(surface);
  // Two frames go to the same surface, as in RealTimePicture::render(), but no values change
  // between them.
  chart.render(ctx);
  chart.render(ctx);
  return surface;
}

struct Picture {
  const char* file;
  std::function<Cairo::RefPtr<Cairo::ImageSurface>()> draw;
};

const std::vector<Picture>& pictures() {
  // Built on the first call and then reused. main() draws and writes in this order, and a new
  // drawing function yields a file only once it is listed here.
  static const std::vector<Picture> all{
      {"line.png", line},
      {"smooth_line.png", smooth_line},
      {"areas.png", areas},
      {"bars.png", bars},
      {"reference_lines.png", reference_lines},
      {"value_band.png", value_band},
      {"gaps.png", gaps},
      {"negative_values.png", negative_values},
      {"category_chart.png", category_chart},
  };
  return all;
}

}  // namespace

// Exits with 2 on wrong usage and 1 when there is no display or a picture fails. The first failure
// ends the run, leaving the files already written in place.
int main(int argc, char* argv[]) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: %s [OUTPUT_FOLDER]\n", argv[0]);
    return 2;
  }
  // The folder has to exist already: writing a PNG does not create it.
  const std::string folder = argc == 2 ? argv[1] : "docs/images";
  // The clock labels read local time: the same zone everywhere gives the same pictures.
  g_setenv("TZ", "UTC", TRUE);
  // Unlike gtk_init, this returns false when no display can be opened, which leaves room for the
  // hint below.
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "%s: no display; run it under xvfb-run\n", argv[0]);
    return 1;
  }
  // gtk_init_check starts only the C library. This registers the gtkmm wrappers, which
  // Gtk::Application would otherwise do.
  Gtk::Main::init_gtkmm_internals();
  try {
    for (const Picture& picture : pictures()) {
      const std::string path = folder + "/" + picture.file;
      picture.draw()->write_to_png(path);
      std::printf("%s\n", path.c_str());
    }
  } catch (const Glib::Error& error) {
    // Glib::Error does not derive from std::exception in gtkmm 3, so it needs a handler of its
    // own.
    std::fprintf(stderr, "%s: %s\n", argv[0], error.what().c_str());
    return 1;
  } catch (const std::exception& error) {
    // cairomm reports a failed PNG write, for example to a missing folder, through standard
    // exceptions.
    std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
    return 1;
  }
  return 0;
}
