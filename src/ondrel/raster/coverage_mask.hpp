#pragma once

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <ondrel/core/worker_pool.hpp>
#include <ondrel/raster/column_sums.hpp>
#include <ondrel/raster/layer_blend.hpp>
#include <ondrel/raster/raster_target.hpp>
#include <ondrel/raster/strip_grid.hpp>
#include <ondrel/raster/strip_profile.hpp>

namespace Ondrel::detail {

/// An A8 image of how much of each device pixel a serie covers, kept from frame to frame
/// and reallocated only when its size changes, then painted in the context's source:
/// blended straight into the pixels of an image target where it can be, else through one
/// mask operation.
///
/// Its columns are summed, written and blended in tiles, which a large area's or bars'
/// mask shares out to the parts of a worker pool: every tile is summed alike on whichever
/// thread takes it, so the bytes and pixels are the same as on one.
class CoverageMask {
public:
  /// Shares the tiles of a mask of at least kPixelsAPart pixels out to `pool`.
  explicit CoverageMask(WorkerPool& pool = WorkerPool::shared()) : pool_(&pool) {}
  ~CoverageMask();
  CoverageMask(const CoverageMask&) = delete;
  CoverageMask& operator=(const CoverageMask&) = delete;

  /// Sizes the mask for `target` and empties it: nothing paints until `fill`, which
  /// clears what an earlier frame left as it writes each column.
  void reset(const RasterTarget& target);

  /// Sets every pixel column from the strips of `grid` that overlap it, each weighted by
  /// the overlap: `profiles(j, out, left, right)` writes up to two profiles of strip j
  /// into `out` and returns how many; it may narrow the x range they cover, `left` to
  /// `right` (the strip's edges on entry), to where the strip holds anything.
  template <typename Profiles>
  void fill(const StripGrid& grid, Profiles profiles);
  /// As `fill` for strips that each cover one span wholly, as a stroke's do:
  /// `span(j, top, bottom)` sets strip j's span and returns whether it holds one.
  template <typename Spans>
  void fill_spans(const StripGrid& grid, Spans span);
  /// Paints the context's source through the coverage that `fill_spans` sets from
  /// `span`, as `fill_spans` and then `paint` would, or `paint_in_columns` with
  /// `colors`. Where those would blend the mask straight into an image, each column is
  /// blended as it is summed and the mask keeps what it held.
  template <typename Spans>
  void paint_spans(cairo_t* cr, const StripGrid& grid, Spans span, const uint32_t* colors = nullptr);
  /// As `fill_spans` for an area's strips, which may hold their span over part of their
  /// width only: `span(j, top, bottom, left, right)` sets strip j's span and narrows the
  /// x range it covers, `left` to `right` (the strip's edges on entry). The rows that
  /// every strip of a column covers wholly, the area's body, are kept as one run of a
  /// level instead of bytes.
  template <typename Spans>
  void fill_area(const StripGrid& grid, Spans span);
  /// Paints the context's source through the coverage that `fill_area` sets from `span`,
  /// as `fill_area` and then `paint` would, or `paint_in_columns` with `colors`. Where
  /// those would blend the mask straight into an image, each column's edges are blended
  /// as they are summed, then the bodies, and the mask keeps nothing to paint.
  template <typename Spans>
  void paint_area(cairo_t* cr, const StripGrid& grid, Spans span, const uint32_t* colors = nullptr);

  /// The pixels of `cr`'s target under the mask, flushed, when it is an ARGB32 image
  /// painted OVER within a clip of one rectangle that covers the mask: where they can be
  /// blended straight.
  struct Pixels {
    cairo_surface_t* surface;
    uint32_t* origin;  // under the mask's first pixel
    std::ptrdiff_t stride;  // in pixels
  };
  std::optional<Pixels> pixels_under(cairo_t* cr) const;
  /// A colour blended straight, premultiplied ARGB32: one for every column, or one per
  /// column of the mask.
  struct LayerColor {
    uint32_t color = 0;
    const uint32_t* colors = nullptr;
    uint32_t at(int column) const { return colors ? colors[column] : color; }
  };
  /// Blends into `pixels` (this mask's `pixels_under`) what `paint_spans` blends from
  /// `line_span` in `line_color` and what `area.paint_area` blends from `area_span` in
  /// `area_color`, the area over the line when `area_over_line` and under it else, in one
  /// pass that reads and writes each pixel once: the same bytes as the two paints in that
  /// order. `area` is a mask of the same size; both keep what they held, as after the
  /// two paints.
  template <typename LineSpans, typename AreaSpans>
  void paint_with_area(const Pixels& pixels, const StripGrid& grid, LineSpans line_span, LayerColor line_color,
                       CoverageMask& area, AreaSpans area_span, LayerColor area_color, bool area_over_line);

  /// Paints the context's source through the mask (nothing when it is empty).
  ///
  /// Where the target is an ARGB32 image painted OVER in a solid colour within a clip
  /// that covers the mask, the mask's bytes are blended straight into its pixels, as
  /// pixman would blend them through the mask.
  void paint(cairo_t* cr) const { paint_in_columns(cr, nullptr); }
  /// As `paint`, the context's source being one colour down each pixel column, given as
  /// well in `colors` (premultiplied ARGB32, one per column of the mask), or any source
  /// when `colors` is null.
  void paint_in_columns(cairo_t* cr, const uint32_t* colors) const;
  /// As `paint`, within the user-space rectangles the caller has added to the path only
  /// (the path is consumed).
  void paint_within_path(cairo_t* cr) const;

  bool empty() const { return ink_left_ >= ink_right_; }

private:
  /// Columns are shared out a tile at a time, this many pixels of the mask a part: a
  /// smaller mask is painted sooner than the workers wake.
  static constexpr int kPixelsAPart = 1 << 16;
  /// Whether a mask's tiles go to the pool: an area's columns hold hundreds of rows
  /// each, a line's a few, which the drawing thread sums sooner than other cores fetch
  /// them (measured: sharing a line's made its frame no faster).
  enum class Tiles { shared, on_caller };
  /// The columns of a tile, `left` up to `right`.
  struct Columns {
    int left, right;
  };
  Columns columns_of(int tile) const {
    const int left = tile * kTileWidth;
    return {left, std::min(target_.width, left + kTileWidth)};
  }
  /// Calls `each(sums, tile)` for every tile of the mask, on the pool's threads for a
  /// large one when `tiles` is shared, with the calling thread's sums.
  template <typename Each>
  void each_tile(Tiles tiles, Each each) const;
  /// `each_tile`, then gathers what the tiles' columns noted: the columns inked and
  /// whether any holds a run.
  template <typename Each>
  void write_tiles(Tiles tiles, Each each);

  void add(ColumnSums& sums, const StripProfile& profile, double weight) {
    if (!(profile.value > 0) || !(profile.d > 0) || !(profile.a < target_.height) || !(profile.a < profile.d)) return;
    if (profile.a == profile.b && profile.c == profile.d) {
      add_box(sums, profile.a, profile.d, weight * profile.value);
    } else {
      add_sloped(sums, profile, weight);
    }
  }
  /// Rows `top` .. `bottom` wholly covered by `weight`.
  void add_box(ColumnSums& sums, double top, double bottom, double weight);
  void add_sloped(ColumnSums& sums, const StripProfile& profile, double weight);
  /// Rows `from` .. `to` covered by `first` on the first and `slope` more on each next.
  static void add_ramp(ColumnSums& sums, int from, int to, double first, double slope);
  void write_column(ColumnSums& sums, int column);
  /// Adds the span `top` .. `bottom` of a strip covering `weight` of the column, which
  /// reaches below row 0 and starts above the last row, and widens `begin` .. `end` to
  /// the rows it holds.
  void add_span(ColumnSums& sums, double top, double bottom, double weight, int& begin, int& end);
  /// As `add_span` for a span within rows 0 .. height, into `direct` and `steps` (a
  /// ColumnSums' data): nothing to clamp.
  static void add_inner_span(double top, double bottom, double weight, float* direct, float* steps, int& begin,
                             int& end);
  /// The share of a pixel column that each strip over it covers: the strips from
  /// index(column) to index(column + 1), which on the grid's 1/256 pixel lie kPerPixel
  /// apart from column to column and overlap each column alike.
  struct SpanWeights {
    static constexpr int kStrips = StripGrid::kPerPixel + 1;
    long origin, last_strip;
    // Only the first or the last strip can miss the column, where the strips' edges fall
    // on the pixels'.
    long first_overlapping, last_overlapping;
    double weights[kStrips];
  };
  static SpanWeights span_weights(const StripGrid& grid);
  /// Sums `column` of the strips' spans (see `fill_spans`) into `sums` and widens
  /// `begin` .. `end` to the rows it holds.
  template <typename Spans>
  void sum_span_column(ColumnSums& sums, const SpanWeights& strips, Spans span, int column, int& begin, int& end);
  /// Sums each pixel column of the strips' spans, then calls `column_done(sums, column,
  /// begin, end)` with the rows the column holds.
  template <typename Spans, typename Column>
  void sum_span_columns(const StripGrid& grid, Spans span, Column column_done);
  /// Writes rows `begin` .. `end` of `column` from the spans added, row by row.
  void write_span_column(ColumnSums& sums, int column, int begin, int end);
  /// Sets rows `from` .. `to` of `column` to nothing.
  void clear_rows(int column, int from, int to);
  /// Clears the rows of `column` that the last fill wrote outside `begin` .. `end`, the
  /// rows written now.
  void forget_rows(int column, int begin, int end);
  /// Notes that `column` holds ink within rows `begin` .. `end`.
  void ink(int column, int begin, int end) {
    // The rows summed, which may hold a few of nothing at either end.
    const int tile = column / kTileWidth;
    tile_top_[tile] = std::min(tile_top_[tile], begin);
    tile_bottom_[tile] = std::max(tile_bottom_[tile], end);
    tile_left_[tile] = std::min(tile_left_[tile], column);
    tile_right_[tile] = std::max(tile_right_[tile], column + 1);
  }
  /// Clips `cr` to the rows painted.
  void place(cairo_t* cr) const;
  /// The pixels under the mask and the context's solid colour (premultiplied ARGB32),
  /// where `paint` blends the mask's bytes straight in that one colour.
  struct Straight {
    Pixels pixels;
    uint32_t color;
    const uint32_t* colors = nullptr;  // one per column, in place of `color`
  };
  std::optional<Straight> straight_in_one_color(cairo_t* cr) const;
  /// As `straight_in_one_color`, in the column colours `colors` whatever the source
  /// where they are given.
  std::optional<Straight> straight_in(cairo_t* cr, const uint32_t* colors) const;
  /// Blends rows `begin` .. `end` of `column` from the spans added straight into
  /// `straight`'s pixels; the mask's bytes stay as the last fill left them.
  void blend_span_column(ColumnSums& sums, const Straight& straight, int column, int begin, int end);
  /// One pixel column of an area's spans summed: rows `begin` .. `end` hold them, and of
  /// those, `run_top` .. `run_bottom` are wholly covered by every span, which cover
  /// `run_cover` of the column's width.
  struct AreaColumn {
    static constexpr int kMostSpans = StripGrid::kPerPixel + 1;
    int begin, end;
    int run_top, run_bottom;
    float run_cover;
    // The spans, within the mask, and the share of the column's width each covers.
    int spans = 0;
    float tops[kMostSpans], bottoms[kMostSpans], weights[kMostSpans];
    bool has_run() const { return run_bottom - run_top >= kSolidRun; }
  };
  /// Sums `column` of an area's spans (see `fill_area`) into `area`.
  template <typename Spans>
  void sum_area_column(const StripGrid& grid, Spans span, int column, AreaColumn& area);
  /// Sums each pixel column of an area's spans, then calls `column_done(column,
  /// area_column)`.
  template <typename Spans, typename Column>
  void sum_area_columns(const StripGrid& grid, Spans span, Column column_done);
  /// kLayerColumns columns of a line over or under an area, summed for `paint_with_area`:
  /// the levels of each, eight bytes a row, but for the rows of the area's runs that
  /// every column shares and no line crosses, its body.
  struct LayerGroup {
    int left, width;
    int top, bottom;  // the rows any level lies in, the runs' included
    int line_top[kLayerColumns], line_bottom[kLayerColumns];
    int run_top[kLayerColumns], run_bottom[kLayerColumns];  // none when empty
    unsigned char run_level[kLayerColumns];
    // The body, once the levels are blended, and its colours, already through their level.
    int body_top, body_bottom;
    uint32_t body_colors[kLayerColumns];
  };
  /// Makes `group` the columns from `left` on, with no level yet.
  void start_layers(LayerGroup& group, int left);
  /// Adds to `group`'s column `lane` the line's rows `begin` .. `end`, as summed from
  /// its spans into `sums`, and the area's column `area`.
  void add_layers(ColumnSums& sums, LayerGroup& group, int lane, int begin, int end, const AreaColumn& area);
  /// Blends `group`'s levels, in `sums`, into `pixels` and sets them back to 0, leaving
  /// its body to `blend_bodies`.
  void blend_layers_of(ColumnSums& sums, const Pixels& pixels, LayerGroup& group, LayerColor line_color,
                       LayerColor area_color, bool area_over_line);
  /// Blends the bodies of the `count` groups side by side from `groups` into `pixels`:
  /// the rows they all share at once.
  static void blend_bodies(const Pixels& pixels, const LayerGroup* groups, int count);
  /// Sums the levels of `area`'s rows but its run from its spans, handing them to `four`
  /// as `sum_levels` does; returns a non-zero value when any is inked.
  template <typename Four>
  uint32_t sum_area_levels(const AreaColumn& area, Four four);
  /// Writes `area` into `column` of the mask, its run left to `keep_run`.
  void write_area_column(int column, const AreaColumn& area);
  /// Blends `area`'s rows but its run straight into `straight`'s pixels and keeps the run
  /// for `blend_runs`; the mask's bytes stay as the last fill left them.
  void blend_area_column(const Straight& straight, int column, const AreaColumn& area);
  /// Notes rows `run_top` .. `run_bottom` (none when empty) of `column` as its run, at
  /// `level`. With `clear`, its bytes go back to 0 where the last fill, whose rows and
  /// run were `last_top` .. `last_bottom` and `last_run_top` .. `last_run_bottom`, left
  /// anything.
  void keep_run(int column, int run_top, int run_bottom, unsigned char level);
  void clear_run(int column, int run_top, int run_bottom, int last_top, int last_bottom, int last_run_top,
                 int last_run_bottom);
  /// Whether the user-space rectangle `r` covers every pixel of the mask wholly.
  bool covers_mask(const cairo_rectangle_t& r) const;
  /// Blends the runs of one coverage into `pixels` as pixman blends them through the
  /// mask, in the column colours `colors` or, when null, in `solid` (premultiplied ARGB32).
  void blend_runs(const Pixels& pixels, const uint32_t* colors, uint32_t solid) const;
  /// `blend_runs` of the columns of `tile`.
  void blend_tile_runs(const Pixels& pixels, const uint32_t* colors, uint32_t solid, int tile) const;
  /// Blends the mask's bytes into `pixels` as pixman paints them, in the column colours
  /// `colors` or, when null, in `solid`: all of the mask when its runs are written into
  /// it, all but the runs else.
  void blend_bytes(const Pixels& pixels, const uint32_t* colors, uint32_t solid) const;
  /// Writes the runs of one coverage into the mask, for the other ways of painting.
  void write_runs() const;

  WorkerPool* pool_;
  RasterTarget target_;
  cairo_surface_t* surface_ = nullptr;
  unsigned char* data_ = nullptr;
  int stride_ = 0;
  // Per column, the rows the last fill wrote, whatever frame that was.
  std::vector<int> written_top_;
  std::vector<int> written_bottom_;
  // The columns written since the last reset and, per tile of kTileWidth columns, the
  // rows: a line crosses a tile in a band much lower than the mask, and only the bands
  // are painted.
  static constexpr int kTileWidth = 32;
  // LayerGroups whose bodies are blended together, as wide as a tile.
  static constexpr int kBodyGroups = kTileWidth / kLayerColumns;
  // Columns of up to this many rows are summed row by row, taller ones run by run.
  static constexpr int kShortColumn = 64;
  // Sloped parts of fewer rows than this are summed row by row, longer ones as ramps.
  static constexpr int kShortRamp = 8;
  int ink_left_ = 0, ink_right_ = 0;  // gathered from the tiles'
  std::vector<int> tile_top_;
  std::vector<int> tile_bottom_;
  std::vector<int> tile_left_;
  std::vector<int> tile_right_;
  std::vector<unsigned char> tile_runs_;  // whether any column of the tile holds a run
  // Per column, a run of at least kSolidRun rows of one coverage (a fill's body), left
  // out of the mask, whose bytes there stay 0, to be blended without it; per tile, the
  // rows that all its columns' runs hold.
  static constexpr int kSolidRun = 16;
  std::vector<int> run_top_;
  std::vector<int> run_bottom_;
  std::vector<unsigned char> run_level_;
  std::vector<int> core_top_;
  std::vector<int> core_bottom_;
  bool runs_ = false;  // gathered from the tiles'
  // Whether the runs were written into the mask as well since the last fill.
  mutable bool runs_in_mask_ = false;
};

template <typename Each>
void CoverageMask::each_tile(Tiles where, Each each) const {
  const int tiles = static_cast<int>(tile_top_.size());
  const int most = where == Tiles::shared ? pool_->parts() : 1;
  const long pixels = static_cast<long>(target_.width) * target_.height;
  const int parts = static_cast<int>(std::max(1L, std::min<long>(most, pixels / kPixelsAPart)));
  const int height = target_.height;
  pool_->share(tiles, parts, [&](int tile) { each(ColumnSums::of_this_thread(height), tile); });
}

template <typename Each>
void CoverageMask::write_tiles(Tiles tiles, Each each) {
  each_tile(tiles, each);
  for (std::size_t tile = 0; tile < tile_top_.size(); ++tile) {
    ink_left_ = std::min(ink_left_, tile_left_[tile]);
    ink_right_ = std::max(ink_right_, tile_right_[tile]);
    runs_ = runs_ || tile_runs_[tile];
  }
}

inline void CoverageMask::add_box(ColumnSums& sums, double top, double bottom, double weight) {
  // Only the rows holding an end are partly covered.
  const double limit = target_.height;
  const double first_row = std::floor(std::max(top, -1.0)), last_row = std::floor(std::min(bottom, limit));
  const int first = static_cast<int>(first_row), last = static_cast<int>(last_row);
  if (first == last) {
    if (first >= 0 && first < target_.height) sums.add_row(first, weight * (bottom - top));
    return;
  }
  if (first >= 0) sums.add_row(first, weight * (first_row + 1 - top));
  if (last < target_.height && bottom > last_row) sums.add_row(last, weight * (bottom - last_row));
  const int full_begin = std::max(first + 1, 0), full_end = std::min(last, target_.height);
  if (full_begin >= full_end) return;
  sums.rows_begin = std::min(sums.rows_begin, full_begin);
  sums.rows_end = std::max(sums.rows_end, full_end);
  sums.steps[full_begin] += static_cast<float>(weight);
  sums.steps[full_end] -= static_cast<float>(weight);
  sums.touch(full_begin);
  sums.touch(full_end);
}

inline void CoverageMask::add_span(ColumnSums& sums, double top, double bottom, double weight, int& begin,
                                   int& end) {
  // As `add_box`, with the floors taken by conversion: `top` is at least -1 once
  // clamped, `bottom` above 0.
  const int height = target_.height;
  const double highest = std::max(top, -1.0), lowest = std::min(bottom, static_cast<double>(height));
  int first = static_cast<int>(highest);
  if (first > highest) --first;
  const int last = static_cast<int>(lowest);
  if (first == last) {
    sums.direct[first] += static_cast<float>(weight * (bottom - top));
    begin = std::min(begin, first);
    end = std::max(end, first + 1);
    return;
  }
  if (first >= 0) sums.direct[first] += static_cast<float>(weight * (first + 1.0 - top));
  const bool last_partly = last < height && bottom > last;
  if (last_partly) sums.direct[last] += static_cast<float>(weight * (bottom - last));
  const int full_begin = std::max(first + 1, 0), full_end = std::min(last, height);
  if (full_begin < full_end) {
    sums.steps[full_begin] += static_cast<float>(weight);
    sums.steps[full_end] -= static_cast<float>(weight);
  }
  begin = std::min(begin, std::max(first, 0));
  end = std::max(end, last_partly ? last + 1 : full_end);
}

inline void CoverageMask::add_inner_span(double top, double bottom, double weight, float* direct, float* steps,
                                         int& begin, int& end) {
  // `top` is not negative: the conversions floor. The same sums as `add_span`'s, but for
  // a step taken back on its own row and nothing added to the row a bottom on a row's
  // edge ends on, which change no level.
  const int first = static_cast<int>(top), last = static_cast<int>(bottom);
  if (first == last) {
    direct[first] += static_cast<float>(weight * (bottom - top));
    begin = std::min(begin, first);
    end = std::max(end, first + 1);
    return;
  }
  direct[first] += static_cast<float>(weight * (first + 1.0 - top));
  direct[last] += static_cast<float>(weight * (bottom - last));
  steps[first + 1] += static_cast<float>(weight);
  steps[last] -= static_cast<float>(weight);
  begin = std::min(begin, first);
  end = std::max(end, last + (bottom > last));
}

template <typename Spans>
__attribute__((always_inline)) inline void CoverageMask::sum_span_column(ColumnSums& sums,
                                                                         const SpanWeights& strips, Spans span,
                                                                         int column, int& begin, int& end) {
  const double height = target_.height;
  const float inner_bottom = static_cast<float>(target_.height);
  float* const direct = sums.direct.data();
  float* const steps = sums.steps.data();
  const long from = strips.origin + static_cast<long>(column) * StripGrid::kPerPixel;
  const int first = static_cast<int>(std::max(-from, strips.first_overlapping));
  const int last = static_cast<int>(std::min(strips.last_strip - from, strips.last_overlapping));
  for (int k = first; k <= last; ++k) {
    float top = 0, bottom = 0;
    if (!span(static_cast<int>(from + k), top, bottom)) continue;
    if (top >= 0 && bottom < inner_bottom) {
      add_inner_span(top, bottom, strips.weights[k], direct, steps, begin, end);
    } else if (bottom > 0 && top < height) {
      add_span(sums, top, bottom, strips.weights[k], begin, end);
    }
  }
}

template <typename Spans, typename Column>
void CoverageMask::sum_span_columns(const StripGrid& grid, Spans span, Column column_done) {
  const SpanWeights strips = span_weights(grid);
  write_tiles(Tiles::on_caller, [&](ColumnSums& sums, int tile) {
    const Columns columns = columns_of(tile);
    for (int column = columns.left; column < columns.right; ++column) {
      int begin = target_.height, end = 0;
      sum_span_column(sums, strips, span, column, begin, end);
      column_done(sums, column, begin, end);
    }
  });
}

template <typename Spans>
void CoverageMask::fill_spans(const StripGrid& grid, Spans span) {
  sum_span_columns(grid, span, [this](ColumnSums& sums, int column, int begin, int end) {
    write_span_column(sums, column, begin, end);
  });
  runs_in_mask_ = false;
}

template <typename Spans>
void CoverageMask::paint_spans(cairo_t* cr, const StripGrid& grid, Spans span, const uint32_t* colors) {
  const std::optional<Straight> straight = straight_in(cr, colors);
  if (!straight) {
    fill_spans(grid, span);
    paint_in_columns(cr, colors);
    return;
  }
  sum_span_columns(grid, span, [this, &straight](ColumnSums& sums, int column, int begin, int end) {
    blend_span_column(sums, *straight, column, begin, end);
  });
  cairo_surface_mark_dirty(straight->pixels.surface);
}

template <typename Spans>
__attribute__((always_inline)) inline void CoverageMask::sum_area_column(const StripGrid& grid, Spans span,
                                                                         int column, AreaColumn& area) {
  const int height = target_.height;
  const float inner_bottom = static_cast<float>(height);
  const long last_strip = static_cast<long>(grid.count) - 1;
  const long first = std::max(0L, grid.index(column));
  const long last = std::min(last_strip, grid.index(column + 1.0));
  area.begin = height;
  area.end = 0;
  area.run_top = 0;
  area.run_bottom = height;
  area.run_cover = 0;
  area.spans = 0;
  for (long j = first; j <= last; ++j) {
    double left = grid.left(static_cast<int>(j)), right = left + StripGrid::kWidth;
    if (!(left < column + 1.0)) break;
    float top = 0, bottom = 0;
    if (!span(static_cast<int>(j), top, bottom, left, right)) continue;
    const double weight = std::min(column + 1.0, right) - std::max<double>(column, left);
    // Within the mask, where a bottom on its last edge adds nothing below it; NaN
    // leaves nothing.
    top = std::max(top, 0.0f);
    bottom = std::min(bottom, inner_bottom);
    if (!(top < bottom) || !(weight > 0)) continue;
    const int top_row = static_cast<int>(top), bottom_row = static_cast<int>(bottom);
    area.begin = std::min(area.begin, top_row);
    area.end = std::max(area.end, bottom_row + (bottom > bottom_row));
    // The rows this span covers wholly, but for a top on a row's edge.
    area.run_top = std::max(area.run_top, top_row + 1);
    area.run_bottom = std::min(area.run_bottom, bottom_row);
    area.run_cover += static_cast<float>(weight);
    area.tops[area.spans] = top;
    area.bottoms[area.spans] = bottom;
    area.weights[area.spans] = static_cast<float>(weight);
    ++area.spans;
  }
}

template <typename Spans, typename Column>
void CoverageMask::sum_area_columns(const StripGrid& grid, Spans span, Column column_done) {
  write_tiles(Tiles::shared, [&](ColumnSums&, int tile) {
    AreaColumn area;
    const Columns columns = columns_of(tile);
    for (int column = columns.left; column < columns.right; ++column) {
      sum_area_column(grid, span, column, area);
      column_done(column, area);
    }
  });
}

template <typename Spans>
void CoverageMask::fill_area(const StripGrid& grid, Spans span) {
  sum_area_columns(grid, span, [this](int column, const AreaColumn& area) { write_area_column(column, area); });
  runs_in_mask_ = false;
}

template <typename Spans>
void CoverageMask::paint_area(cairo_t* cr, const StripGrid& grid, Spans span, const uint32_t* colors) {
  const std::optional<Straight> straight = straight_in(cr, colors);
  if (!straight) {
    fill_area(grid, span);
    paint_in_columns(cr, colors);
    return;
  }
  sum_area_columns(grid, span, [this, &straight](int column, const AreaColumn& area) {
    blend_area_column(*straight, column, area);
  });
  if (runs_) blend_runs(straight->pixels, straight->colors, straight->color);
  // The runs noted are not the mask's: the next fill clears its runs' rows whatever they
  // held.
  runs_in_mask_ = true;
  cairo_surface_mark_dirty(straight->pixels.surface);
}

template <typename LineSpans, typename AreaSpans>
void CoverageMask::paint_with_area(const Pixels& pixels, const StripGrid& grid, LineSpans line_span,
                                   LayerColor line_color, CoverageMask& area, AreaSpans area_span,
                                   LayerColor area_color, bool area_over_line) {
  const SpanWeights strips = span_weights(grid);
  each_tile(Tiles::shared, [&](ColumnSums& sums, int tile) {
    LayerGroup groups[kBodyGroups];
    AreaColumn area_column;
    const Columns columns = columns_of(tile);
    int count = 0;
    for (int left = columns.left; left < columns.right; left += kLayerColumns, ++count) {
      LayerGroup& group = groups[count];
      start_layers(group, left);
      for (int lane = 0; lane < group.width; ++lane) {
        int begin = target_.height, end = 0;
        sum_span_column(sums, strips, line_span, left + lane, begin, end);
        area.sum_area_column(grid, area_span, left + lane, area_column);
        add_layers(sums, group, lane, begin, end, area_column);
      }
      blend_layers_of(sums, pixels, group, line_color, area_color, area_over_line);
    }
    blend_bodies(pixels, groups, count);
  });
  // As after `paint_area`: the next fill clears its runs' rows whatever they held.
  area.runs_in_mask_ = true;
  cairo_surface_mark_dirty(pixels.surface);
}

template <typename Profiles>
void CoverageMask::fill(const StripGrid& grid, Profiles profiles) {
  write_tiles(Tiles::shared, [&](ColumnSums& sums, int tile) {
    StripProfile shapes[2];
    sums.rows_begin = target_.height;
    sums.rows_end = 0;
    const Columns columns = columns_of(tile);
    for (int column = columns.left; column < columns.right; ++column) {
      const long first = std::max(0L, grid.index(column));
      const long last = std::min(static_cast<long>(grid.count) - 1, grid.index(column + 1.0));
      for (long j = first; j <= last; ++j) {
        double left = grid.left(static_cast<int>(j)), right = left + StripGrid::kWidth;
        const int n = profiles(static_cast<int>(j), shapes, left, right);
        const double weight = std::min(column + 1.0, right) - std::max<double>(column, left);
        if (!(weight > 0)) continue;
        for (int i = 0; i < n; ++i) add(sums, shapes[i], weight);
      }
      write_column(sums, column);
    }
  });
  runs_in_mask_ = false;
}

}  // namespace Ondrel::detail
