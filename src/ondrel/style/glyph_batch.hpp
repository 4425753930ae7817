#pragma once

#include <cairo.h>
#include <cairomm/context.h>

#include <vector>

#include <ondrel/style/glyph_run.hpp>

namespace Ondrel::detail {

/// The labels of one family (one scaled font, one source) gathered and shown by a single
/// `cairo_show_glyphs`: Cairo's cost per call (extents, clip, compositor set-up) is paid
/// once a frame instead of once a label. The pixels are those of showing each label on
/// its own as long as no two labels' ink meets, which is how the chrome lays them out.
class GlyphBatch {
public:
  /// Adds `run` at the current point of `ctx`. A run `show` would draw through `show_text`
  /// is shown at once, after what was gathered before it.
  void add(const Cairo::RefPtr<Cairo::Context>& ctx, const GlyphRun& run);
  /// Shows what was gathered in the font and source `ctx` holds now, and forgets it.
  void flush(const Cairo::RefPtr<Cairo::Context>& ctx);

private:
  // Kept from frame to frame to spare an allocation per frame.
  std::vector<cairo_glyph_t> glyphs_;
};

}  // namespace Ondrel::detail
