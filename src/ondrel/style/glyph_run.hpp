#pragma once

#include <cairo.h>
#include <cairomm/context.h>

#include <string>
#include <vector>

namespace Ondrel::detail {

/// A text turned into the glyphs of one scaled font once, with its extents, and shown
/// from them as often as needed: the pixels of `show_text` in that font, without the
/// per-character lookups it makes on every call.
class GlyphRun {
public:
  /// `text` (valid UTF-8) in `font`. A font in an error state, or text it cannot map,
  /// gives a run that `show` draws through `show_text`.
  GlyphRun(cairo_scaled_font_t* font, const std::string& text);

  /// The extents of the text with its origin at (0, 0), as `get_text_extents` measures them.
  const Cairo::TextExtents& get_extents() const { return extents_; }

  /// Shows the text at the current point of `ctx`, whose scaled font must be this run's,
  /// and leaves the current point after it, as `show_text` does. Surfaces that keep the
  /// text itself (PDF) get it through `show_text`.
  void show(const Cairo::RefPtr<Cairo::Context>& ctx) const;

  /// Whether `show` on `cr` draws the glyphs themselves rather than going through `show_text`.
  bool shown_as_glyphs(cairo_t* cr) const;
  /// Appends the glyphs as `show` places them from the current point of `cr`.
  void place_from_current_point(cairo_t* cr, std::vector<cairo_glyph_t>& placed) const;

private:
  struct Glyph {
    unsigned long index;
    double x_advance;
    double y_advance;
  };

  std::string text_;
  std::vector<Glyph> glyphs_;
  bool mapped_ = false;
  Cairo::TextExtents extents_{};
  // Where the last `show` placed the glyphs: kept to spare an allocation per call.
  mutable std::vector<cairo_glyph_t> placed_;
};

}  // namespace Ondrel::detail
