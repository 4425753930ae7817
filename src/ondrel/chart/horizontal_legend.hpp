#pragma once

#include <ondrel/chart/legend.hpp>

namespace Ondrel {

/// One row below the clock labels: per serie a 15 x 10 square in its colour (always
/// opaque) and its name, hidden series included. The box is the row, 10 pixels high.
/// A name that is not valid UTF-8 is drawn with U+FFFD for each invalid sequence.
class HorizontalLegend : public Legend {
public:
  static constexpr int kSquareWidth = 15;
  static constexpr int kSquareHeight = 10;
  static constexpr int kTextOffset = 18;
  static constexpr int kEntryGap = 35;
  static constexpr int kVerticalGap = 10;

  static Glib::RefPtr<HorizontalLegend> create();

  void draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) override;
  /// Strokes `bounding_box` in the context's current style when "ONDREL_DEBUG" is set.
  void debug(const Cairo::RefPtr<Cairo::Context>& ctx) const;

protected:
  HorizontalLegend();
};

}  // namespace Ondrel
