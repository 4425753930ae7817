#pragma once

#include <vector>

namespace Ondrel {

/// Tick values of the value axis, ascending from 0.
struct Ticks {
  std::vector<float> values;
};

}  // namespace Ondrel
