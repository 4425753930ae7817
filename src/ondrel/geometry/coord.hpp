#pragma once

namespace Ondrel {

/// A position in widget pixels, x to the right and y downwards.
struct Coord {
  /// The position, in pixels.
  ///@{
  double x = 0;
  double y = 0;
  ///@}
};

}  // namespace Ondrel
