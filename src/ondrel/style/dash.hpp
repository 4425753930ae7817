#pragma once

#include <vector>

namespace Ondrel {

/// Dash pattern: on and off lengths in pixels, as Cairo takes them, and an offset.
struct Dash {
  /// On and off lengths in turn, in pixels.
  std::vector<double> dashes;
  /// How far into the pattern the line starts, in pixels.
  double offset = 0;
};

}  // namespace Ondrel
