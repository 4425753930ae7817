/*
 * Checks what style objects leave on a Cairo context, and that text drawn from stored glyph runs
 * matches Cairo's own text calls in pixels and extents. The path and font tests configure a small
 * canvas, then read back the context's state or the pixels drawn with it. The glyph tests prepare
 * a second canvas in the same way, draw on it with `show_text` and expect no differing pixel.
 * Refused input is observed through a `LogCapture`, which has to exist before the call that
 * reports, so its place within each test decides which messages are counted.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "canvas.hpp"
#include "log_capture.hpp"
#include "pixel_difference.hpp"
#include <ondrel/style/ellipsized_text.hpp>
#include <ondrel/style/font.hpp>
#include <ondrel/style/glyph_batch.hpp>
#include <ondrel/style/glyph_run.hpp>
#include <ondrel/style/labels.hpp>
#include <ondrel/style/path.hpp>
#include <ondrel/style/rgba.hpp>

using namespace Ondrel;
using Ondrel::Testing::Canvas;
using Ondrel::Testing::LogCapture;

namespace {

// Returns the context's dash pattern and writes its offset through `offset`, which must not be
// null. An empty result means solid lines.
std::vector<double> dash_of(const Cairo::RefPtr<Cairo::Context>& ctx, double* offset) {
  std::vector<double> dashes;
  ctx->get_dash(dashes, *offset);
  return dashes;
}

}  // namespace

TEST(Path, ConfigureAppliesDashColourAndWidth) {
  Canvas canvas(4, 4);
  auto path = Path::create(2.5, rgba(1, 0, 0, 0.5), true, Dash{{4, 2}, 1});
  path->configure(canvas.ctx);
  double offset = 0;
  EXPECT_EQ(dash_of(canvas.ctx, &offset), (std::vector<double>{4, 2}));
  EXPECT_EQ(offset, 1);
  EXPECT_EQ(canvas.ctx->get_line_width(), 2.5);
  double r, g, b, a;
  // Setting an RGBA source gives the context a solid pattern. With another kind of source the cast
  // would yield null and the call on it would crash.
  Cairo::RefPtr<Cairo::SolidPattern>::cast_dynamic(canvas.ctx->get_source())->get_rgba(r, g, b, a);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(a, 0.5);
}

TEST(Path, InvisibleOrDashlessPathLeavesTheContextAlone) {
  Canvas canvas(4, 4);
  // Seeds values that differ from Cairo's defaults (solid, 2 wide), so a reset of the context
  // would show as clearly as an overwrite by the path.
  canvas.ctx->set_dash(std::vector<double>{3, 3}, 0);
  canvas.ctx->set_line_width(7);
  canvas.ctx->set_source_rgba(0, 1, 0, 1);

  Path::create(1, rgba(1, 0, 0, 1), false, Dash{{1, 1}, 0})->configure(canvas.ctx);
  double offset = 0;
  EXPECT_EQ(dash_of(canvas.ctx, &offset), (std::vector<double>{3, 3}));
  EXPECT_EQ(canvas.ctx->get_line_width(), 7);

  // Without a dash the path still applies its width, 1 in place of 7, but never touches the
  // pattern. That makes a missing dash different from the empty `Dash{}` below, which actively
  // clears it.
  Path::create(1, rgba(1, 0, 0, 1), true)->configure(canvas.ctx);
  EXPECT_EQ(dash_of(canvas.ctx, &offset), (std::vector<double>{3, 3})) << "no dash keeps the earlier one";
  EXPECT_EQ(canvas.ctx->get_line_width(), 1);

  Path::create(1, rgba(1, 0, 0, 1), true, Dash{})->configure(canvas.ctx);
  EXPECT_TRUE(dash_of(canvas.ctx, &offset).empty()) << "an empty dash is a solid line";
}

TEST(Path, NotifiesOnlyOnChange) {
  auto path = Path::create(1, rgba(1, 1, 1, 1), true);
  int width = 0, color = 0, visible = 0;
  path->property_width().signal_changed().connect([&] { ++width; });
  path->property_color().signal_changed().connect([&] { ++color; });
  path->property_visible().signal_changed().connect([&] { ++visible; });

  // Each setter gets the value the path already holds, so none of the three counters may move.
  path->set_width(1);
  path->set_color(rgba(1, 1, 1, 1));
  path->set_visible(true);
  EXPECT_EQ(width + color + visible, 0);

  path->set_width(2);
  // The repeat equals the value just stored, which is why the width count below is 1 and not 2.
  path->set_width(2);
  // Only alpha differs, by 0.01: the comparison has to include alpha and may not treat so small a
  // step as equal.
  path->set_color(rgba(1, 1, 1, 0.99));
  path->set_visible(false);
  EXPECT_EQ(width, 1);
  EXPECT_EQ(color, 1);
  EXPECT_EQ(visible, 1);
}

// Widths Cairo cannot stroke (NaN, infinities, below 0) or that cost more than any screen
// shows (1e15 ran out of memory inside the stroker).
const double kRefusedWidths[] = {NAN, INFINITY, -INFINITY, -1, -1e-300, Path::kMaxWidth * (1 + 1e-15) + 1, 1e15,
                                 DBL_MAX};

TEST(Path, RefusesWidthsOutsideItsLimitsAndKeepsTheWidth) {
  // Both limits are inclusive: 0 and `kMaxWidth` themselves are accepted.
  for (const double accepted : {0.0, 1e-300, 0.5, 1000.0, Path::kMaxWidth}) EXPECT_TRUE(Path::accepts_width(accepted));
  for (const double bad : kRefusedWidths) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Path::accepts_width(bad));
    auto path = Path::create(2.5, rgba(1, 1, 1, 1), true);
    int notified = 0;
    path->property_width().signal_changed().connect([&] { ++notified; });
    // One capture spans the setter, the property and `create`, so the expected totals run 1, 2, 3
    // within each iteration.
    LogCapture log;
    path->set_width(bad);
    EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 1);
    EXPECT_EQ(path->get_width(), 2.5);
    EXPECT_EQ(notified, 0);

    // Through the property the value lands before the setter can refuse it: it is set
    // back before any other handler reads it. (GLib itself refuses what lies outside the
    // double's range, NaN and the infinities, with a warning of its own.)
    std::vector<double> seen;
    // Connected after the setter's check and before the property write. When GLib turns the value
    // down itself, `seen` may stay empty and the loop over it checks nothing.
    path->property_width().signal_changed().connect([&] { seen.push_back(path->get_width()); });
    path->property_width() = bad;
    // Warnings and criticals are added up because the value decides who reports: GLib for the
    // non-finite ones, the path for the finite ones.
    EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL) + log.count(G_LOG_LEVEL_WARNING), 2);
    EXPECT_EQ(path->get_width(), 2.5);
    for (const double width : seen) EXPECT_EQ(width, 2.5);

    Canvas canvas(4, 4);
    // Checks the width used for drawing as well as the one the getter returns, as both must have
    // survived the two refusals.
    path->configure(canvas.ctx);
    EXPECT_EQ(canvas.ctx->get_line_width(), 2.5);

    auto created = Path::create(bad, rgba(1, 1, 1, 1), true);
    EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL) + log.count(G_LOG_LEVEL_WARNING), 3);
    EXPECT_EQ(created->get_width(), 1) << "a path created with a refused width strokes 1 pixel wide";
  }
}

TEST(Path, RefusesDashesCairoRejectsOrCannotDraw) {
  // The refused patterns hold a negative length, zeros only, or a non-finite length; the last two
  // have valid lengths but a non-finite offset.
  const Dash refused[] = {
      {{-1, 2}, 0}, {{0}, 0}, {{0, 0, 0}, 0}, {{NAN, 2}, 0}, {{INFINITY, 2}, 0}, {{2, -INFINITY}, 0},
      {{4, 2}, NAN}, {{4, 2}, INFINITY},
  };
  for (const Dash& bad : refused) EXPECT_FALSE(Path::accepts_dash(bad));
  // A zero length passes as long as another one is positive, and the offset may be negative or
  // huge provided it is finite.
  for (const Dash& good : {Dash{}, Dash{{0, 3}, -2}, Dash{{1e-300}, 0}, Dash{{4, 2}, 1e300}}) {
    EXPECT_TRUE(Path::accepts_dash(good));
  }

  for (const Dash& bad : refused) {
    SCOPED_TRACE(testing::PrintToString(bad.dashes) + " offset " + std::to_string(bad.offset));
    // A refused dash falls back on what was accepted before it, so each one is tried with and
    // without such a history.
    for (const bool had_a_dash : {true, false}) {
      Canvas canvas(40, 40);
      auto path = Path::create(2, rgba(1, 0, 0, 1), true);
      if (had_a_dash) {
        path->dash = Dash{{4, 2}, 1};
        // The good dash has to go through `configure` before it is replaced. Merely assigning it
        // would not make it the last accepted one.
        path->configure(canvas.ctx);
      }
      // `dash` is a plain field, so nothing can refuse the value on assignment; the check happens
      // in `configure`.
      path->dash = bad;
      LogCapture log;
      // Several frames with the same bad dash show that the report is not repeated on every draw.
      for (int frame = 0; frame < 3; ++frame) {
        path->configure(canvas.ctx);
        canvas.ctx->move_to(0, 20);
        canvas.ctx->line_to(40, 20);
        canvas.ctx->stroke();
      }
      EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 1) << "reported once while it stays";
      // An error status sticks to a Cairo context and turns its later drawing calls into no-ops,
      // so a bad pattern must never reach `set_dash`.
      EXPECT_EQ(cairo_status(canvas.ctx->cobj()), CAIRO_STATUS_SUCCESS);
      double offset = 0;
      const std::vector<double> expected = had_a_dash ? std::vector<double>{4, 2} : std::vector<double>{};
      EXPECT_EQ(dash_of(canvas.ctx, &offset), expected) << "the last accepted dash, or a solid line";
      // With dash {4, 2} and offset 1, x = 20 lies 21 units into the pattern. 21 mod 6 = 3 falls
      // in the drawn stretch 0..4, so this pixel has ink in both histories.
      EXPECT_GT(canvas.at(20, 20).alpha, 0) << "the line is drawn";
      // Only the sizes are compared: a vector holding NaN would not equal its own copy.
      EXPECT_EQ(path->dash->dashes.size(), bad.dashes.size()) << "the field keeps what was written";
    }
  }

  // Another refused pattern is reported again; after an accepted one, so is the first.
  Canvas canvas(4, 4);
  auto path = Path::create(1, rgba(1, 0, 0, 1), true, Dash{{-1}, 0});
  // The criticals add up as {-1} one, {0} two, {1} none, {0} again three. Without the accepted {1}
  // in between, the second {0} would stay silent.
  LogCapture log;
  path->configure(canvas.ctx);
  path->dash = Dash{{0}, 0};
  path->configure(canvas.ctx);
  path->dash = Dash{{1}, 0};
  path->configure(canvas.ctx);
  path->dash = Dash{{0}, 0};
  path->configure(canvas.ctx);
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 3);
  EXPECT_EQ(cairo_status(canvas.ctx->cobj()), CAIRO_STATUS_SUCCESS);
}

TEST(Colors, NanComponentsDrawTransparent) {
  for (int component = 0; component < 4; ++component) {
    SCOPED_TRACE(component);
    double parts[4] = {1, 0, 0, 1};
    parts[component] = NAN;
    const Gdk::RGBA color = rgba(parts[0], parts[1], parts[2], parts[3]);
    Canvas canvas(40, 40);
    // On an opaque blue ground, opaque red ink would pull the blue channel down from 255 wherever
    // it landed, so the blue channel alone reveals any drawing.
    canvas.ctx->set_source_rgba(0, 0, 1, 1);
    canvas.ctx->paint();
    auto path = Path::create(10, color, true);
    path->configure(canvas.ctx);
    canvas.ctx->move_to(0, 20);
    canvas.ctx->line_to(40, 20);
    canvas.ctx->stroke();

    auto font = Font::create();
    font->set_color(color);
    font->set_size(30);
    font->configure(canvas.ctx);
    canvas.ctx->move_to(0, 35);
    canvas.ctx->show_text("MM");

    EXPECT_EQ(cairo_status(canvas.ctx->cobj()), CAIRO_STATUS_SUCCESS);
    for (int x = 0; x < 40; ++x) {
      // ASSERT leaves the test at the first stained pixel instead of reporting up to 1600 of them.
      for (int y = 0; y < 40; ++y) ASSERT_EQ(canvas.at(x, y).blue, 255) << x << "," << y << " stays blue";
    }
  }
  // Infinities are clamped by Cairo into 0..1, as any value outside that range.
  Canvas canvas(4, 4);
  set_source(canvas.ctx, rgba(INFINITY, -INFINITY, 0, 1));
  canvas.ctx->paint();
  EXPECT_EQ(canvas.at(1, 1).red, 255);
  EXPECT_EQ(canvas.at(1, 1).green, 0);
}

TEST(Font, ConfigureSelectsFaceSizeAndColour) {
  Canvas canvas(4, 4);
  auto font = Font::create();
  EXPECT_EQ(font->get_size(), 10);
  EXPECT_EQ(font->get_face(), "Sans serif");
  font->set_size(255);
  font->set_weight(Cairo::FONT_WEIGHT_BOLD);
  font->configure(canvas.ctx);
  Cairo::Matrix matrix;
  // `set_font_size` stores a plain scaling matrix, so the size can be read back from `xx`.
  canvas.ctx->get_font_matrix(matrix);
  EXPECT_EQ(matrix.xx, 255.0);
  // The face belongs to the context and must not be destroyed here. The toy getters apply because
  // the font was selected by family name.
  cairo_font_face_t* face = cairo_get_font_face(canvas.ctx->cobj());
  EXPECT_STREQ(cairo_toy_font_face_get_family(face), "Sans serif");
  EXPECT_EQ(cairo_toy_font_face_get_weight(face), CAIRO_FONT_WEIGHT_BOLD);
  double r, g, b, a;
  Cairo::RefPtr<Cairo::SolidPattern>::cast_dynamic(canvas.ctx->get_source())->get_rgba(r, g, b, a);
  // No colour was set on this font, so these values pin its default.
  EXPECT_DOUBLE_EQ(r, 0.4);
  EXPECT_DOUBLE_EQ(a, 1.0);
}

TEST(Labels, SharesItsFontByReference) {
  auto font = Font::create();
  auto first = Labels::create();
  auto second = Labels::create();
  first->set_font(font);
  second->set_font(font);
  // The size changes after both labels took the font. A copy made in `set_font` would still report
  // the old size.
  font->set_size(20);
  EXPECT_EQ(first->get_font()->get_size(), 20);
  EXPECT_EQ(second->get_font()->get_size(), 20);
  EXPECT_EQ(first->get_extents().width, 0);
}

TEST(Styles, NullArgumentsAreRefusedWithoutEffect) {
  Ondrel::Testing::LogCapture log;
  auto labels = Labels::create();
  const auto font = labels->get_font();
  labels->set_font(nullptr);
  EXPECT_EQ(labels->get_font(), font);
  // `{}` is an empty context reference. Together with the null font above and the path below this
  // makes three refused calls, with one critical each.
  Font::create()->configure({});
  Path::create(1, rgba(1, 1, 1, 1), true)->configure({});
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 3);
}

TEST(EllipsizedText, KeepsTheLongestWholeCharacterPrefixThatFitsWithTheEllipsis) {
  Canvas canvas(4, 4);
  Font::create()->configure(canvas.ctx);
  // Measures with the same context, and so the same font, that the function under test uses;
  // otherwise the limits would not be comparable.
  const auto width_of = [&](const std::string& text) {
    Cairo::TextExtents extents{};
    canvas.ctx->get_text_extents(text, extents);
    return extents.width;
  };
  const std::string ellipsis = "\u2026";
  Ondrel::detail::TextRuns runs;
  for (const std::string text : {"processor load", "\u00e9t\u00e9 \u00e0 l\u2019\u00e9cole", "\u65e5\u672c\u8a9e\u306e\u540d\u524d"}) {
    SCOPED_TRACE(text);
    Cairo::TextExtents extents{};
    // A limit equal to the text's own width still counts as fitting, so no ellipsis is added.
    EXPECT_EQ(Ondrel::detail::ellipsized_text(canvas.ctx, runs, text, width_of(text), extents), text) << "fits whole";
    const glong characters = g_utf8_strlen(text.c_str(), -1);
    for (const double limit : {width_of(text) - 0.5, width_of(text) / 2, 0.0}) {
      const std::string cut = Ondrel::detail::ellipsized_text(canvas.ctx, runs, text, limit, extents);
      ASSERT_TRUE(g_utf8_validate(cut.c_str(), -1, nullptr)) << "cut between whole characters";
      // Guards the unsigned subtraction below, which would wrap round if the result were shorter
      // than the ellipsis.
      ASSERT_GE(cut.size(), ellipsis.size());
      const std::string prefix = cut.substr(0, cut.size() - ellipsis.size());
      EXPECT_EQ(cut.substr(prefix.size()), ellipsis);
      EXPECT_EQ(text.compare(0, prefix.size(), prefix), 0) << cut;
      EXPECT_EQ(extents.width, width_of(cut));
      const glong kept = g_utf8_strlen(prefix.c_str(), -1);
      // When not even one character fits, the ellipsis stands alone and may be wider than the
      // limit, as at limit 0.
      if (kept > 0) {
        EXPECT_LE(extents.width, limit);
      }
      // "processor load" has 14 characters. With 12 kept, a prefix of 13 is tried; with 13 kept,
      // one more would be the whole text, already known to exceed the limit.
      if (kept + 1 < characters) {
        // Steps by characters, not bytes: one character of the accented text takes 2 bytes, and
        // cutting inside it would measure invalid UTF-8.
        const char* longer = g_utf8_offset_to_pointer(text.c_str(), kept + 1);
        EXPECT_GT(width_of(text.substr(0, longer - text.c_str()) + ellipsis), limit) << "one more would not fit";
      }
    }
  }
}

namespace {

// Where the current point of `ctx` is, (0, 0) without one.
std::pair<double, double> current_point(const Canvas& canvas) {
  double x = 0, y = 0;
  canvas.ctx->get_current_point(x, y);
  return {x, y};
}

// Compares without tolerance, so the extents must come out as exactly the same doubles that Cairo
// computes.
bool same_extents(const Cairo::TextExtents& a, const Cairo::TextExtents& b) {
  return a.x_bearing == b.x_bearing && a.y_bearing == b.y_bearing && a.width == b.width && a.height == b.height &&
         a.x_advance == b.x_advance && a.y_advance == b.y_advance;
}

}  // namespace

TEST(GlyphRun, ShowsAndMeasuresTheTextAsCairoDoes) {
  struct Case {
    std::string text;
    int size;
    double device_scale;
    cairo_hint_metrics_t hint_metrics;
    double x, y;
  };
  const Case cases[] = {
      {"12:34:56", 10, 1, CAIRO_HINT_METRICS_DEFAULT, 10, 20},
      {"12:34:56", 10, 1, CAIRO_HINT_METRICS_OFF, 10.3, 20.7},
      {"0.25 MB", 13, 2, CAIRO_HINT_METRICS_DEFAULT, 7.71, 30.01},
      {"0.25 MB", 13, 1.5, CAIRO_HINT_METRICS_OFF, 511.123, 40.5},
      {"\u00e9t\u00e9 \u2026 \u65e5\u672c", 17, 1, CAIRO_HINT_METRICS_OFF, 3.3, 33.3},
      {"", 10, 1, CAIRO_HINT_METRICS_DEFAULT, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " at " << c.size << ", scale " << c.device_scale);
    Canvas shown(600, 80), expected(600, 80);
    // Both canvases get the same scale, font options and size, so a difference can only come from
    // the way the text is shown.
    for (Canvas* canvas : {&shown, &expected}) {
      cairo_surface_set_device_scale(canvas->surface->cobj(), c.device_scale, c.device_scale);
      canvas->ctx = Cairo::Context::create(canvas->surface);
      Cairo::FontOptions options;
      options.set_hint_metrics(static_cast<Cairo::HintMetrics>(c.hint_metrics));
      canvas->ctx->set_font_options(options);
      canvas->ctx->set_font_size(c.size);
    }
    Cairo::TextExtents measured{};
    expected.ctx->get_text_extents(c.text, measured);
    // The run is tied to the scaled font it is given, so it is built only after the options and
    // size are set.
    const detail::GlyphRun run(cairo_get_scaled_font(shown.ctx->cobj()), c.text);
    shown.ctx->move_to(c.x, c.y);
    run.show(shown.ctx);
    // There is no `move_to` in between: the second copy lands correctly only if `show` advances
    // the current point as `show_text` does.
    run.show(shown.ctx);
    expected.ctx->move_to(c.x, c.y);
    expected.ctx->show_text(c.text);
    expected.ctx->show_text(c.text);
    EXPECT_EQ(difference(shown, expected).pixels, 0);
    EXPECT_EQ(current_point(shown), current_point(expected)) << "the second text follows the first";
    EXPECT_EQ(shown.ctx->has_current_point(), expected.ctx->has_current_point());
    EXPECT_TRUE(same_extents(run.get_extents(), measured));
  }
}

TEST(GlyphBatch, ShowsItsLabelsAsEachShownOnItsOwn) {
  // Fractional origins round glyph by glyph; a batch must place them as `show_text` does.
  struct Label {
    std::string text;
    double x, y;
  };
  const std::vector<std::vector<Label>> cases = {
      {{"00:00:10", 10.2, 20.5}, {"00:00:20", 130.49, 20.5}, {"00:00:30", 250.51, 20.5}},
      {{"2", 3.7, 70.3}, {"1.50", 3.25, 50.75}, {"1", 4.5, 30.5}, {"0.50", 3.49, 10.01}},
      {{"", 5, 5}, {"serie 0", 40.125, 60.875}, {"\u00e9t\u00e9 \u2026", 160.333, 60.666}},
  };
  for (const std::vector<Label>& labels : cases) {
    SCOPED_TRACE(testing::Message() << labels.front().text << ", " << labels.size() << " labels");
    Canvas batched(400, 80), expected(400, 80);
    for (Canvas* canvas : {&batched, &expected}) {
      canvas->ctx->set_font_size(11);
      canvas->ctx->set_source_rgba(0.8, 0.2, 0.1, 0.7);
    }
    std::vector<detail::GlyphRun> runs;
    // All runs are built before the first is added, so the growing vector cannot move one while
    // the batch is being filled.
    for (const Label& label : labels) runs.emplace_back(cairo_get_scaled_font(batched.ctx->cobj()), label.text);
    detail::GlyphBatch batch;
    // The same batch serves both frames, the second 40 lower. Glyphs left over from the first
    // frame would be drawn again.
    for (int frame = 0; frame < 2; ++frame) {
      for (std::size_t i = 0; i < labels.size(); ++i) {
        // `add` takes no position: the label's origin is the context's current point, so this must
        // come first.
        batched.ctx->move_to(labels[i].x, labels[i].y + 40 * frame);
        batch.add(batched.ctx, runs[i]);
        expected.ctx->move_to(labels[i].x, labels[i].y + 40 * frame);
        expected.ctx->show_text(labels[i].text);
      }
      batch.flush(batched.ctx);
      // The second flush must find the batch empty. At a source alpha of 0.7, a label drawn twice
      // would reach 0.7 + 0.3 * 0.7 = 0.91 and differ from the expected canvas.
      batch.flush(batched.ctx);
    }
    // Two blank canvases would also match each other, so the reference is first shown to hold ink.
    EXPECT_GT(difference(expected, Canvas(400, 80)).pixels, 0) << "the labels show";
    EXPECT_EQ(difference(batched, expected).pixels, 0) << "every label once, where show_text puts it";
  }
}

TEST(TextRuns, FollowTheScaledFontOfTheContext) {
  // Every step gives the text other extents: a run kept from the step before would show.
  const std::string text = "10:20:30";
  Canvas canvas(200, 40);
  detail::TextRuns runs;
  // The steps build on one another, on the same canvas, until the last one replaces surface and
  // context and thereby drops the earlier font, options and scale.
  const std::function<void(Canvas&)> steps[] = {
      [](Canvas& c) { c.ctx->set_font_size(10); },
      [](Canvas& c) { c.ctx->set_font_size(14); },
      [](Canvas& c) { c.ctx->select_font_face("Serif", Cairo::FONT_SLANT_NORMAL, Cairo::FONT_WEIGHT_NORMAL); },
      [](Canvas& c) { c.ctx->select_font_face("Serif", Cairo::FONT_SLANT_NORMAL, Cairo::FONT_WEIGHT_BOLD); },
      [](Canvas& c) { c.ctx->scale(1.5, 1.5); },
      [](Canvas& c) {
        Cairo::FontOptions options;
        options.set_hint_metrics(Cairo::HINT_METRICS_OFF);
        c.ctx->set_font_options(options);
      },
      [](Canvas& c) {
        c.surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 200, 40);
        cairo_surface_set_device_scale(c.surface->cobj(), 2, 2);
        c.ctx = Cairo::Context::create(c.surface);
      },
  };
  std::optional<Cairo::TextExtents> before;
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(testing::Message() << "step " << i);
    steps[i](canvas);
    // Each font change falls between two frames, before any lookup in the new one. A change within
    // a frame is not covered here.
    runs.next_frame();
    Cairo::TextExtents measured{};
    canvas.ctx->get_text_extents(text, measured);
    EXPECT_TRUE(same_extents(runs.of(canvas.ctx, text).get_extents(), measured));
    // The first step has no predecessor to differ from.
    if (before) {
      EXPECT_FALSE(same_extents(*before, measured)) << "the step changes nothing to tell";
    }
    before = measured;
  }
}
