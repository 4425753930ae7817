#pragma once

#include <memory>

#include <ondrel/projection/point_list.hpp>
#include <ondrel/projection/time_mapping.hpp>
#include <ondrel/values/values.hpp>

namespace Ondrel {

class Config;

/// The values of one buffer projected onto the drawing area for one frame.
///
/// The newest value sits at the right edge, shifted left by how far it has drifted
/// since it was stamped (`realtime_delta`); every other value lies further left by its
/// age relative to the newest. Created by a renderer at the start of its draw.
///
/// Unusable values become drawable points: a value that is NaN or infinite projects to
/// a point whose `y` is NaN (`is_gap`), which renderers leave out; positions are clamped
/// to ±kMaxCoordinate pixels so that far-away timestamps and huge values stay exact in
/// Cairo's fixed-point paths. `bounds` covers the finite `y` only.
class Points : public PointList {
public:
  static constexpr double kMaxCoordinate = 4194304;  // 2^22

  /// An empty list with unset bounds.
  static Glib::RefPtr<Points> create();
  /// Projects every value of `values` with the axes and boundaries of `config`.
  static Glib::RefPtr<Points> create(const Glib::RefPtr<Values>& values, const std::shared_ptr<Config>& config);

  /// The map from timestamps to x that placed the points (before clamping); all zero
  /// for an empty buffer.
  const TimeMapping& get_time_mapping() const { return time_mapping_; }

protected:
  Points();

private:
  void project(const Values& values, const Config& config);

  TimeMapping time_mapping_;
};

}  // namespace Ondrel
