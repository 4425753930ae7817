#pragma once

#include <vector>

namespace Ondrel {

/// Dash pattern: on and off lengths in pixels, as Cairo takes them, and an offset.
struct Dash {
  std::vector<double> dashes;
  double offset = 0;
};

}  // namespace Ondrel
