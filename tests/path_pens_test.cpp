/*
 * Draws one path twice, through a pen that writes each step it is given and through one that drops
 * steps hidden left of the clip, then compares element counts and pixels. scrolled_history builds
 * the path as a list of ops, draw plays it through the pen type given as template argument, and
 * the tests set the two canvases side by side. VisiblePen depends on the state of the context, so
 * style, clip and current point have to be in place before it is built. The last test drives it by
 * hand and checks the path element by element.
 */
#include <gtest/gtest.h>

#include <cairomm/surface.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "canvas.hpp"
#include "path_dump.hpp"
#include "pen_ops.hpp"
#include "pixel_difference.hpp"
#include <ondrel/renderers/path_pens.hpp>

using namespace Ondrel;
using namespace Ondrel::Testing;

namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 70;
constexpr double kClipLeft = 50;

// A history far out of sight, chevrons pointing right whose miter tips reach into the
// clip from just left of it, a break, then a line across the clip.
std::vector<Op> scrolled_history(bool curves) {
  OpsBuilder path(curves);
  path.move(-150, 20);
  // Multiples of 4 lie at y 20 and the steps between them at y 30: x = -148 gives 20, x = -146
  // gives 30. These 80 steps end at x = 10, left of the clip edge at 50, and are the bulk of what
  // merging can save.
  for (double x = -148; x <= 10; x += 2) path.to(x, std::fmod(x, 4) == 0 ? 20 : 30);
  for (int i = 0; i < 8; ++i) path.to(i % 2 ? 44 : 30, 10 + 6 * i);
  path.move(-100, 60);
  for (double x = -90; x <= 110; x += 10) path.to(x, 60 - std::fmod(x + 100, 20));
  return path.ops;
}

// Draws `ops` through a pen of type Pen on a fresh canvas; returns the number of path
// elements the pen built.
template <typename Pen>
std::size_t draw(Canvas& canvas, const Style& style, const std::vector<Op>& ops) {
  const Cairo::RefPtr<Cairo::Context>& ctx = canvas.ctx;
  style.apply(ctx);
  ctx->rectangle(kClipLeft, 0, kWidth, kHeight);
  ctx->clip();
  ctx->set_source_rgba(0.9, 0.5, 0.1, 0.8);
  Pen pen(ctx->cobj());
  add_ops(pen, ops);
  // Counted before painting, because fill and stroke clear the path and the lines that close the
  // filled shape must not count for the pen.
  const std::size_t elements = path_of(ctx).size();
  if (style.fill) {
    ctx->line_to(110, 69);
    ctx->line_to(-150, 69);
    ctx->close_path();
    ctx->fill();
  } else {
    ctx->stroke();
  }
  return elements;
}

}  // namespace

TEST(VisiblePen, MergesOnlyWhatCannotShowAndPaintsTheSamePixels) {
  const std::vector<Style> styles = {
      {"thin line", [](const auto&) {}},
      {"wide miter joins", [](const auto& ctx) { ctx->set_line_width(6); }},
      {"square caps, round joins",
       [](const auto& ctx) {
         ctx->set_line_width(5);
         ctx->set_line_cap(Cairo::LINE_CAP_SQUARE);
         ctx->set_line_join(Cairo::LINE_JOIN_ROUND);
       }},
      {"scaled", [](const auto& ctx) {
         ctx->scale(1.7, 0.6);
         ctx->set_line_width(3);
       }},
      {"rotated", [](const auto& ctx) {
         ctx->translate(10, -10);
         ctx->rotate(0.3);
         ctx->set_line_width(3);
       }},
      {"filled", [](const auto& ctx) { ctx->set_line_width(4); }, true},
  };
  for (const bool curves : {false, true}) {
    const std::vector<Op> ops = scrolled_history(curves);
    for (const Style& style : styles) {
      Canvas exact(kWidth, kHeight);
      Canvas visible(kWidth, kHeight);
      const std::size_t exact_elements = draw<detail::ExactPen>(exact, style, ops);
      const std::size_t visible_elements = draw<detail::VisiblePen>(visible, style, ops);
      EXPECT_LT(visible_elements, exact_elements / 2) << style.name << (curves ? ", curves" : "");
      // Cairo antialiases a row from every edge in it, hidden ones included, so a few
      // pixels may round a few levels apart; a lost stroke piece would show in full.
      const Difference d = difference(exact, visible);
      EXPECT_LE(d.largest, 8) << style.name << (curves ? ", curves" : "");
      EXPECT_LE(d.pixels, 50) << style.name << (curves ? ", curves" : "");
    }
  }
}

TEST(VisiblePen, KeepsEverySegmentWhereMergingCouldShow) {
  const std::vector<Op> ops = scrolled_history(false);
  const Style dashed{"dashed", [](const auto& ctx) { ctx->set_dash(std::vector<double>{4, 3}, 0); }};
  Canvas exact(kWidth, kHeight);
  Canvas visible(kWidth, kHeight);
  EXPECT_EQ(draw<detail::VisiblePen>(visible, dashed, ops), draw<detail::ExactPen>(exact, dashed, ops))
      << "merging would shift the dash pattern";
  EXPECT_EQ(difference(exact, visible).pixels, 0);

  // A recording surface created without extents is unbounded, so no position is out of sight and
  // the limit is minus infinity.
  const auto unbounded = Cairo::Context::create(Cairo::RecordingSurface::create());
  EXPECT_EQ(detail::hidden_left_of(unbounded->cobj()), -HUGE_VAL) << "a surface without edges";
}

TEST(VisiblePen, HoldsBackOnlyUntilTheNextVisibleStep) {
  Canvas canvas(kWidth, kHeight);
  canvas.ctx->rectangle(kClipLeft, 0, kWidth, kHeight);
  canvas.ctx->clip();
  canvas.ctx->move_to(-40, 5);
  detail::VisiblePen pen(canvas.ctx->cobj());
  // 50 less 1 * 10 less 2 gives 38. The steps to -30 and -20 both lie left of that, so -30 is
  // dropped and -20 is written once 60 arrives. The step to -10 has to stay because its segment
  // from 60 crosses the visible area, and finish writes the last held step, 0.
  EXPECT_EQ(pen.limit(), kClipLeft - 1 * 10 - 2) << "half the default width (2) times the default miter limit";
  pen.line_to(-30, 6);
  pen.line_to(-20, 7);
  pen.line_to(60, 8);
  pen.line_to(-10, 9);
  pen.line_to(0, 10);
  pen.finish();
  const std::vector<PathOp> path = {{PathOp::MOVE, {-40, 5}},
                                    {PathOp::LINE, {-20, 7}},
                                    {PathOp::LINE, {60, 8}},
                                    {PathOp::LINE, {-10, 9}},
                                    {PathOp::LINE, {0, 10}}};
  EXPECT_EQ(path_of(canvas.ctx), path) << "the pen starts from the context's current point";
}
