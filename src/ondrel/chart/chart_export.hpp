#pragma once

#include <cairo.h>
#include <cairomm/context.h>
#include <glib.h>

#include <cmath>
#include <memory>
#include <string>

#include <ondrel/chart/chart_frame.hpp>
#include <ondrel/export/frame_export.hpp>
#include <ondrel/layout/config.hpp>

namespace Ondrel::detail {

/// Gives `config` the size of one frame and puts the widget's own size back when it goes.
class FrameSize {
public:
  FrameSize(Config& config, int width, int height)
      : config_(config), width_(config.get_width()), height_(config.get_height()) {
    config.set_width(width);
    config.set_height(height);
  }
  ~FrameSize() {
    config_.set_width(width_);
    config_.set_height(height_);
  }
  FrameSize(const FrameSize&) = delete;
  FrameSize& operator=(const FrameSize&) = delete;

private:
  Config& config_;
  int width_;
  int height_;
};

/// `render(ctx)` of either chart, drawn as if the widget were `width` x `height`.
template <typename Widget>
bool render_sized(Widget& chart, const Cairo::RefPtr<Cairo::Context>& ctx, int width, int height) {
  g_return_val_if_fail(ctx, false);
  g_return_val_if_fail(chart.config, true);
  g_return_val_if_fail(width >= 0 && height >= 0, false);
  const FrameSize size(*chart.config, width, height);
  return chart.render(ctx);
}

/// `render(ctx)` of either chart, filling the extents of `ctx`'s clip (the whole target
/// unless the caller clipped it). A target without bounds (an unbounded recording surface)
/// is refused with a critical.
template <typename Widget>
bool render_to_clip(Widget& chart, const Cairo::RefPtr<Cairo::Context>& ctx) {
  g_return_val_if_fail(ctx, false);
  cairo_surface_t* target = cairo_get_target(ctx->cobj());
  cairo_rectangle_t bounds{};
  if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_RECORDING &&
      !cairo_recording_surface_get_extents(target, &bounds)) {
    g_critical("%s: the target has no bounds; give the size with render(ctx, width, height)", G_STRFUNC);
    return false;
  }
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ctx->get_clip_extents(x0, y0, x1, y1);
  const SavedState origin(ctx);
  ctx->translate(x0, y0);
  return render_sized(chart, ctx, static_cast<int>(std::floor(x1 - x0)), static_cast<int>(std::floor(y1 - y0)));
}

/// Writes a frame of either chart, `width` x `height`, to `filename` in `format`, drawn
/// with `options` for its text when given. See `export_frame`.
template <typename Widget>
void export_chart(Widget& chart, const std::string& filename, ExportFormat format, int width, int height,
                  double device_scale, const cairo_font_options_t* options = nullptr) {
  export_frame(filename, format, width, height, device_scale, [&](const Cairo::RefPtr<Cairo::Context>& ctx) {
    if (options) cairo_set_font_options(ctx->cobj(), options);
    render_sized(chart, ctx, width, height);
  });
}

}  // namespace Ondrel::detail
