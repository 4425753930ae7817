#pragma once

#include <gdkmm/rgba.h>
#include <glibmm/refptr.h>

#include <memory>

#include <ondrel/projection/point.hpp>
#include <ondrel/regions/get_intersection.hpp>
#include <ondrel/style/rgba.hpp>

namespace Ondrel {

class Intersections;

namespace detail {
class ChordPassages;
}  // namespace detail

/// The kinds of step of a curve relative to a band.
enum class RegionHandleStatus { ENTER = 0, EXIT = 1, WITHIN = 2, OUT = 3 };

/// A kind of step with the band limit it crossed, in value units.
struct RegionHandleResult {
  /// How the step went: entering, leaving, staying inside or staying outside.
  RegionHandleStatus status = RegionHandleStatus::OUT;
  /// The limit entered or left through; 0 for the other kinds.
  double at_value = 0;
};

/// A band of values from a floor to a ceiling, with the colours in which a smoothed line
/// is redrawn inside it, and the logic that follows a curve through the band.
///
/// No order of the limits is enforced: with the floor above the ceiling no value lies
/// inside and nothing is ever recorded. Values are compared with the limits as they are,
/// so a NaN value is never inside.
class Region : public std::enable_shared_from_this<Region> {
public:
  /// The band from `floor` to `ceil`, with an opaque white line colour and a half
  /// transparent white area colour.
  static std::shared_ptr<Region> create(double floor, double ceil);
  /// The band above `above` and below `below`: floor `above` and ceiling `below`, never swapped.
  static std::shared_ptr<Region> between(double above, double below);

  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;

  /// Sets the line colour and returns this very region, so construction can be chained.
  std::shared_ptr<Region> with_line_color(const Gdk::RGBA& color);
  /// Sets the area colour and returns this very region, so construction can be chained.
  std::shared_ptr<Region> with_area_color(const Gdk::RGBA& color);

  /// The colour the curve is redrawn in inside the band.
  ///@{
  Gdk::RGBA get_line_color() const { return line_color_; }
  void set_line_color(const Gdk::RGBA& color) { line_color_ = color; }
  ///@}
  /// The colour the area under the curve takes inside the band (filled variant only).
  ///@{
  Gdk::RGBA get_area_color() const { return area_color_; }
  void set_area_color(const Gdk::RGBA& color) { area_color_ = color; }
  ///@}

  /// True when the value of either point lies above the floor and at most at the ceiling.
  bool has_at_least_one_point_within(const Point& previous, const Point& current) const {
    return inside(previous.data.value) || inside(current.data.value);
  }

  /// Follows the curve segment from `previous` to `current` (in drawing order) through the
  /// band, deciding from their values whether it enters, leaves, stays inside or stays
  /// outside, and records its passages in `intersections`; `get_intersection` is asked
  /// for the crossing of a limit only when the crossing's x is recorded.
  ///
  /// When `get_intersection` yields none, or a point with a non-finite x, the passage is
  /// kept all the same: it starts or ends at the end of the segment whose value lies
  /// nearer the crossed limit (the start on a tie), which is where rounding loses a
  /// crossing. A segment with a non-finite x at either end records nothing.
  void handle(const Glib::RefPtr<Intersections>& intersections, const Point& previous, const Point& current,
              GetIntersection get_intersection);

private:
  friend class detail::ChordPassages;  // follows dense stretches from the values alone

  Region(double floor, double ceil) : floor_(floor), ceil_(ceil) {}

  bool inside(double value) const { return value > floor_ && value <= ceil_; }

  /// `handle` for a segment from value `vp` at x `px` to `vc` at `cx`; `crossing_x(limit)`
  /// tells where it crosses a limit, NaN where it cannot. Defined in region_follow.hpp.
  template <typename CrossingX>
  void follow(Intersections& intersections, double vp, double px, double vc, double cx, CrossingX crossing_x);

  /// Records that a segment from `px` to `cx` (both finite) enters the band, or leaves
  /// it, through `limit` at `crossing_x()`, asked only when a passage opens or closes
  /// there; no other test. Defined in region_follow.hpp.
  template <typename CrossingX>
  void cross(Intersections& intersections, bool entering, double limit, double px, double cx, CrossingX crossing_x);

  bool enter_by_the_bottom(double previous, double current) const { return previous <= floor_ && current > floor_; }
  bool enter_by_the_top(double previous, double current) const { return previous >= ceil_ && current < ceil_; }
  bool leaving_by_the_top(double previous, double current) const { return previous >= floor_ && current > ceil_; }
  bool leaving_by_the_bottom(double previous, double current) const { return previous >= floor_ && current < floor_; }
  bool is_within(double previous, double current) const {
    return previous >= floor_ && current > floor_ && previous < ceil_ && current < ceil_;
  }

  double floor_;
  double ceil_;
  Gdk::RGBA line_color_ = rgba(1, 1, 1, 1);
  Gdk::RGBA area_color_ = rgba(1, 1, 1, 0.5);
};

}  // namespace Ondrel
