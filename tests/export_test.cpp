/*
 * Exports charts to PNG, SVG and PDF and checks the files against what the chart renders itself.
 * Most tests put one level line on a chart, write into a temporary directory of their own and read
 * the file back: a PNG pixel by pixel against a Canvas, the vector formats by searching their
 * text. Tests of failures also compare the directory's entries, so that a file left behind shows.
 * The last tests place the chart in real windows, which takes a display and a running main loop,
 * and reuse the font options seen at its draw, without which the text could differ.
 */
#include <glib/gstdio.h>
#include <glibmm/fileutils.h>
#include <glibmm/miscutils.h>
#include <glibmm/spawn.h>
#include <gtest/gtest.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/window.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "canvas.hpp"
#include "ink.hpp"
#include "log_capture.hpp"
#include "main_loop.hpp"
#include "pixel_difference.hpp"
#include "temporary_directory.hpp"
#include <ondrel/chart/chart.hpp>
#include <ondrel/chart/chart_error.hpp>
#include <ondrel/renderers/line.hpp>
#include <ondrel/static/static_chart.hpp>
#include <ondrel/static/static_line.hpp>
#include <ondrel/style/rgba.hpp>

using namespace Ondrel;
using Ondrel::Testing::Canvas;
using Ondrel::Testing::child_path;
using Ondrel::Testing::difference;
using Ondrel::Testing::LogCapture;
using Ondrel::Testing::TemporaryDirectory;

namespace {

// Wall clock time in milliseconds: GLib counts microseconds, so 1,500,999 gives 1500, the
// remainder dropped.
int64_t now_ms() { return g_get_real_time() / 1000; }

// An orange level line at 40 % from 75 s ago to 60 s ahead, so that the picture does not
// depend on when it is drawn; the clock labels and time lines, which do, are hidden.
Glib::RefPtr<Serie> add_level(Chart& chart) {
  chart.config->x_axis->labels->set_visible(false);
  chart.config->x_axis->lines->set_visible(false);
  // The PDF test searches for the label "80%", which depends on this unit and the bound below.
  chart.config->y_axis->set_unit("%");
  chart.config->y_axis->update_bounds(100);
  auto serie = Serie::create("level", Line::create(Values::create(8)));
  // The vector tests find the line by this colour, written there as rgb(100%,50%,0%): a change
  // here has to be made in their searches too.
  serie->set_main_color(rgba(1, 0.5, 0, 1));
  serie->get_line()->set_width(3);
  serie->add_with_timestamp(40, now_ms() - 75000);
  serie->add_with_timestamp(40, now_ms() + 60000);
  chart.add_serie(serie);
  return serie;
}

// GLib leaves out "." and ".." but lists other names that begin with a dot, so a hidden temporary
// file is seen as well. A set makes the result independent of the order in which the folder is
// read.
std::set<std::string> entries_of(const std::string& folder) {
  std::set<std::string> names;
  for (const std::string& name : Glib::Dir(folder)) names.insert(name);
  return names;
}

// Waits for the program to end and returns its standard output. The exit status is not looked at,
// so a program that fails shows only in what its output or its file then lacks; one that cannot be
// started throws.
std::string run(const std::vector<std::string>& argv) {
  std::string out;
  Glib::spawn_sync("", argv, Glib::SPAWN_SEARCH_PATH, Glib::SlotSpawnChildSetup(), &out);
  return out;
}

// Each search starts one character after the last match, so overlapping matches count too: "aa" is
// found twice in "aaa".
int count_of(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A missing program fails the test rather than skipping it; the caller then returns, as there is
// nothing to read the PDF with.
bool has_program(const char* name) {
  if (!Glib::find_program_in_path(name).empty()) return true;
  ADD_FAILURE() << name << " is missing: scripts/setup.sh installs poppler-utils";
  return false;
}

}  // namespace

// The frame to compare with is drawn a moment after the export. No pixel may differ all the same,
// which holds only because the level line and the hidden time labels look alike at both moments.
TEST(Export, PngOfANeverShownChartIsTheFrameRenderDraws) {
  for (const double scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    TemporaryDirectory directory;
    const std::string file = child_path(directory.path(), "chart.png");
    Chart chart(Config::create());
    add_level(chart);
    chart.export_to(file, 320, 240, scale);
    EXPECT_EQ(chart.config->get_width(), 0) << "the widget's own size is back";
    EXPECT_EQ(chart.config->get_height(), 0);

    const auto saved = Cairo::ImageSurface::create_from_png(file);
    // At scale 2 the file measures 640 x 480 pixels for a chart of 320 x 240. The sizes are
    // asserted because comparing pixels means something only between surfaces of one size.
    ASSERT_EQ(saved->get_width(), 320 * scale);
    ASSERT_EQ(saved->get_height(), 240 * scale);
    Canvas rendered(static_cast<int>(320 * scale), static_cast<int>(240 * scale));
    // With the device scale, 320 x 240 units cover the whole surface; without it the chart at
    // scale 2 would fill only a quarter.
    cairo_surface_set_device_scale(rendered.surface->cobj(), scale, scale);
    chart.render(rendered.ctx, 320, 240);
    EXPECT_EQ(difference(saved, rendered.surface).pixels, 0);

    EXPECT_EQ(entries_of(directory.path()), (std::set<std::string>{"chart.png"})) << "no temporary file left";
  }
}

// The searched strings are spelled as Cairo's SVG writer spells them, so these counts depend on
// its output as well as on the chart.
TEST(Export, SvgHoldsTheFramesPathsAndGlyphs) {
  TemporaryDirectory directory;
  const std::string file = child_path(directory.path(), "chart.svg");
  Chart chart(Config::create());
  add_level(chart);
  chart.export_to(file, 320, 240);
  const std::string svg = Glib::file_get_contents(file);
  EXPECT_NE(svg.find("width=\"320px\" height=\"240px\""), std::string::npos);
  EXPECT_EQ(count_of(svg, "stroke:rgb(100%,50%,0%)"), 1) << "the level line, as a path";
  EXPECT_GE(count_of(svg, "<path"), 10) << "grid, axes and legend square";
  // Five glyphs for the letters of "level", and at least six more for the value labels.
  EXPECT_GE(count_of(svg, "<use xlink:href=\"#glyph"), 5 + 6) << "the legend's name and the value labels";
  EXPECT_EQ(count_of(svg, "<image"), 0) << "nothing rasterised";
}

TEST(Export, PdfHoldsTheFramesTextAndPaths) {
  if (!has_program("pdftotext") || !has_program("pdftocairo")) return;
  TemporaryDirectory directory;
  const std::string file = child_path(directory.path(), "chart.pdf");
  Chart chart(Config::create());
  add_level(chart);
  chart.export_to(file, 320, 240);
  // The "-" sends the text to standard output, where run() collects it.
  const std::string text = run({"pdftotext", file, "-"});
  EXPECT_NE(text.find("level"), std::string::npos) << text;
  EXPECT_NE(text.find("80%"), std::string::npos) << text;
  const std::string as_svg = child_path(directory.path(), "back.svg");
  // This output goes to a file, so the returned string is of no use; if the conversion fails,
  // reading that file throws and the test fails.
  run({"pdftocairo", "-svg", file, as_svg});
  const std::string svg = Glib::file_get_contents(as_svg);
  EXPECT_EQ(count_of(svg, "stroke:rgb(100%,50%,0%)"), 1) << "the level line, as a path";
  EXPECT_EQ(count_of(svg, "<image"), 0) << "nothing rasterised";
}

TEST(Export, ChoosesTheFormatByTheExtensionInAnyCase) {
  const struct {
    const char* name;
    // The first bytes that tell each format. In "a.b.png" only the last extension may count.
    std::string starts;
  } cases[] = {{"CHART.PNG", "\x89PNG"}, {"chart.Svg", "<?xml"}, {"chart.pDf", "%PDF"}, {"a.b.png", "\x89PNG"}};
  TemporaryDirectory directory;
  Chart chart(Config::create());
  add_level(chart);
  for (const auto& c : cases) {
    const std::string file = child_path(directory.path(), c.name);
    chart.export_to(file, 64, 48);
    EXPECT_EQ(Glib::file_get_contents(file).compare(0, c.starts.size(), c.starts), 0) << c.name;
  }
}

// Each bad request must name the file and its own reason in the error. The pixel limit applies
// after scaling: 20000 at scale 2 makes 40000, past 32767, though 20000 alone is not. It holds for
// SVG too, which has no pixels of its own.
TEST(Export, RefusesBadRequestsClearlyAndWritesNothing) {
  const double inf = INFINITY;
  const struct {
    const char* name;
    int width, height;
    double scale;
    const char* says;
  } cases[] = {
      {"chart.bmp", 320, 240, 1, "unknown format \u201c.bmp\u201d"},
      {"chart.png.tmp", 320, 240, 1, "unknown format \u201c.tmp\u201d"},
      {"chart", 320, 240, 1, "no file extension"},
      {".png", 320, 240, 1, "no file extension"},
      {"chart.png", 0, 240, 1, "the size 0 x 240 is not positive"},
      {"chart.svg", 320, 0, 1, "the size 320 x 0 is not positive"},
      {"chart.pdf", -1, 240, 1, "the size -1 x 240 is not positive"},
      {"chart.png", 320, -240, 1, "is not positive"},
      {"chart.png", 320, 240, 0, "device scale"},
      {"chart.png", 320, 240, -2, "device scale"},
      {"chart.png", 320, 240, NAN, "device scale"},
      {"chart.png", 320, 240, inf, "device scale"},
      {"chart.png", 40000, 240, 1, "passes 32767 pixels"},
      {"chart.png", 20000, 240, 2, "passes 32767 pixels"},
      {"chart.svg", 320, 40000, 1, "passes 32767 pixels"},
  };
  TemporaryDirectory directory;
  Chart chart(Config::create());
  add_level(chart);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = child_path(directory.path(), c.name);
    // Caught by hand rather than with EXPECT_THROW, since the error's code and text are checked
    // too.
    try {
      chart.export_to(file, c.width, c.height, c.scale);
      ADD_FAILURE() << "no error";
    } catch (const ChartError& error) {
      EXPECT_EQ(error.code(), ChartError::EXPORT_ERROR);
      EXPECT_NE(error.what().raw().find(file), std::string::npos) << error.what();
      EXPECT_NE(error.what().raw().find(c.says), std::string::npos) << error.what();
    }
    EXPECT_TRUE(entries_of(directory.path()).empty());
  }
}

TEST(Export, PassesTheWritersErrorAndLeavesNoFileBehind) {
  TemporaryDirectory directory;
  const std::string regular = child_path(directory.path(), "file");
  Glib::file_set_contents(regular, "kept");
  const std::string folder_named_png = child_path(directory.path(), "taken.png");
  g_mkdir(folder_named_png.c_str(), 0700);
  const std::string closed = child_path(directory.path(), "closed");
  // Mode 0500 lets the folder be listed, which the check below needs, but lets nobody except root
  // create a file in it.
  g_mkdir(closed.c_str(), 0500);
  const std::string full = child_path(directory.path(), "full.png");
  // Writes to /dev/full fail for lack of space; the link gives the device a name with an extension
  // the export accepts.
  ASSERT_EQ(symlink("/dev/full", full.c_str()), 0);
  // Taken once all the obstacles are in place, so that a difference can only come from an export.
  const std::set<std::string> before = entries_of(directory.path());

  struct Case {
    std::string path;
    Glib::FileError::Code code;
  };
  std::vector<Case> cases = {
      {child_path(directory.path(), "missing/chart.png"), Glib::FileError::NO_SUCH_ENTITY},
      {child_path(regular, "chart.svg"), Glib::FileError::NOT_DIRECTORY},
      {folder_named_png, Glib::FileError::IS_DIRECTORY},
      {"/sys/ondrel-chart.pdf", Glib::FileError::ACCESS_DENIED},  // closed even to root
      {full, Glib::FileError::NO_SPACE_LEFT},                     // a device is written in place
  };
  // Root passes over permission bits, so this case would not fail there.
  if (geteuid() != 0) cases.push_back({child_path(closed, "chart.png"), Glib::FileError::ACCESS_DENIED});
  Chart chart(Config::create());
  add_level(chart);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      chart.export_to(c.path, 320, 240);
      ADD_FAILURE() << "no error";
    } catch (const Glib::FileError& error) {
      EXPECT_EQ(error.code(), c.code) << error.what();
      EXPECT_NE(error.what().raw().find(c.path), std::string::npos) << error.what();
    }
    EXPECT_EQ(entries_of(directory.path()), before);
    EXPECT_TRUE(entries_of(closed).empty());
    EXPECT_TRUE(entries_of(folder_named_png).empty());
  }
  EXPECT_EQ(Glib::file_get_contents(regular), "kept");
}

// The export must not touch the old file until the new one is complete. The limit is set for the
// whole process, so it is put back before anything is checked: a test report written to a file
// would run into it as well.
TEST(Export, AWriteFailingMidwayKeepsThePreviousFileWhole) {
  TemporaryDirectory directory;
  const std::string file = child_path(directory.path(), "chart.png");
  Glib::file_set_contents(file, "the previous picture");
  Chart chart(Config::create());
  add_level(chart);

  // Files may grow to 1 kB only: the PNG's writer fails after its first bytes.
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  // Only the soft limit is lowered. A process without privileges could not raise the hard one
  // again.
  const rlimit small{1024, limit.rlim_max};
  // By default this signal ends the process; ignored, it lets the write return an error that the
  // export can pass on.
  const auto previous_handler = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  bool failed = false;
  try {
    chart.export_to(file, 320, 240);
  } catch (const Glib::FileError&) {
    failed = true;
  }
  setrlimit(RLIMIT_FSIZE, &limit);
  signal(SIGXFSZ, previous_handler);

  EXPECT_TRUE(failed);
  EXPECT_EQ(Glib::file_get_contents(file), "the previous picture");
  EXPECT_EQ(entries_of(directory.path()), (std::set<std::string>{"chart.png"}));
}

// A new file renamed over the link would turn the link into a regular file and leave the real one
// old, so both are checked.
TEST(Export, ReplacesTheFileALinkNamesAndKeepsItsMode) {
  TemporaryDirectory directory;
  const std::string real = child_path(directory.path(), "real.png");
  const std::string link = child_path(directory.path(), "link.png");
  Glib::file_set_contents(real, "old");
  // Neither 0644, usual for new files, nor 0600, usual for temporary ones, so a mode that was not
  // carried over shows.
  g_chmod(real.c_str(), 0640);
  // The target is relative and so resolved from the link's own folder, not from the working
  // directory.
  ASSERT_EQ(symlink("real.png", link.c_str()), 0);
  Chart chart(Config::create());
  add_level(chart);
  chart.export_to(link, 64, 48);
  EXPECT_TRUE(Glib::file_test(link, Glib::FILE_TEST_IS_SYMLINK));
  EXPECT_EQ(Glib::file_get_contents(real).compare(0, 4, "\x89PNG"), 0);
  EXPECT_EQ(Ondrel::Testing::mode_of(real), 0640);
}

// render_to_target has to find 320 x 240 by itself, from the surface's pixels divided by its
// device scale, and draw the same picture as render does when told that size.
TEST(Render, TakesTheSizeFromItsTargetOrFromItsArguments) {
  Chart chart(Config::create());
  add_level(chart);
  for (const double scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    const int width = static_cast<int>(320 * scale), height = static_cast<int>(240 * scale);
    Canvas fitted(width, height), sized(width, height);
    cairo_surface_set_device_scale(fitted.surface->cobj(), scale, scale);
    cairo_surface_set_device_scale(sized.surface->cobj(), scale, scale);
    EXPECT_TRUE(chart.render_to_target(fitted.ctx));
    EXPECT_TRUE(chart.render(sized.ctx, 320, 240));
    EXPECT_EQ(difference(fitted.surface, sized.surface).pixels, 0);
    EXPECT_TRUE(Ondrel::Testing::inked(fitted, width - 1, height - 1)) << "the background fills the target";
    EXPECT_EQ(chart.config->get_width(), 0);
  }

  // A clipped context: the chart fills the clip, and nothing outside it.
  Canvas clipped(400, 300);
  // The clip covers x 100 to 300 and y 50 to 200, so pixels (99, 49) and (300, 200) lie just
  // outside its opposite corners.
  clipped.ctx->rectangle(100, 50, 200, 150);
  clipped.ctx->clip();
  EXPECT_TRUE(chart.render_to_target(clipped.ctx));
  Canvas alone(200, 150);
  chart.render(alone.ctx, 200, 150);
  EXPECT_FALSE(Ondrel::Testing::inked(clipped, 99, 49));
  EXPECT_FALSE(Ondrel::Testing::inked(clipped, 300, 200));
  // Every seventh pixel each way, 22 rows of 29, shifted by the clip's corner: (0, 0) alone
  // matches (100, 50) clipped.
  for (int y = 0; y < 150; y += 7) {
    for (int x = 0; x < 200; x += 7) {
      const Canvas::Pixel a = clipped.at(100 + x, 50 + y), b = alone.at(x, y);
      ASSERT_TRUE(a.red == b.red && a.green == b.green && a.blue == b.blue) << x << ", " << y;
    }
  }
}

// A recording surface made without extents has no bounds to take a size from. The log's count runs
// on through the test, hence 1 and then 2; the same kind of surface with extents is accepted.
TEST(Render, RefusesATargetWithoutBounds) {
  Chart chart(Config::create());
  auto unbounded = Cairo::RecordingSurface::create();
  LogCapture log;
  EXPECT_FALSE(chart.render_to_target(Cairo::Context::create(unbounded)));
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 1);
  EXPECT_FALSE(chart.render(Cairo::Context::create(unbounded), -1, 10));
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 2);
  auto bounded = Cairo::RecordingSurface::create(Cairo::Rectangle{0, 0, 64, 48});
  EXPECT_TRUE(chart.render_to_target(Cairo::Context::create(bounded)));
}

// "Tue" is given no value, so the export also has a category with a gap. The wrong extension and
// the empty size must be refused here as on a chart over time.
TEST(Export, CategoryChartExportsWithoutAWindowToo) {
  auto config = Config::create();
  Static::StaticChart chart(config);
  chart.set_categories(std::make_shared<std::vector<Glib::ustring>>(std::vector<Glib::ustring>{"Mon", "Tue", "Wed"}));
  auto visits = Static::StaticSerie::create("visits", Static::StaticLine::create(Static::StaticValues::create()));
  visits->set_main_color(rgba(1, 0.5, 0, 1));
  chart.add_serie(visits);
  visits->add("Mon", 20);
  visits->add("Wed", 60);
  TemporaryDirectory directory;
  const std::string png = child_path(directory.path(), "week.png");
  chart.export_to(png, 320, 240);
  Canvas rendered(320, 240);
  chart.render(rendered.ctx, 320, 240);
  const auto saved = Cairo::ImageSurface::create_from_png(png);
  ASSERT_EQ(saved->get_width(), 320);
  ASSERT_EQ(saved->get_height(), 240);
  EXPECT_EQ(difference(saved, rendered.surface).pixels, 0);
  const std::string svg = child_path(directory.path(), "week.svg");
  chart.export_to(svg, 320, 240);
  EXPECT_EQ(count_of(Glib::file_get_contents(svg), "stroke:rgb(100%,50%,0%)"), 1);
  EXPECT_THROW(chart.export_to(child_path(directory.path(), "week.gif"), 320, 240), ChartError);
  EXPECT_THROW(chart.export_to(svg, 0, 240), ChartError);
}

// --- to_png, in windows under Xvfb ----------------------------------------------------

namespace {

// A window at the screen's top left corner whose one child has drawn at least once.
class PlacedWindow {
public:
  // Connected to run before the widget's own drawing; returning false lets that drawing go on. The
  // font options are those of the surface the window draws to, and the constructor runs the main
  // loop until the first draw, so they are filled in when it returns.
  explicit PlacedWindow(Gtk::Widget& child, int width, int height) {
    window.set_default_size(width, height);
    window.move(0, 0);
    window.add(child);
    child.signal_draw().connect(
        [this](const Cairo::RefPtr<Cairo::Context>& ctx) {
          ++draws;
          ctx->get_target()->get_font_options(font_options);
          return false;
        },
        false);
    window.show_all();
    EXPECT_TRUE(Ondrel::Testing::iterate_until([this] { return draws > 0; }));
  }

  Gtk::Window window;
  int draws = 0;
  Cairo::FontOptions font_options;
};

// A flat colour the chart does not use: a picture copied from the screen would come out magenta.
class Magenta : public Gtk::DrawingArea {
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& ctx) override {
    ctx->set_source_rgb(1, 0, 1);
    ctx->paint();
    return true;
  }
};

// Draws the frame again at the widget's allocated size, with the window's font options, as an
// image surface's own could smooth the text differently. A failed assertion returns from this
// function only, not from the test that calls it.
void expect_saved_frame(Chart& chart, const Cairo::FontOptions& options, const std::string& file) {
  const auto saved = Cairo::ImageSurface::create_from_png(file);
  Canvas rendered(chart.get_allocated_width(), chart.get_allocated_height());
  rendered.ctx->set_font_options(options);
  chart.render(rendered.ctx);
  ASSERT_EQ(saved->get_width(), rendered.surface->get_width());
  ASSERT_EQ(saved->get_height(), rendered.surface->get_height());
  EXPECT_EQ(difference(saved, rendered.surface).pixels, 0);
}

}  // namespace

TEST(ToPng, AChartUnderAnotherWindowSavesItsOwnPicture) {
  Chart& chart = *Gtk::make_managed<Chart>(Config::create());
  add_level(chart);
  PlacedWindow shown(chart, 320, 240);
  Magenta& cover = *Gtk::make_managed<Magenta>();
  // At the same corner and larger, 400 x 300 over 320 x 240, so it covers the chart wholly; the
  // loop then runs on to let it appear.
  PlacedWindow over(cover, 400, 300);
  Ondrel::Testing::iterate_for(200);

  TemporaryDirectory directory;
  const std::string file = child_path(directory.path(), "chart.png");
  chart.to_png(file);
  const auto saved = Cairo::ImageSurface::create_from_png(file);
  // Checked against fixed numbers, since the helper below compares only with the size the widget
  // happens to have.
  ASSERT_EQ(saved->get_width(), 320);
  ASSERT_EQ(saved->get_height(), 240);
  expect_saved_frame(chart, shown.font_options, file);
}

TEST(ToPng, AHiddenWindowStillSavesItsPicture) {
  Chart& chart = *Gtk::make_managed<Chart>(Config::create());
  add_level(chart);
  PlacedWindow shown(chart, 320, 240);
  // Hidden only after the first draw, so the chart already has its size and the font options are
  // known.
  shown.window.hide();
  TemporaryDirectory directory;
  const std::string file = child_path(directory.path(), "chart.png");
  LogCapture log;
  chart.to_png(file);
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL) + log.count(G_LOG_LEVEL_WARNING), 0);
  expect_saved_frame(chart, shown.font_options, file);
}
