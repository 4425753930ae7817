#pragma once

namespace Ondrel {

/// A value with its wall-clock time in milliseconds since the epoch.
struct TimestampedValue {
  /// Milliseconds since the epoch.
  double timestamp = 0;
  /// The value as it was given.
  double value = 0;
};

}  // namespace Ondrel
