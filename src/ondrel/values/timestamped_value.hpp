#pragma once

namespace Ondrel {

/// A value with its wall-clock time in milliseconds since the epoch.
struct TimestampedValue {
  double timestamp = 0;
  double value = 0;
};

}  // namespace Ondrel
