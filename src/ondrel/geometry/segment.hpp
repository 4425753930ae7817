#pragma once

#include <ondrel/geometry/coord.hpp>

namespace Ondrel {

/// A straight segment given by its two ends, in widget pixels.
struct Segment {
  /// The two ends.
  ///@{
  Coord from;
  Coord to;
  ///@}
};

}  // namespace Ondrel
