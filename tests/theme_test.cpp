/*
 * Checks that a chart following the GTK theme takes its colours, keeps its text readable, reacts
 * to a switch while on screen and gives the earlier colours back afterwards. The theme lives in
 * the process-wide GTK settings, so each test holds a Theme object for its whole length, and its
 * destructor clears the dark preference for the next test. Colours are read both from the chart's
 * objects and from rendered pixels.
 */
#include <gtest/gtest.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/settings.h>
#include <gtkmm/stylecontext.h>

#include <algorithm>
#include <string>

#include "canvas.hpp"
#include "main_loop.hpp"
#include "shown_widget.hpp"
#include <ondrel/chart/chart.hpp>
#include <ondrel/renderers/line.hpp>
#include <ondrel/style/contrast.hpp>
#include <ondrel/style/rgba.hpp>

using namespace Ondrel;
using Ondrel::detail::contrast_ratio;
using Ondrel::detail::relative_luminance;
using Ondrel::Testing::Canvas;

namespace {

// Puts GTK on Adwaita, light or dark, and back on light when it goes.
class Theme {
public:
  explicit Theme(bool dark) {
    settings_->property_gtk_theme_name() = "Adwaita";
    set_dark(dark);
  }
  ~Theme() { set_dark(false); }
  void set_dark(bool dark) { settings_->property_gtk_application_prefer_dark_theme() = dark; }

private:
  // Initialised before the constructor's body, which already writes through it. GTK has default
  // settings only where there is a default screen.
  Glib::RefPtr<Gtk::Settings> settings_ = Gtk::Settings::get_default();
};

// Treats the pixel as opaque whatever its alpha, which suits spots where the chart has painted an
// opaque background.
Gdk::RGBA pixel_color(const Canvas& canvas, int x, int y) {
  const Canvas::Pixel p = canvas.at(x, y);
  return rgba(p.red / 255.0, p.green / 255.0, p.blue / 255.0, 1);
}

// The text pixel of [x0, x1) x [y0, y1) that stands out most from `background`.
double strongest_contrast(const Canvas& canvas, const Gdk::RGBA& background, int x0, int y0, int x1, int y1) {
  // 1 is the ratio of two equal colours and the lowest there is, so an empty rectangle gives 1.
  double strongest = 1;
  for (int y = y0; y < y1; ++y) {
    // The maximum is what counts: antialiased edges blend text and background, and only pixels a
    // stroke covers fully show the text's real contrast.
    for (int x = x0; x < x1; ++x) strongest = std::max(strongest, contrast_ratio(pixel_color(canvas, x, y), background));
  }
  return strongest;
}

// A chart outside any window. The serie gives the legend an entry, and the bounds are set by hand
// because the buffer holds no values.
struct Themed {
  Themed() {
    auto serie = Serie::create("load", Line::create(Values::create(4)));
    chart.add_serie(serie);
    chart.config->y_axis->update_bounds(100);
  }
  Chart chart{Config::create()};
};

}  // namespace

TEST(Theme, LightAndDarkAdwaitaGiveTheirBackgroundsAndReadableText) {
  const struct {
    bool dark;
    const char* css;  // over the theme
    Gdk::RGBA background, text;
  } cases[] = {
      {false, "", Gdk::RGBA("#ffffff"), Gdk::RGBA("#2e3436")},
      {true, "", Gdk::RGBA("#2d2d2d"), Gdk::RGBA("#eeeeec")},
      // A theme whose text is too faint on its background: the text is darkened to 4.5:1.
      {false, "@define-color theme_fg_color #b0b0b0; @define-color theme_base_color #f0f0f0;", Gdk::RGBA("#f0f0f0"),
       Gdk::RGBA()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.dark ? "Adwaita dark" : "Adwaita") + c.css);
    const Theme theme(c.dark);
    const auto provider = Gtk::CssProvider::create();
    provider->load_from_data(c.css);
    // In force only while the chart picks up its colours. The checks below rely on the chart
    // keeping them after the removal, which also stops the CSS from reaching the next case.
    Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), provider,
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    Themed themed;
    Chart& chart = themed.chart;
    chart.set_follows_theme(true);
    Gtk::StyleContext::remove_provider_for_screen(Gdk::Screen::get_default(), provider);

    const Gdk::RGBA background = chart.get_background()->get_color();
    // Compared as strings, which hold channels as whole numbers of 0..255, so tiny floating-point
    // differences do not matter.
    EXPECT_EQ(background.to_string(), c.background.to_string());
    const Gdk::RGBA text = chart.config->y_axis->labels->get_font()->get_color();
    if (*c.css == '\0') {
      EXPECT_EQ(text.to_string(), c.text.to_string()) << "the theme's own text colour";
    } else {
      // The case lists no exact colour, so only the direction is checked here. By the WCAG formula
      // #b0b0b0 on #f0f0f0 has a ratio of about 1.9; the loop below demands 4.5.
      EXPECT_LT(relative_luminance(text), relative_luminance(Gdk::RGBA("#b0b0b0"))) << "darkened";
    }
    for (const auto& font : {chart.config->x_axis->labels->get_font(), chart.config->y_axis->labels->get_font(),
                             chart.get_legend()->labels->get_font()}) {
      EXPECT_GE(contrast_ratio(font->get_color(), background), 4.5) << font->get_color().to_string();
    }

    // Large enough that the strokes of the glyphs cover whole pixels, as the colour model says.
    chart.config->y_axis->labels->get_font()->set_size(24);
    chart.get_legend()->labels->get_font()->set_size(24);
    chart.config->set_width(400);
    chart.config->set_height(300);
    Canvas canvas(400, 300);
    chart.render(canvas.ctx);
    EXPECT_GE(contrast_ratio(pixel_color(canvas, 2, 2), background), 1.0);
    // Equal colours give exactly 1; the margin allows for rounding to 8-bit channels.
    EXPECT_LE(contrast_ratio(pixel_color(canvas, 2, 2), background), 1.01) << "the theme's background is painted";
    const Boundaries area = chart.config->boundaries();
    // Searches the strip left of the drawing area, stopping short of its edge.
    EXPECT_GE(strongest_contrast(canvas, background, 0, area.y.min, area.x.min - 1, area.y.max), 4.5)
        << "the value labels as drawn";
    const BoundingBox legend = chart.get_legend()->get_entry_boxes().front();
    // Skipping 18 pixels leaves out the coloured square, whose own contrast could pass for that of
    // the text.
    EXPECT_GE(strongest_contrast(canvas, background, static_cast<int>(legend.x) + 18, static_cast<int>(legend.y),
                                 static_cast<int>(legend.x + legend.width), static_cast<int>(legend.y + legend.height)),
              4.5)
        << "the legend's name as drawn";
  }
}

TEST(Theme, AShownChartFollowsASwitchFromLightToDark) {
  Theme theme(false);
  // Managed, so the window inside `shown` takes the chart over; the reference must not be used
  // after `shown` is gone.
  Chart& chart = *Gtk::make_managed<Chart>(Config::create());
  chart.set_follows_theme(true);
  Ondrel::Testing::ShownWidget shown(chart, 400, 300);
  // Without a light start, the wait below could succeed with no switch having happened.
  ASSERT_GT(relative_luminance(chart.get_background()->get_color()), 0.8);
  theme.set_dark(true);
  // The change reaches the chart through the main loop, so it is awaited. Adwaita's dark #2d2d2d
  // has a luminance of about 0.026, under the 0.05 limit; white has 1.
  EXPECT_TRUE(Ondrel::Testing::iterate_until(
      [&] { return relative_luminance(chart.get_background()->get_color()) < 0.05; }));
  EXPECT_GE(contrast_ratio(chart.config->y_axis->labels->get_font()->get_color(), chart.get_background()->get_color()),
            4.5);
}

TEST(Theme, OffByDefaultAndTurningItOffPutsBackTheColoursBefore) {
  const Theme theme(true);
  Themed themed;
  Chart& chart = themed.chart;
  EXPECT_FALSE(chart.get_follows_theme());
  EXPECT_TRUE(same_color(chart.get_background()->get_color(), rgba(0.1, 0.1, 0.1, 1))) << "the defaults, whatever the theme";
  EXPECT_TRUE(same_color(chart.config->y_axis->labels->get_font()->get_color(), rgba(0.4, 0.4, 0.4, 1)));

  int notified = 0;
  chart.property_follows_theme().signal_changed().connect([&] { ++notified; });
  // A colour that is neither the default nor the theme's, so that putting back what was there can
  // be told from resetting to the defaults.
  chart.get_background()->set_color(rgba(0, 0, 1, 1));
  const Gdk::RGBA grid_lines = chart.config->y_axis->lines->get_color();
  chart.set_follows_theme(true);
  // Repeated on purpose: it must not notify again, nor save the theme's colours over the blue
  // expected back below.
  chart.set_follows_theme(true);
  EXPECT_EQ(notified, 1);
  EXPECT_FALSE(same_color(chart.get_background()->get_color(), rgba(0, 0, 1, 1)));
  chart.set_follows_theme(false);
  EXPECT_EQ(notified, 2);
  EXPECT_TRUE(same_color(chart.get_background()->get_color(), rgba(0, 0, 1, 1)));
  EXPECT_TRUE(same_color(chart.config->y_axis->labels->get_font()->get_color(), rgba(0.4, 0.4, 0.4, 1)));
  EXPECT_TRUE(same_color(chart.config->y_axis->lines->get_color(), grid_lines));

  // Set through GObject, the same.
  chart.property_follows_theme() = true;
  EXPECT_FALSE(same_color(chart.get_background()->get_color(), rgba(0, 0, 1, 1)));
  chart.property_follows_theme() = false;
  EXPECT_TRUE(same_color(chart.get_background()->get_color(), rgba(0, 0, 1, 1)));
}
