#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <ondrel/chart/legend.hpp>
#include <ondrel/style/glyph_batch.hpp>
#include <ondrel/style/text_runs.hpp>

namespace Ondrel {

/// Rows below the clock labels: per serie a 15 x 10 square in its colour (opaque, whatever
/// the colour's alpha) and its name; a hidden serie keeps its entry, dimmed to
/// `kHiddenAlpha`. Entries follow each other from the left edge of
/// the drawing area and wrap onto a new row where the next would pass its right edge, so
/// no entry is ever lost. A name wider than 20 times the font size (or than a row) is
/// cut to fit and ends in "…". A name that is not valid UTF-8 is drawn with U+FFFD for
/// each invalid sequence. Rows are as tall as the tallest name, at least 10 pixels, 5
/// apart; one row keeps the single row's box, 10 pixels high.
class HorizontalLegend : public Legend {
public:
  /// Width and height of an entry's colour square, in pixels.
  ///@{
  static constexpr int kSquareWidth = 15;
  static constexpr int kSquareHeight = 10;
  ///@}
  /// Distance from an entry's left edge to its name.
  static constexpr int kTextOffset = 18;
  /// Room between the end of a name and the next entry's square.
  static constexpr int kEntryGap = 35;
  /// Distance from the clock labels down to the first row.
  static constexpr int kVerticalGap = 10;
  /// Room between two rows.
  static constexpr int kRowGap = 5;
  /// Opacity of the square and name of a hidden serie.
  static constexpr double kHiddenAlpha = 0.35;
  /// The widest name, in multiples of the font size, before it is cut.
  static constexpr int kMaxNameEms = 20;

  /// A visible legend in the default label style, listing no serie yet.
  static Glib::RefPtr<HorizontalLegend> create();

  /// Lays out (see `layout`) and paints; nothing when invisible, and the box stays.
  void draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) override;
  /// Wraps the entries into rows; leaves the label font on `ctx`. Nothing when invisible.
  void layout(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) override;
  /// Strokes `bounding_box` in the context's current style when "ONDREL_DEBUG" is set.
  void debug(const Cairo::RefPtr<Cairo::Context>& ctx) const;

protected:
  /// Use `create`.
  HorizontalLegend();

private:
  struct Placed {
    std::string text;
    double text_height;
    int64_t row;
  };

  void paint(const Cairo::RefPtr<Cairo::Context>& ctx);
  double entry_alpha(std::size_t i) const;

  std::vector<Placed> placed_;
  double row_height_ = kSquareHeight;
  // The names' glyphs, from frame to frame.
  detail::TextRuns name_runs_;
  detail::GlyphBatch name_glyphs_;
};

}  // namespace Ondrel
