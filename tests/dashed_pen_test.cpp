#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "canvas.hpp"
#include "ink.hpp"
#include "path_dump.hpp"
#include "pen_ops.hpp"
#include "pixel_difference.hpp"
#include <ondrel/layout/config.hpp>
#include <ondrel/renderers/dashed_pen.hpp>
#include <ondrel/renderers/line.hpp>
#include <ondrel/renderers/path_pens.hpp>
#include <ondrel/values/values.hpp>

using namespace Ondrel;
using namespace Ondrel::Testing;

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 90;
// The clip leaves a band of the canvas unclipped on every side, where a stretch of the
// path out of sight would show if the pen lost it.
constexpr double kClipX = 20, kClipY = 15, kClipWidth = 120, kClipHeight = 60;

// A zig-zag across the clip that leaves it in every direction, by `far` pixels: up and
// back, out past the right edge and back, down, left; with a subpath that starts out
// there, and curves instead of segments when asked.
std::vector<Op> excursions(double far, bool curves) {
  OpsBuilder path(curves);
  path.move(25, 40);
  path.to(40, 60);
  path.to(47, -far);
  path.to(55, 30);
  path.to(70, 62);
  path.to(far, 50);
  path.to(90, 25);
  path.to(100, far);
  path.to(110, 40);
  path.to(-far, 45);
  path.to(128, 70);
  path.move(-far, 20);
  path.to(60, 20.5);
  path.to(135, 22);
  return path.ops;
}

// Strokes `ops` through a pen of type Pen within the clip; returns the path it built.
template <typename Pen>
std::vector<PathOp> stroke(Canvas& canvas, const Style& style, const std::vector<Op>& ops) {
  const Cairo::RefPtr<Cairo::Context>& ctx = canvas.ctx;
  style.apply(ctx);
  ctx->rectangle(kClipX, kClipY, kClipWidth, kClipHeight);
  ctx->clip();
  ctx->set_source_rgba(0.9, 0.5, 0.1, 0.8);
  Pen pen(ctx->cobj());
  add_ops(pen, ops);
  std::vector<PathOp> path = path_of(ctx);
  ctx->stroke();
  return path;
}

// How far beyond the clip the path reaches, in user space.
double farthest_out(const std::vector<PathOp>& path) {
  double farthest = 0;
  for (const PathOp& op : path) {
    for (std::size_t i = 0; i + 1 < op.coords.size(); i += 2) {
      const double x = op.coords[i], y = op.coords[i + 1];
      farthest = std::max({farthest, kClipX - x, x - (kClipX + kClipWidth), kClipY - y, y - (kClipY + kClipHeight)});
    }
  }
  return farthest;
}

const std::vector<Style>& dashed_styles() {
  static const std::vector<Style> styles = {
      {"thin, 4 on 3 off", [](const auto& ctx) { ctx->set_dash(std::vector<double>{4, 3}, 0); }},
      {"wide, odd pattern with an offset",
       [](const auto& ctx) {
         ctx->set_line_width(4);
         ctx->set_dash(std::vector<double>{9, 2, 5}, 3.5);
       }},
      {"square caps, round joins",
       [](const auto& ctx) {
         ctx->set_line_width(3);
         ctx->set_line_cap(Cairo::LINE_CAP_SQUARE);
         ctx->set_line_join(Cairo::LINE_JOIN_ROUND);
         ctx->set_dash(std::vector<double>{6, 4}, 1);
       }},
      {"scaled", [](const auto& ctx) {
         ctx->scale(1.3, 0.8);
         ctx->set_line_width(2);
         ctx->set_dash(std::vector<double>{5, 5}, 0);
       }},
  };
  return styles;
}

}  // namespace

TEST(DashedPen, KeepsThePhaseOfTheDashesThatShowWithAShortPath) {
  for (const bool curves : {false, true}) {
    const std::vector<Op> ops = excursions(3000, curves);
    for (const Style& style : dashed_styles()) {
      SCOPED_TRACE(std::string(style.name) + (curves ? ", curves" : ""));
      Canvas exact(kWidth, kHeight);
      Canvas dashed(kWidth, kHeight);
      stroke<detail::ExactPen>(exact, style, ops);
      const std::vector<PathOp> path = stroke<detail::DashedPen>(dashed, style, ops);
      // Curves this long are left to Cairo, which dashes them along its own flattening.
      if (!curves) {
        EXPECT_LT(farthest_out(path), 60) << "the stretches out of sight are replaced";
      }
      // Cairo rounds the points of the replacements to 1/256 pixel, which moves the ends
      // of the dashes after them by as much: a level or two. A dash out of phase by a
      // tenth of a pixel would change its end pixels by 25 levels.
      EXPECT_LE(difference(exact, dashed).largest, 8);
    }
  }
}

TEST(DashedPen, ALineMillionsOfPixelsLongCostsAFewSegments) {
  for (const bool curves : {false, true}) {
    SCOPED_TRACE(curves ? "curves" : "segments");
    const std::vector<Op> ops = excursions(4194304, curves);
    Canvas canvas(kWidth, kHeight);
    const std::vector<PathOp> path = stroke<detail::DashedPen>(canvas, dashed_styles()[0], ops);
    EXPECT_LT(path.size(), curves ? 400u : 80u);
    EXPECT_LT(farthest_out(path), 60);
    const std::optional<InkBox> drawn = ink_box(canvas, 0, 0, kWidth - 1, kHeight - 1);
    ASSERT_TRUE(drawn) << "the parts in the clip are drawn";
    EXPECT_LT(drawn->x0, kClipX + 10);
    EXPECT_GT(drawn->x1, kClipX + kClipWidth - 10);
    EXPECT_GT(drawn->y0, kClipY - 1);
  }
}

TEST(DashedPen, AddsEveryOperationWithoutADashOrABoundedClip) {
  const std::vector<Op> ops = excursions(3000, true);
  const Style solid{"solid", [](const auto&) {}};
  Canvas exact(kWidth, kHeight);
  Canvas dashed(kWidth, kHeight);
  EXPECT_EQ(stroke<detail::DashedPen>(dashed, solid, ops), stroke<detail::ExactPen>(exact, solid, ops));

  const auto unbounded = Cairo::Context::create(Cairo::RecordingSurface::create());
  unbounded->set_dash(std::vector<double>{4, 3}, 0);
  detail::DashedPen pen(unbounded->cobj());
  add_ops(pen, ops);
  EXPECT_EQ(path_of(unbounded).size(), ops.size()) << "a surface without edges";
}

namespace {

// Exposes the path a line strokes.
class StrokedLine : public Line {
public:
  explicit StrokedLine(const Glib::RefPtr<Values>& values) : Glib::ObjectBase("OndrelTestStrokedLine"), Line(values) {}
  using Line::build_stroked_line;
};

}  // namespace

TEST(DashedPen, ADashedLineThroughAFarValueStrokesAShortPath) {
  auto config = Config::create();
  config->set_width(kWidth);
  config->set_height(kHeight);
  config->y_axis->fixed_max = 100;
  config->view.end = 1.7e12;
  auto values = Values::create(16);
  for (int i = 0; i < 16; ++i) values->add({1.7e12 - (15 - i) * 500.0, i == 8 ? 1e12 : 20.0 + i});
  Glib::RefPtr<StrokedLine> line(new StrokedLine(values));
  Canvas canvas(kWidth, kHeight);
  canvas.ctx->set_dash(std::vector<double>{4, 3}, 0);
  line->build_stroked_line(*Points::create(values, config).operator->(), canvas.ctx);
  EXPECT_LT(farthest_out(path_of(canvas.ctx)), kWidth) << "not the millions of pixels up to the far value";
}
