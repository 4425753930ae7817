#pragma once

namespace Ondrel {

/// The affine map from timestamps (milliseconds) to x (widget pixels) of one projection.
struct TimeScale {
  double timestamp = 0;  ///< a reference time
  double x = 0;          ///< where `timestamp` lies
  double pixels_per_ms = 0;  ///< how far x moves per millisecond

  /// The x of `time`.
  double x_at(double time) const { return x + (time - timestamp) * pixels_per_ms; }
};

}  // namespace Ondrel
