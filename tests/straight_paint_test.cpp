#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "canvas.hpp"
#include "column_profiles.hpp"
#include <ondrel/raster/coverage_mask.hpp>
#include <ondrel/raster/raster_target.hpp>
#include <ondrel/raster/serie_raster.hpp>
#include <ondrel/renderers/column_shades.hpp>

using namespace Ondrel;
using namespace Ondrel::Testing;

namespace {

constexpr int kWidth = 90, kHeight = 150;  // the last tile ends two columns into a four

// Per column: tall runs of one coverage under ramps and short boxes, ending on rows that
// change every four columns, columns of nothing, and columns of no run, changing with
// `shift` from frame to frame; all but the first tile of columns all runs, which share
// some rows.
int profiles(int column, int shift, detail::StripProfile* out) {
  const bool all_runs = column >= 32;
  const float lower = 2.5f * ((column / 4 + shift) % 5);
  if (!all_runs && (column + shift) % 13 == 5) return 0;
  const float top = 6.0f + (column * 5 + shift * 3) % 30 + 0.4f * (column % 3);
  const int kind = (column + shift) % 4;
  switch (all_runs && kind == 2 ? 0 : kind) {
    case 0: out[0] = detail::StripProfile::box(top, 140.5f - lower); return 1;
    case 1: out[0] = {top, top + 10.5f, 200, 200, 0.8f}; return 1;
    case 2: out[0] = detail::StripProfile::box(top, top + 7, 0.5f); return 1;
    default:
      out[0] = detail::StripProfile::box(top, top + 12, 0.35f);
      out[1] = detail::StripProfile::box(top + 12, 120.25f + lower);
      return 2;
  }
}

// A zig-zag of sparse segments, with a stretch of points closer than the dense width and
// a gap, across the whole width.
void draw_line(detail::StripPen& pen) {
  pen.move_to(-2, 75);
  for (int i = 1; i <= 30; ++i) pen.line_to(i * 1.7, 75 + ((i % 2) ? -40.0 : 35.0) + (i % 7));
  for (int i = 1; i <= 40; ++i) pen.line_to(51 + i * 0.3, 60 + 25 * std::sin(i * 0.9));
  pen.move_to(66, 20);
  for (int i = 1; i <= 10; ++i) pen.line_to(66 + i * 2.6, 20 + 11.5 * i + ((i % 2) ? 8 : -6));
  pen.finish();
}

// Pixels of `a` and `b` that differ, the first few reported unless `label` is empty.
int differing_pixels(const Canvas& a, const Canvas& b, const std::string& label) {
  a.surface->flush();
  b.surface->flush();
  int differing = 0;
  for (int y = 0; y < a.surface->get_height(); ++y) {
    const auto* p = reinterpret_cast<const uint32_t*>(a.surface->get_data() + y * a.surface->get_stride());
    const auto* q = reinterpret_cast<const uint32_t*>(b.surface->get_data() + y * b.surface->get_stride());
    for (int x = 0; x < a.surface->get_width(); ++x) {
      if (p[x] != q[x] && differing++ < 5 && !label.empty()) {
        ADD_FAILURE() << label << ": pixel " << x << ", " << y << ": " << std::hex << p[x] << " against " << q[x];
      }
    }
  }
  return differing;
}

void paint_background(Canvas& canvas) {
  for (int band = 0; band < 10; ++band) {
    canvas.ctx->set_source_rgba(band / 9.0, 1 - band / 9.0, 0.3, 0.3 + 0.07 * band);
    canvas.ctx->rectangle(band * 10, 0, 10, kHeight);
    canvas.ctx->fill();
  }
}

// A clip of two rectangles with a column between them, which nothing blends straight in.
void clip_to_two_rectangles(Canvas& canvas) {
  canvas.ctx->rectangle(0, 0, 40, kHeight);
  canvas.ctx->rectangle(41, 0, kWidth - 41, kHeight);
  canvas.ctx->clip();
}

}  // namespace

TEST(StraightPaint, MasksBlendedStraightIntoTheImageTakeTheBytesCairoPaints) {
  // A mask filled frame after frame and painted in a solid colour, or through passages
  // that cover whole and partial columns, once straight into the image and once inside a
  // group, where Cairo paints it through the mask: on a background of many colours, in
  // colours with and without alpha, outside the passages transparent or not, twice per
  // frame, after a first paint through Cairo or not.
  struct Frame {
    int shift;
    std::vector<std::pair<double, double>> passages;
    detail::Premultiplied outside, inside;
    bool first_through_cairo;  // a first paint that cannot go straight into the image
    bool solid = false;        // painted in `outside` alone
  };
  const Frame frames[] = {
      {0, {{10.25, 30.5}, {31, 33}, {60.75, 61.5}}, {}, detail::premultiplied(1, 0.2, 0.2, 0.3), false},
      {7, {{0, 12}, {40.5, 75.25}}, detail::premultiplied(0.1, 0.5, 0.9, 1), detail::premultiplied(0.9, 0.1, 0.3, 1),
       false},
      {3, {{5.5, 6.25}, {20, 21}, {22, 23.75}, {90, 100}}, detail::premultiplied(0.2, 0.8, 0.4, 0.1),
       detail::premultiplied(0.7, 0.6, 0.1, 0.45), true},
      {3, {{-20, 140}}, detail::premultiplied(0.5, 0.5, 0.5, 0.6), detail::premultiplied(1, 1, 1, 0.25), false},
      {5, {{33.5, 34}}, detail::premultiplied(0.9, 0.9, 0.2, 0.7), detail::premultiplied(0.2, 0.1, 0.6, 0.8), true},
      {2, {}, detail::premultiplied(0.3, 0.6, 0.9, 0.15), {}, false, true},
      {6, {}, detail::premultiplied(1, 0.5, 0, 1), {}, false, true},
      {6, {}, detail::premultiplied(0.4, 0.1, 0.7, 0.5), detail::premultiplied(0.1, 0.9, 0.1, 0.6), true, true},
  };
  const auto paint = [](Canvas& canvas, const detail::CoverageMask& mask, detail::ColumnShades& shades,
                        const Frame& frame, const detail::Premultiplied& outside, const detail::Premultiplied& inside) {
    if (!frame.solid) {
      shades.paint(canvas.ctx->cobj(), mask, outside, inside);
      return;
    }
    canvas.ctx->set_source_rgba(outside.red / outside.alpha, outside.green / outside.alpha,
                                outside.blue / outside.alpha, outside.alpha);
    mask.paint(canvas.ctx->cobj());
  };
  const auto draw = [&](detail::CoverageMask& mask, detail::ColumnShades& shades, Canvas& canvas, const Frame& frame,
                        bool in_group) {
    paint_background(canvas);
    const auto target = detail::raster_target(canvas.ctx->cobj());
    ASSERT_TRUE(target);
    fill_by_column(mask, *target, [&](int column, detail::StripProfile* out) { return profiles(column, frame.shift, out); });
    shades.reset(*target, 0, kHeight);
    for (const auto& [left, right] : frame.passages) shades.cover(left, right);
    if (in_group) {
      canvas.ctx->push_group();
      paint_background(canvas);
    }
    if (frame.first_through_cairo) {
      // Within two rectangles, with a column between them.
      canvas.ctx->save();
      canvas.ctx->rectangle(0, 0, 50, kHeight);
      canvas.ctx->rectangle(51, 0, kWidth - 51, kHeight);
      canvas.ctx->clip();
      paint(canvas, mask, shades, frame, frame.solid ? frame.outside : frame.inside, frame.outside);
      canvas.ctx->restore();
    }
    for (int times = 0; times < 2; ++times) paint(canvas, mask, shades, frame, frame.outside, frame.inside);
    if (in_group) {
      canvas.ctx->pop_group_to_source();
      canvas.ctx->set_operator(Cairo::OPERATOR_SOURCE);
      canvas.ctx->paint();
      canvas.ctx->set_operator(Cairo::OPERATOR_OVER);
    }
    canvas.surface->flush();
  };
  detail::CoverageMask kept_mask, group_mask;
  detail::ColumnShades kept_shades, group_shades;
  for (const Frame& frame : frames) {
    Canvas straight(kWidth, kHeight), through_cairo(kWidth, kHeight);
    draw(kept_mask, kept_shades, straight, frame, false);
    draw(group_mask, group_shades, through_cairo, frame, true);
    const std::string label = "frame shifted by " + std::to_string(frame.shift);
    EXPECT_EQ(differing_pixels(straight, through_cairo, label), 0) << label;
  }
}

TEST(StraightPaint, ALineAndItsFillThroughPassagesPaintWhatTheirMasksPaint) {
  // The fill's and then the line's columns blended in the passages' colours as they are
  // summed against their masks made and then painted through the same passages: within
  // a clip that covers the masks, one of two rectangles, or a group, where nothing goes
  // straight; with the passages' rows short of the clip; with no passage, outside
  // colours transparent or not; the fill down to the bottom or both ways from the middle.
  struct Case {
    std::string name;
    std::vector<std::pair<double, double>> passages;
    detail::Premultiplied outside, inside;
    double top = 0, bottom = kHeight;  // the passages' rows
    bool two_rectangles = false;
    bool in_group = false;
    double baseline = 140;
  };
  const detail::Premultiplied red = detail::premultiplied(1, 0.2, 0.2, 1), blue = detail::premultiplied(0.1, 0.4, 0.9, 1);
  const detail::Premultiplied tint = detail::premultiplied(0.7, 0.6, 0.1, 0.45);
  const std::vector<std::pair<double, double>> several = {{3.25, 3.5}, {10.25, 30.5}, {31, 33}, {52.75, 61.5}, {80, 95}};
  const std::vector<Case> cases = {
      {"opaque colours", several, blue, red},
      {"translucent colours", several, tint, detail::premultiplied(0.2, 0.1, 0.6, 0.8)},
      {"transparent outside", several, {}, red},
      {"transparent inside", several, blue, {}},
      {"every column", {{-20, 140}}, blue, tint},
      {"no passage", {}, blue, red},
      {"no passage, transparent", {}, {}, red},
      {"rows short of the clip", several, blue, red, 30, 110},
      {"a clip of two rectangles", several, tint, red, 0, kHeight, true},
      {"in a group", several, blue, tint, 0, kHeight, false, true},
      {"filled both ways", several, blue, red, 0, kHeight, false, false, 75},
  };
  // The fill in a fainter colour, as an area under its line is.
  const auto faded = [](const detail::Premultiplied& c) {
    return detail::Premultiplied{c.red * 0.3, c.green * 0.3, c.blue * 0.3, c.alpha * 0.3};
  };
  const TimeScale scale{0, 0, 1};
  detail::SerieRaster straight_raster, mask_raster;
  detail::ColumnShades straight_shades, mask_shades;
  for (const Case& c : cases) {
    const auto draw = [&](Canvas& canvas, detail::SerieRaster& raster, detail::ColumnShades& shades, bool straight) {
      paint_background(canvas);
      if (c.in_group) {
        canvas.ctx->push_group();
        paint_background(canvas);
      }
      if (c.two_rectangles) clip_to_two_rectangles(canvas);
      const auto target = detail::raster_target(canvas.ctx->cobj());
      ASSERT_TRUE(target);
      canvas.ctx->set_line_width(1.5);
      detail::StripPen pen = raster.start_line(canvas.ctx->cobj(), *target, scale, true);
      draw_line(pen);
      shades.reset(*target, c.top, c.bottom);
      for (const auto& [left, right] : c.passages) shades.cover(left, right);
      cairo_t* cr = canvas.ctx->cobj();
      if (straight) {
        shades.paint_fill_under(cr, raster, c.baseline, faded(c.outside), faded(c.inside));
        shades.paint_stroke(cr, raster, c.outside, c.inside);
      } else {
        raster.fill_under(c.baseline);
        shades.paint(cr, raster.fill_mask(), faded(c.outside), faded(c.inside));
        raster.stroke();
        shades.paint(cr, raster.line_mask(), c.outside, c.inside);
      }
      if (c.in_group) {
        canvas.ctx->pop_group_to_source();
        canvas.ctx->paint();
      }
    };
    Canvas straight(kWidth, kHeight), through_mask(kWidth, kHeight), background(kWidth, kHeight);
    draw(straight, straight_raster, straight_shades, true);
    draw(through_mask, mask_raster, mask_shades, false);
    EXPECT_EQ(differing_pixels(straight, through_mask, c.name), 0) << c.name;
    paint_background(background);
    const bool paints = c.outside.alpha > 0 || (!c.passages.empty() && c.inside.alpha > 0);
    EXPECT_EQ(differing_pixels(straight, background, "") > 0, paints) << c.name << ": the line shows where it is painted";
  }
}

TEST(StraightPaint, ALineAndItsFillAtOncePaintWhatTheirMasksPaintOneAfterTheOther) {
  // The line and the area under it blended in one pass against their masks made and
  // painted one after the other in the same order, frame after frame with the same
  // rasters as the line moves: in solid colours either way round, through passages, a
  // fill down to the bottom, both ways from the middle or up to the top, lines of no
  // width and wide ones; and nothing where the pixels cannot be blended straight.
  struct Case {
    std::string name;
    detail::Premultiplied line, fill;
    bool fill_over_line = true;
    double baseline = 140;
    double line_width = 1.5;
    std::vector<std::pair<double, double>> passages = {};  // through passages, the fill under the line
    bool two_rectangles = false;
  };
  const detail::Premultiplied opaque = detail::premultiplied(0.12, 0.47, 0.71, 1);
  const detail::Premultiplied tint = detail::premultiplied(0.12, 0.47, 0.71, 0.1);
  const detail::Premultiplied translucent = detail::premultiplied(0.9, 0.3, 0.1, 0.6);
  const std::vector<std::pair<double, double>> several = {{3.25, 3.5}, {10.25, 30.5}, {52.75, 61.5}, {80, 95}};
  const std::vector<Case> cases = {
      {"the fill over the line", opaque, tint},
      {"the fill under the line", opaque, tint, false},
      {"translucent both", translucent, detail::premultiplied(0.2, 0.8, 0.4, 0.45)},
      {"a transparent fill", opaque, {}},
      {"a transparent line", {}, tint, false},
      {"filled both ways", translucent, tint, true, 75},
      {"filled up to the top", opaque, translucent, false, -5},
      {"a line of no width", opaque, tint, true, 140, 0},
      {"a wide line", translucent, tint, false, 140, 9},
      {"through passages", opaque, tint, false, 140, 1.5, several},
      {"through passages, filled both ways", translucent, tint, false, 75, 1.5, {{-20, 40.5}, {41, 41.75}}},
      {"a clip of two rectangles", opaque, tint, true, 140, 1.5, {}, true},
  };
  const detail::Premultiplied passage_line = detail::premultiplied(1, 0.2, 0.2, 1);
  const detail::Premultiplied passage_fill = detail::premultiplied(1, 0.2, 0.2, 0.3);
  const TimeScale scale{0, 0, 1};
  const auto set_color = [](cairo_t* cr, const detail::Premultiplied& c) {
    if (c.alpha > 0) {
      cairo_set_source_rgba(cr, c.red / c.alpha, c.green / c.alpha, c.blue / c.alpha, c.alpha);
    } else {
      cairo_set_source_rgba(cr, 0, 0, 0, 0);
    }
  };
  const auto solid = [&](cairo_t* cr, const detail::Premultiplied& c) {
    set_color(cr, c);
    detail::Premultiplied source;
    EXPECT_TRUE(detail::solid_source(cr, source));
    return detail::CoverageMask::LayerColor{detail::argb32(source)};
  };
  for (const Case& c : cases) {
    detail::SerieRaster at_once_raster, mask_raster;
    detail::ColumnShades at_once_shades, mask_shades;
    for (int frame = 0; frame < 3; ++frame) {
      const std::string label = c.name + ", frame " + std::to_string(frame);
      const auto draw = [&](Canvas& canvas, detail::SerieRaster& raster, detail::ColumnShades& shades, bool at_once) {
        paint_background(canvas);
        if (c.two_rectangles) clip_to_two_rectangles(canvas);
        const auto target = detail::raster_target(canvas.ctx->cobj());
        ASSERT_TRUE(target);
        canvas.ctx->set_line_width(c.line_width);
        // The line moves from frame to frame, so that what one leaves must not show in the next.
        canvas.ctx->translate(3 * frame, 9 * frame - 10);
        detail::StripPen pen = raster.start_line(canvas.ctx->cobj(), *target, scale, true);
        draw_line(pen);
        canvas.ctx->translate(-3 * frame, 10 - 9 * frame);
        cairo_t* cr = canvas.ctx->cobj();
        const bool shaded = !c.passages.empty();
        if (shaded) {
          shades.reset(*target, 0, kHeight);
          for (const auto& [left, right] : c.passages) shades.cover(left + frame, right + frame);
        }
        if (at_once) {
          const bool painted = shaded ? shades.paint_fill_and_stroke(cr, raster, c.baseline, c.fill, passage_fill,
                                                                     c.line, passage_line)
                                      : raster.paint_line_and_fill(cr, c.baseline, solid(cr, c.line),
                                                                   solid(cr, c.fill), c.fill_over_line);
          EXPECT_EQ(painted, !c.two_rectangles) << label;
          return;
        }
        raster.stroke();
        raster.fill_under(c.baseline);
        const auto paint = [&](const detail::CoverageMask& mask, const detail::Premultiplied& outside,
                               const detail::Premultiplied& inside) {
          if (shaded) {
            shades.paint(cr, mask, outside, inside);
          } else {
            set_color(cr, outside);
            mask.paint(cr);
          }
        };
        if (c.fill_over_line && !shaded) {
          paint(raster.line_mask(), c.line, passage_line);
          paint(raster.fill_mask(), c.fill, passage_fill);
        } else {
          paint(raster.fill_mask(), c.fill, passage_fill);
          paint(raster.line_mask(), c.line, passage_line);
        }
      };
      Canvas at_once(kWidth, kHeight), through_masks(kWidth, kHeight), background(kWidth, kHeight);
      draw(at_once, at_once_raster, at_once_shades, true);
      draw(through_masks, mask_raster, mask_shades, false);
      paint_background(background);
      if (c.two_rectangles) {
        EXPECT_EQ(differing_pixels(at_once, background, label), 0) << label << ": nothing painted";
        continue;
      }
      EXPECT_EQ(differing_pixels(at_once, through_masks, label), 0) << label;
      EXPECT_GT(differing_pixels(at_once, background, ""), 0) << label << ": the line and its fill show";
    }
  }
}

TEST(StraightPaint, IsTheSameWhereWorkersPaintTheTiles) {
  // A mask large enough for its tiles to be shared out to a pool of workers paints the
  // very pixels one thread paints, every way it can be painted: a line and an area
  // straight into the image, one after the other or at once, through passages, through
  // Cairo within a clip of two rectangles, and bars; frame after frame as the line moves.
  constexpr int kLargeWidth = 640, kLargeHeight = 480;
  const TimeScale scale{0, 0, 1};
  const detail::Premultiplied line = detail::premultiplied(0.12, 0.47, 0.71, 1);
  const detail::Premultiplied fill = detail::premultiplied(0.12, 0.47, 0.71, 0.3);
  const detail::Premultiplied passage = detail::premultiplied(1, 0.2, 0.2, 0.6);
  enum class Way { straight, at_once, passages, through_cairo, bars };
  const std::pair<Way, std::string> ways[] = {{Way::straight, "straight"},
                                              {Way::at_once, "line and area at once"},
                                              {Way::passages, "through passages"},
                                              {Way::through_cairo, "through Cairo"},
                                              {Way::bars, "bars"}};
  const auto set_color = [](cairo_t* cr, const detail::Premultiplied& c) {
    cairo_set_source_rgba(cr, c.red / c.alpha, c.green / c.alpha, c.blue / c.alpha, c.alpha);
  };
  // Sparse zig-zags, a dense stretch and a gap, far up and down the mask.
  const auto draw_wave = [](detail::StripPen& pen, int frame) {
    pen.move_to(-3, 240);
    for (int i = 1; i < 300; ++i) {
      pen.line_to(i * 1.1, 240 + 190 * std::sin(i * 0.05 + frame) + ((i % 2) ? 25 : -25));
    }
    for (int i = 1; i < 900; ++i) pen.line_to(330 + i * 0.2, 100 + 60 * std::sin(i * 0.3) + 30 * std::sin(i * 0.013));
    pen.move_to(520, 60);
    for (int i = 1; i <= 40; ++i) pen.line_to(520 + i * 3.2, 60 + 9 * i + ((i % 2) ? 30 : -30));
    pen.finish();
  };
  const auto draw = [&](Canvas& canvas, detail::SerieRaster& raster, detail::ColumnShades& shades, Way way,
                        int frame) {
    for (int band = 0; band < 16; ++band) {
      canvas.ctx->set_source_rgba(band / 15.0, 1 - band / 15.0, 0.3, 0.3 + 0.04 * band);
      canvas.ctx->rectangle(band * 40, 0, 40, kLargeHeight);
      canvas.ctx->fill();
    }
    if (way == Way::through_cairo) {
      canvas.ctx->rectangle(0, 0, 300, kLargeHeight);
      canvas.ctx->rectangle(301, 0, kLargeWidth - 301, kLargeHeight);
      canvas.ctx->clip();
    }
    const auto target = detail::raster_target(canvas.ctx->cobj());
    ASSERT_TRUE(target);
    cairo_t* cr = canvas.ctx->cobj();
    const double baseline = frame == 1 ? 250 : 470;
    if (way == Way::bars) {
      raster.start_bars(*target, scale, baseline);
      for (int i = 0; i < 700; ++i) raster.add_bar(i * 0.9 + frame, i * 0.9 + 0.6 + frame, 240 + 200 * std::sin(i * 0.07));
      raster.finish_bars();
      set_color(cr, fill);
      raster.fill_mask().paint(cr);
      return;
    }
    canvas.ctx->set_line_width(1.5);
    detail::StripPen pen = raster.start_line(cr, *target, scale, true);
    draw_wave(pen, frame);
    switch (way) {
      case Way::straight:
        set_color(cr, fill);
        raster.paint_fill_under(cr, baseline);
        set_color(cr, line);
        raster.paint_stroke(cr);
        break;
      case Way::at_once:
        EXPECT_TRUE(raster.paint_line_and_fill(cr, baseline, {detail::argb32(line)}, {detail::argb32(fill)}, true));
        break;
      case Way::passages:
        shades.reset(*target, 0, kLargeHeight);
        shades.cover(100.25, 180.5);
        shades.cover(400, 401.75);
        shades.cover(500.5 + frame, 620);
        EXPECT_TRUE(shades.paint_fill_and_stroke(cr, raster, baseline, fill, passage, line, passage));
        break;
      case Way::through_cairo:
      case Way::bars:
        raster.fill_under(baseline);
        set_color(cr, fill);
        raster.fill_mask().paint(cr);
        raster.stroke();
        set_color(cr, line);
        raster.line_mask().paint(cr);
        break;
    }
  };
  detail::WorkerPool alone(0), beside(3);
  for (const auto& [way, name] : ways) {
    detail::SerieRaster by_one(alone), by_workers(beside);
    detail::ColumnShades one_shades, workers_shades;
    for (int frame = 0; frame < 3; ++frame) {
      const std::string label = name + ", frame " + std::to_string(frame);
      Canvas one(kLargeWidth, kLargeHeight), workers(kLargeWidth, kLargeHeight);
      draw(one, by_one, one_shades, way, frame);
      draw(workers, by_workers, workers_shades, way, frame);
      EXPECT_EQ(differing_pixels(one, workers, label), 0) << label;
    }
  }
}
