#pragma once

#include <cairomm/context.h>

#include <optional>

#include <ondrel/core/bounding_box.hpp>
#include <ondrel/layout/padding.hpp>
#include <ondrel/style/font.hpp>

namespace Ondrel::detail {

/// The small "Live" button a paused chart shows in the top right corner of its drawing
/// area; a click on it returns the chart to following live.
class LiveMarker {
public:
  /// Paints the marker inside the top right corner of `area` and remembers where.
  void draw(const Cairo::RefPtr<Cairo::Context>& ctx, const Boundaries& area, const Font& labels);
  /// Forgets the marker: nothing is shown, nothing can be clicked.
  void hide() { box_.reset(); }
  /// Whether the marker is shown and (x, y) lies on it.
  bool contains(double x, double y) const;
  /// Where the marker was last painted, if it is shown.
  const std::optional<BoundingBox>& box() const { return box_; }

private:
  std::optional<BoundingBox> box_;
};

}  // namespace Ondrel::detail
