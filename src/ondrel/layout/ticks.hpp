#pragma once

#include <vector>

namespace Ondrel {

/// Tick values of the value axis, ascending; 0 is one of them once a value has arrived.
struct Ticks {
  /// The values, ascending.
  std::vector<float> values;
};

}  // namespace Ondrel
