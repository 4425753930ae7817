#pragma once

#include <glibmm/refptr.h>
#include <glibmm/ustring.h>

#include <memory>
#include <optional>

#include <ondrel/core/bounds.hpp>
#include <ondrel/layout/ticks.hpp>
#include <ondrel/style/labels.hpp>
#include <ondrel/style/path.hpp>

namespace Ondrel {

/// The value axis: tracks every value pushed into the chart and spans the values from the
/// lowest to the highest, 0 always included, with both ends stretched away from 0 by
/// `ratio_threshold`: the top edge shows ratio_threshold times the highest value and, once
/// values go below 0, the bottom edge ratio_threshold times the lowest. A chart whose
/// values are all 0 or above keeps 0 on its bottom edge. The round tick values (0 among
/// them, multiples of one interval on both sides) are recomputed whenever the span changes.
///
/// Guarantees beyond the arithmetic: the tick list never holds more than `kMaxTicks`
/// values; the ratio is always finite (a span of no extent or of none that a double holds,
/// or a `fixed_max` not above the bottom, leaves the previous ratio and bottom value); and
/// non-finite values are not tracked, since the bounds never narrow and one stray infinity
/// would freeze the scale for good.
class YAxis {
public:
  /// The most ticks the list ever holds.
  static constexpr std::size_t kMaxTicks = 1000;
  /// How far inside the span, as a share of it, the values in view may fall before a
  /// view-following axis narrows.
  static constexpr double kViewHysteresis = 0.2;

  /// A visible axis labelled with `unit`, tracking no value yet.
  static std::shared_ptr<YAxis> create(const Glib::ustring& unit = "");

  /// Not copyable: the chart and its layout share one axis.
  ///@{
  YAxis(const YAxis&) = delete;
  YAxis& operator=(const YAxis&) = delete;
  ///@}

  /// Pixels per value unit for the current draw (1.0 until a value has arrived).
  double get_ratio() const { return ratio_; }
  /// The value at the bottom edge for the current draw: 0 unless values went below 0.
  double get_bottom_value() const { return bottom_value_; }
  /// Recomputes the ratio and the bottom value for a drawing area `area_height` pixels high.
  void update(int area_height);
  /// Widens the bounds with a finite `value`; true when an end changed.
  bool update_bounds(double value) {
    // Every value pushed into a chart comes here: the common case stays inline.
    if (value >= bounds_->get_lower() && value <= bounds_->get_upper()) return false;
    return widen_bounds(value);
  }
  /// With `follows_view` on, spans the values in view, `lowest` to `highest` (NaN when
  /// nothing is in view, which keeps the current span): at once when a value lies outside
  /// the current span, and when an end lies more than `kViewHysteresis` of the span inside
  /// it; between the two the span holds, so the scale does not move on every frame.
  void update_view(double lowest, double highest);
  /// A new Bounds holding the current ends; changing it does not affect the axis.
  Glib::RefPtr<Bounds> get_bounds() const;
  /// The tick list for the current state, not stored.
  Ticks get_ticks() const;
  /// The longest tick label (ties go to the later tick), or the unit when there are no ticks.
  Glib::ustring get_max_displayed_value() const;

  /// The head-room factor: the largest value sits at 1 / ratio_threshold of the height above 0 (1.118 by default).
  ///@{
  float get_ratio_threshold() const { return ratio_threshold_; }
  void set_ratio_threshold(float threshold) { ratio_threshold_ = threshold; }
  ///@}
  /// The step between tick values while `fixed_max` is set (60 by default).
  ///@{
  float get_tick_interval() const { return tick_interval_; }
  void set_tick_interval(float interval) { tick_interval_ = interval; }
  ///@}
  /// Whether the grid draws the value axis.
  ///@{
  bool get_visible() const { return visible_; }
  void set_visible(bool visible) { visible_ = visible; }
  ///@}
  /// Off by default: the axis spans every value ever pushed and only widens. On: it spans
  /// the values the chart shows, narrowing again once a spike has scrolled out.
  ///@{
  bool get_follows_view() const { return follows_view_; }
  void set_follows_view(bool follows);
  ///@}
  /// The text after every value label ("%", " MB"), empty by default.
  ///@{
  const Glib::ustring& get_unit() const { return unit_; }
  void set_unit(const Glib::ustring& unit) { unit_ = unit; }
  ///@}

  /// The styles of the value labels, the axis line and the horizontal grid lines.
  ///@{
  std::shared_ptr<Labels> labels = Labels::create();
  Glib::RefPtr<Path> axis;
  Glib::RefPtr<Path> lines;
  ///@}
  /// When set, the value at the top edge of the drawing area and the upper end of the ticks.
  std::optional<double> fixed_max;
  /// The tick list, recomputed whenever the span grows.
  Ticks ticks;

private:
  // The values the axis covers: lowest <= 0 <= highest.
  struct Span {
    double lowest;
    double highest;
  };

  explicit YAxis(const Glib::ustring& unit);

  bool widen_bounds(double value);
  std::optional<Span> get_span() const;
  void replace_view(const std::optional<Span>& view);
  double bottom_for(const Span& span) const;
  Ticks automatic_ticks(const Span& span) const;

  Glib::RefPtr<Bounds> bounds_ = Bounds::create();
  // The lowest and highest value in view that the span was last taken from.
  std::optional<Span> view_;
  bool follows_view_ = false;
  double ratio_ = 1.0;
  double bottom_value_ = 0.0;
  float ratio_threshold_ = 1.118f;
  float tick_interval_ = 60;
  bool visible_ = true;
  Glib::ustring unit_;
};

}  // namespace Ondrel
