/*
 * Turns what was drawn of a serie into coverage masks, strip by strip, or blends it through them
 * onto a context. A line begins with `start_line`, whose pen fills the shared strip scratch; the
 * stroke calls then read the spans, and the fill calls read the centre line. Bars run through
 * `start_bars`, `add_bar` and `finish_bars` instead. Both starts replace the one target, grid and
 * fill mask, so a frame's results must be used before the next start.
 */
#include <ondrel/raster/serie_raster.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

#include <ondrel/raster/dense_scan.hpp>
#include <ondrel/raster/envelope_stroke.hpp>

namespace Ondrel::detail {

namespace {

// The mean y of the centre line across the strip: through where it entered, its
// extremes in the order of their x and where it left, exact for a strip that holds one
// corner or none. The fill's edge lies under the line's stroke, and its area follows.
inline float mean_height(const CenterlineEnvelope::Strip& s) {
  const bool lowest_first = s.lowest_x <= s.highest_x;
  const float x1 = lowest_first ? s.lowest_x : s.highest_x, y1 = lowest_first ? s.lowest : s.highest;
  const float x2 = lowest_first ? s.highest_x : s.lowest_x, y2 = lowest_first ? s.highest : s.lowest;
  const float width = s.right - s.left;
  // A strip crossed at a single x has no width to divide by, so the middle of its extremes stands
  // in.
  if (!(width > 0)) return (s.lowest + s.highest) / 2;
  // Three trapezoids, each doubled. A line from y 10 to 14 across a width of 0.25 gives 24 * 0.25
  // = 6, and 6 / 0.5 is the mean, 12.
  const float twice_area = (s.first + y1) * (x1 - s.left) + (y1 + y2) * (x2 - x1) + (y2 + s.last) * (s.right - x2);
  return std::clamp(twice_area / (2 * width), s.lowest, s.highest);
}

// The strips' spans as CoverageMask::fill_spans reads them.
auto spans_of(const StripSpans& spans) {
  // Holds `spans` by reference, so the spans must outlive the reader.
  return [&spans](int j, float& top, float& bottom) {
    if (spans.empty(j)) return false;
    top = spans.top(j);
    bottom = spans.bottom(j);
    return true;
  };
}

}  // namespace

bool SerieRaster::strokes(cairo_t* cr, const RasterTarget& target) {
  const double width = cairo_get_line_width(cr) * target.scale;
  // Also false for a width that is not a number. `StrokeStyle::of` would clamp such widths instead
  // of refusing them, so this has to be asked first.
  return width >= 0 && width <= StrokeStyle::kMaxWidth;
}

void SerieRaster::anchor(const RasterTarget& target, const TimeScale& mapping, int margin) {
  target_ = target;
  grid_ = StripGrid::anchored(target.width, margin, target.mask_x(mapping.x), mapping.timestamp,
                              mapping.pixels_per_ms * target.scale);
}

StripPen SerieRaster::start_line(cairo_t* cr, const RasterTarget& target, const TimeScale& mapping, bool with_fill) {
  style_ = StrokeStyle::of(cr, target.scale);
  // The margin needs the new `style_`: a half width of 1.5 pixels asks for 3.
  anchor(target, mapping, static_cast<int>(std::ceil(style_.half_width)) + 1);
  dense_.reset(grid_);
  // Without a fill the centre line and the fill mask shrink to defaults, and the pen gets no
  // centre line to record.
  centre_.reset(with_fill ? grid_ : StripGrid{});
  spans_.reset(grid_.count);
  line_.reset(target);
  fill_.reset(with_fill ? target : RasterTarget{});
  DenseScan& scan = DenseScan::of_this_thread();
  scan.clear();
  return StripPen(target_, grid_, style_, dense_, spans_, with_fill ? &centre_ : nullptr, scan, *pool_);
}

void SerieRaster::stroke() {
  stroke_dense();
  line_.fill_spans(grid_, spans_of(spans_));
}

void SerieRaster::paint_stroke(cairo_t* cr, const uint32_t* colors) {
  stroke_dense();
  line_.paint_spans(cr, grid_, spans_of(spans_), colors);
}

void SerieRaster::stroke_dense() { envelope_stroke_.widen(dense_, grid_, style_, spans_); }

auto SerieRaster::fill_spans(double baseline) const {
  // Two rows past either edge is far enough: in a mask 100 high, a baseline at 5000 becomes 102.
  const float base = static_cast<float>(std::clamp(target_.mask_y(baseline), -2.0, target_.height + 2.0));
  // Each strip from the mean height of its line to the baseline: the exact coverage down
  // the strip wherever the line crosses it straight, within a row of the line else.
  return [this, base](int j, float& top, float& bottom, double& left, double& right) {
    if (j >= centre_.count() || centre_.empty(j)) return false;
    const CenterlineEnvelope::Strip& s = centre_.strip(j);
    left = s.left;
    right = s.right;
    const float y = mean_height(s);
    // The line may lie on either side of the baseline.
    top = std::min(y, base);
    bottom = std::max(y, base);
    return true;
  };
}

void SerieRaster::fill_under(double baseline) { fill_.fill_area(grid_, fill_spans(baseline)); }

void SerieRaster::paint_fill_under(cairo_t* cr, double baseline, const uint32_t* colors) {
  fill_.paint_area(cr, grid_, fill_spans(baseline), colors);
}

bool SerieRaster::paint_line_and_fill(cairo_t* cr, double baseline, CoverageMask::LayerColor line,
                                      CoverageMask::LayerColor fill, bool fill_over_line) {
  // Asked before the spans are widened, so that after a false the caller can still paint the two
  // separately.
  const std::optional<CoverageMask::Pixels> pixels = line_.pixels_under(cr);
  if (!pixels) return false;
  stroke_dense();
  line_.paint_with_area(*pixels, grid_, spans_of(spans_), line, fill_, fill_spans(baseline), fill, fill_over_line);
  return true;
}

void SerieRaster::start_bars(const RasterTarget& target, const TimeScale& mapping, double baseline) {
  anchor(target, mapping, 1);
  bar_baseline_ = static_cast<float>(std::clamp(target.mask_y(baseline), -2.0, target.height + 2.0));
  // Inverted extremes, so that the first bar sets them and an untouched strip keeps `left` >
  // `right`.
  bars_.assign(grid_.count, BarStrip{HUGE_VALF, -HUGE_VALF, 0, -HUGE_VALF, HUGE_VALF, 0, HUGE_VALF, -HUGE_VALF});
  fill_.reset(target);
}

void SerieRaster::add_bar(double left, double right, double top) {
  double x0 = grid_.snap(target_.mask_x(left)), x1 = grid_.snap(target_.mask_x(right));
  if (x1 < x0) std::swap(x0, x1);
  // Written negated, so that an edge that is not a number drops the bar too.
  if (!(x1 > grid_.left(0) && x0 < grid_.left(grid_.count))) return;
  const double limit = target_.height + 2.0;
  const float y = static_cast<float>(std::clamp(target_.mask_y(top), -2.0, limit));
  const float base = bar_baseline_;
  const long first = std::max(0L, grid_.index(x0));
  const long last = std::min(static_cast<long>(grid_.count) - 1, grid_.index(x1));
  for (long j = first; j <= last; ++j) {
    const double strip_left = grid_.left(static_cast<int>(j));
    const double from = std::max(x0, strip_left), to = std::min(x1, strip_left + StripGrid::kWidth);
    const double cover = to - from;
    // A strip that the bar merely touches at its edge gets nothing.
    if (!(cover > 0)) continue;
    BarStrip& s = bars_[j];
    s.left = std::min(s.left, static_cast<float>(from));
    s.right = std::max(s.right, static_cast<float>(to));
    if (y < base) {
      s.cover_up += static_cast<float>(cover);
      // y grows downwards: over a baseline at 100, tops at 40 and 70 make 40 the tallest and 70
      // the shortest.
      s.shortest_up = std::max(s.shortest_up, y);
      s.tallest_up = std::min(s.tallest_up, y);
    } else if (y > base) {
      s.cover_down += static_cast<float>(cover);
      s.shortest_down = std::min(s.shortest_down, y);
      s.deepest_down = std::max(s.deepest_down, y);
    }
  }
}

void SerieRaster::finish_bars() {
  const float base = bar_baseline_;
  // The bars of a strip, taken as spread evenly between the tallest and the shortest.
  fill_.fill(grid_, [this, base](int j, StripProfile* out, double& left, double& right) {
    const BarStrip& s = bars_[j];
    if (!(s.left < s.right)) return 0;
    left = s.left;
    right = s.right;
    const float width = s.right - s.left;
    int n = 0;
    // Bars covering 0.125 of a reach of 0.25 give a coverage of 0.5; overlapping bars can add up
    // to more than the reach, hence the cap at 1.
    if (s.cover_up > 0) out[n++] = {s.tallest_up, s.shortest_up, base, base, std::min(s.cover_up / width, 1.0f)};
    if (s.cover_down > 0) {
      out[n++] = {base, base, s.shortest_down, s.deepest_down, std::min(s.cover_down / width, 1.0f)};
    }
    return n;
  });
}

}  // namespace Ondrel::detail
