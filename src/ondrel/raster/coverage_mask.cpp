#include <ondrel/raster/coverage_mask.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace Ondrel::detail {

CoverageMask::~CoverageMask() {
  if (surface_) cairo_surface_destroy(surface_);
}

void CoverageMask::reset(const RasterTarget& target) {
  const bool same_size = surface_ && target.width == target_.width && target.height == target_.height;
  if (!same_size) {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = nullptr;
    data_ = nullptr;
    if (target.width > 0 && target.height > 0) {
      surface_ = cairo_image_surface_create(CAIRO_FORMAT_A8, target.width, target.height);
      if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
      } else {
        data_ = cairo_image_surface_get_data(surface_);
        stride_ = cairo_image_surface_get_stride(surface_);
      }
    }
    direct_.assign(target.height + 2, 0);
    steps_.assign(target.height + 2, 0);
    touched_.assign((target.height + 2 + 63) / 64, 0);
    written_top_.assign(target.width, 0);
    written_bottom_.assign(target.width, 0);
  } else {
    cairo_surface_flush(surface_);
  }
  target_ = target;
  if (!surface_) target_.width = target_.height = 0;
  ink_left_ = target_.width;
  ink_right_ = 0;
  const int tiles = (target_.width + kTileWidth - 1) / kTileWidth;
  tile_top_.assign(tiles, target_.height);
  tile_bottom_.assign(tiles, 0);
  rows_begin_ = target_.height;
  rows_end_ = 0;
}

void CoverageMask::add_sloped(const StripProfile& profile, double weight) {
  const int height = target_.height;
  const int begin = std::max(0, static_cast<int>(std::floor(std::max(profile.a, -1.0f))));
  const int end = std::min(height, static_cast<int>(std::ceil(std::min<float>(profile.d, height + 1.0f))));
  if (begin >= end) return;
  rows_begin_ = std::min(rows_begin_, begin);
  rows_end_ = std::max(rows_end_, end);
  // Rows wholly within the flat part go through the steps: one entry each end.
  const int flat_begin = std::max(begin, static_cast<int>(std::ceil(profile.b)));
  const int flat_end = std::min(end, static_cast<int>(std::floor(profile.c)));
  const float flat = static_cast<float>(weight * profile.value);
  if (flat_begin < flat_end) {
    steps_[flat_begin] += flat;
    steps_[flat_end] -= flat;
    touch(flat_begin);
    touch(flat_end);
  }
  // The other rows each take their share, the integral above a row carried from the last.
  const auto add_rows = [&](int from, int to) {
    double above = profile.integral_to(from);
    for (int y = from; y < to; ++y) {
      const double below = profile.integral_to(y + 1.0);
      direct_[y] += static_cast<float>(weight * (below - above));
      touch(y);
      above = below;
    }
  };
  if (flat_begin < flat_end) {
    add_rows(begin, flat_begin);
    add_rows(flat_end, end);
  } else {
    add_rows(begin, end);
  }
}

void CoverageMask::write_column(int column) {
  const int begin = rows_begin_, end = rows_end_;
  // Locals, which the byte stores cannot alias.
  unsigned char* const out = data_ + column;
  const std::ptrdiff_t stride = stride_;
  // The rows an earlier frame wrote and this one does not go back to nothing: the mask
  // is cleared where it changes only, and a still line costs nothing to clear.
  int& written_top = written_top_[column];
  int& written_bottom = written_bottom_[column];
  const auto clear_rows = [&](int from, int to) {
    for (int y = from; y < to; ++y) out[y * stride] = 0;
  };
  if (begin >= end) {
    clear_rows(written_top, written_bottom);
    written_top = written_bottom = 0;
    return;
  }
  clear_rows(written_top, std::min(written_bottom, begin));
  clear_rows(std::max(written_top, end), written_bottom);
  written_top = begin;
  written_bottom = end;
  float* const direct = direct_.data();
  float* const steps = steps_.data();
  uint64_t* const touched = touched_.data();
  int inked = 0;
  const auto write_rows = [&](int from, int to, float coverage) {
    if (from >= to) return;
    const int level = static_cast<int>(std::min(std::max(coverage, 0.0f), 1.0f) * 255 + 0.5f);
    inked |= level;
    for (int y = from; y < to; ++y) out[y * stride] = static_cast<unsigned char>(level);
  };
  float running = 0;
  if (end - begin <= kShortColumn) {
    // A line's column: entries on most rows, summed row by row.
    for (int y = begin; y < end; ++y) {
      running += steps[y];
      write_rows(y, y + 1, direct[y] + running);
      direct[y] = 0;
      steps[y] = 0;
    }
    steps[end] = 0;
    for (int word = begin >> 6; word <= end >> 6; ++word) touched[word] = 0;
  } else {
    // Row by row only where an entry is set; the rows between take the running sum.
    int next = begin;
    for (int word = begin >> 6; word <= end >> 6; ++word) {
      uint64_t bits = touched[word];
      touched[word] = 0;
      for (; bits != 0; bits &= bits - 1) {
        const int y = word * 64 + __builtin_ctzll(bits);
        write_rows(next, std::min(y, end), running);
        next = std::min(y, end);
        running += steps[y];
        if (y < end) {
          write_rows(y, y + 1, direct[y] + running);
          next = y + 1;
        }
        direct[y] = 0;
        steps[y] = 0;
      }
    }
    write_rows(next, end, running);
  }
  if (inked) {
    // The rows summed, which may hold a few of nothing at either end.
    const int tile = column / kTileWidth;
    tile_top_[tile] = std::min(tile_top_[tile], begin);
    tile_bottom_[tile] = std::max(tile_bottom_[tile], end);
    ink_left_ = std::min(ink_left_, column);
    ink_right_ = std::max(ink_right_, column + 1);
  }
  rows_begin_ = target_.height;
  rows_end_ = 0;
}

void CoverageMask::place(cairo_t* cr) const {
  cairo_identity_matrix(cr);
  cairo_surface_mark_dirty(surface_);
  cairo_surface_set_device_scale(surface_, target_.device_scale, target_.device_scale);
  const double s = target_.device_scale;
  for (int tile = 0; tile < static_cast<int>(tile_top_.size()); ++tile) {
    if (tile_top_[tile] >= tile_bottom_[tile]) continue;
    const int left = std::max(ink_left_, tile * kTileWidth), right = std::min(ink_right_, (tile + 1) * kTileWidth);
    cairo_rectangle(cr, target_.place_x + left / s, target_.place_y + tile_top_[tile] / s, (right - left) / s,
                    (tile_bottom_[tile] - tile_top_[tile]) / s);
  }
  cairo_clip(cr);
}

void CoverageMask::paint(cairo_t* cr) const {
  if (empty()) return;
  cairo_save(cr);
  cairo_new_path(cr);
  place(cr);
  cairo_mask_surface(cr, surface_, target_.place_x, target_.place_y);
  cairo_restore(cr);
}

void CoverageMask::paint_within_path(cairo_t* cr) const {
  if (empty()) {
    cairo_new_path(cr);
    return;
  }
  cairo_save(cr);
  cairo_clip(cr);
  place(cr);
  cairo_mask_surface(cr, surface_, target_.place_x, target_.place_y);
  cairo_restore(cr);
}

}  // namespace Ondrel::detail
