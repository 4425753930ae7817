// The cost of a frame's chrome: Chart::render of a chart whose four series are hidden
// (background, grid, clock and value labels, legend, at the library's defaults), against
// the same frame with the background alone. The view is paused, so that every frame
// shows the same picture; and the chrome of a chart whose view scrolls on every frame.

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>

#include <ondrel.hpp>

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr double kEpoch = 1.7e12;

struct ChromeScene {
  std::unique_ptr<Ondrel::Chart> chart = std::make_unique<Ondrel::Chart>(Ondrel::Config::create());
  Cairo::RefPtr<Cairo::ImageSurface> surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kWidth, kHeight);
  Cairo::RefPtr<Cairo::Context> ctx = Cairo::Context::create(surface);

  explicit ChromeScene(bool background_only) {
    chart->config->set_width(kWidth);
    chart->config->set_height(kHeight);
    if (background_only) {
      chart->set_grid({});
      chart->set_legend({});
    }
    for (int s = 0; s < 4; ++s) {
      auto values = Ondrel::Values::create(16);
      values->add({kEpoch, 10.0 * (s + 1)});
      auto serie = Ondrel::Serie::create("serie " + std::to_string(s), Ondrel::Line::create(values));
      serie->get_renderer()->set_visible(false);
      chart->add_serie(serie);
    }
    chart->set_span_end(kEpoch);
    // The first frame measures the labels and the legend, the second makes room for them.
    render();
    render();
  }

  void render() {
    chart->render(ctx);
    surface->flush();
  }
};

void chrome(benchmark::State& state, bool background_only, bool scrolling) {
  if (!gdk_display_get_default()) {
    state.SkipWithError("no display: the chart is a widget");
    return;
  }
  ChromeScene scene(background_only);
  double end = kEpoch;
  for (auto _ : state) {
    // A sixth of a second: a pixel at the time axis' own scale.
    if (scrolling) scene.chart->set_span_end(end += 1000.0 / 6);
    scene.render();
  }
}

int register_chrome() {
  for (const bool scrolling : {false, true}) {
    const std::string suffix = scrolling ? "/Scrolling" : "/Paused";
    for (const bool background_only : {false, true}) {
      const std::string name = (background_only ? "Chrome_Baseline" : "Chrome") + suffix;
      benchmark::RegisterBenchmark(name.c_str(), chrome, background_only, scrolling)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  return 0;
}

const int registered = register_chrome();

}  // namespace
