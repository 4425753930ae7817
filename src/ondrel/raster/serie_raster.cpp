#include <ondrel/raster/serie_raster.hpp>

#include <algorithm>
#include <cmath>

#include <ondrel/raster/envelope_stroke.hpp>

namespace Ondrel::detail {

namespace {

// How much of the fill between a strip's centre line and the baseline covers each y,
// the line's points taken as spread evenly from `lowest` to `highest`.
int fill_profiles(const CenterlineEnvelope::Strip& s, float base, StripProfile* out) {
  const float low = s.lowest, high = s.highest;
  if (high <= base) {
    out[0] = {low, high, base, base, 1};
    return 1;
  }
  if (low >= base) {
    out[0] = {base, base, low, high, 1};
    return 1;
  }
  const float spread = high - low;
  out[0] = {low, base, base, base, (base - low) / spread};
  out[1] = {base, base, base, high, (high - base) / spread};
  return 2;
}

// The strips' spans as CoverageMask::fill_spans reads them.
auto spans_of(const StripSpans& spans) {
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
  return width >= 0 && width <= StrokeStyle::kMaxWidth;
}

void SerieRaster::anchor(const RasterTarget& target, const TimeScale& mapping, int margin) {
  target_ = target;
  grid_ = StripGrid::anchored(target.width, margin, target.mask_x(mapping.x), mapping.timestamp,
                              mapping.pixels_per_ms * target.scale);
}

StripPen SerieRaster::start_line(cairo_t* cr, const RasterTarget& target, const TimeScale& mapping, bool with_fill) {
  style_ = StrokeStyle::of(cr, target.scale);
  anchor(target, mapping, static_cast<int>(std::ceil(style_.half_width)) + 1);
  dense_.reset(grid_);
  centre_.reset(with_fill ? grid_ : StripGrid{});
  spans_.reset(grid_.count);
  line_.reset(target);
  fill_.reset(with_fill ? target : RasterTarget{});
  return StripPen(target_, grid_, style_, dense_, spans_, with_fill ? &centre_ : nullptr);
}

void SerieRaster::stroke() {
  stroke_dense();
  line_.fill_spans(grid_, spans_of(spans_));
}

void SerieRaster::paint_stroke(cairo_t* cr, const uint32_t* colors) {
  stroke_dense();
  line_.paint_spans(cr, grid_, spans_of(spans_), colors);
}

void SerieRaster::stroke_dense() { envelope_stroke_.widen(dense_, grid_, style_.half_width, spans_); }

void SerieRaster::fill_under(double baseline) {
  const float base = static_cast<float>(std::clamp(target_.mask_y(baseline), -2.0, target_.height + 2.0));
  fill_.fill(grid_, [this, base](int j, StripProfile* out, double& left, double& right) {
    if (j >= centre_.count() || centre_.empty(j)) return 0;
    const CenterlineEnvelope::Strip& s = centre_.strip(j);
    left = s.left;
    right = s.right;
    return fill_profiles(s, base, out);
  });
}

void SerieRaster::start_bars(const RasterTarget& target, const TimeScale& mapping, double baseline) {
  anchor(target, mapping, 1);
  bar_baseline_ = static_cast<float>(std::clamp(target.mask_y(baseline), -2.0, target.height + 2.0));
  bars_.assign(grid_.count, BarStrip{HUGE_VALF, -HUGE_VALF, 0, -HUGE_VALF, HUGE_VALF, 0, HUGE_VALF, -HUGE_VALF});
  fill_.reset(target);
}

void SerieRaster::add_bar(double left, double right, double top) {
  double x0 = grid_.snap(target_.mask_x(left)), x1 = grid_.snap(target_.mask_x(right));
  if (x1 < x0) std::swap(x0, x1);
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
    if (!(cover > 0)) continue;
    BarStrip& s = bars_[j];
    s.left = std::min(s.left, static_cast<float>(from));
    s.right = std::max(s.right, static_cast<float>(to));
    if (y < base) {
      s.cover_up += static_cast<float>(cover);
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
    if (s.cover_up > 0) out[n++] = {s.tallest_up, s.shortest_up, base, base, std::min(s.cover_up / width, 1.0f)};
    if (s.cover_down > 0) {
      out[n++] = {base, base, s.shortest_down, s.deepest_down, std::min(s.cover_down / width, 1.0f)};
    }
    return n;
  });
}

}  // namespace Ondrel::detail
