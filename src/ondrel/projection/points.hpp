#pragma once

#include <memory>

#include <ondrel/projection/point_list.hpp>
#include <ondrel/projection/time_scale.hpp>
#include <ondrel/projection/value_projection.hpp>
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
  /// The largest distance from the origin, in pixels, that a projected position keeps.
  static constexpr double kMaxCoordinate = detail::ValueProjection::kMaxCoordinate;
  /// The renderers join no point left of this x (widget pixels) to the next one.
  static constexpr double kOutOfAreaLimit = detail::ValueProjection::kOutOfAreaLimit;

  /// An empty list with unset bounds.
  static Glib::RefPtr<Points> create();
  /// Projects every value of `values` with the axes and boundaries of `config`.
  static Glib::RefPtr<Points> create(const Glib::RefPtr<Values>& values, const std::shared_ptr<Config>& config);
  /// Projects the values that can be seen right of `left_limit` (widget pixels): from the
  /// second value before the first one whose x reaches the limit, found by bisection, so
  /// that every segment or curve that reaches the limit is built as through the whole
  /// buffer; older values cost nothing. Projects every value, as `create` does, where the
  /// skipped ones could still change what is seen: stamps out of time order, a time axis
  /// that does not run left to right, a limit left of `kOutOfAreaLimit` (or NaN), or a
  /// kept value left of `kOutOfAreaLimit` just before the first one in view (a serie so
  /// sparse that its first segment in the area starts at its oldest value).
  static Glib::RefPtr<Points> create_in_view(const Glib::RefPtr<Values>& values, const std::shared_ptr<Config>& config,
                                             double left_limit);
  /// Replaces the points, bounds and `realtime_delta` of this list by what
  /// `create_in_view(values, config, left_limit)` gives, keeping the list's storage: a
  /// renderer that keeps its list allocates nothing for it from frame to frame.
  void project_in_view(const Glib::RefPtr<Values>& values, const std::shared_ptr<Config>& config, double left_limit);

  /// The map from timestamps to x that placed the points (before clamping); all zero
  /// for an empty buffer.
  const TimeScale& get_time_scale() const { return time_scale_; }

protected:
  Points();

private:
  void project(const Values& values, const Config& config, double left_limit);

  TimeScale time_scale_;
};

}  // namespace Ondrel
