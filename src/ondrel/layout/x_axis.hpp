#pragma once

#include <glibmm/refptr.h>

#include <memory>

#include <ondrel/style/labels.hpp>
#include <ondrel/style/path.hpp>

namespace Ondrel {

/// The time axis: `tick_length` pixels per `tick_interval` seconds, so the chart scrolls
/// at a constant speed. Also carries the styles of its axis line, grid lines and labels.
class XAxis {
public:
  /// A visible axis of 60 pixels per 10 seconds with the default styles.
  static std::shared_ptr<XAxis> create() { return std::shared_ptr<XAxis>(new XAxis()); }

  /// Pixels per second: tick_length / tick_interval, in single precision (6 by default).
  double get_ratio() const { return static_cast<double>(tick_length_ / tick_interval_); }

  /// Seconds between two vertical grid lines (10 by default); keep it positive.
  ///@{
  float get_tick_interval() const { return tick_interval_; }
  void set_tick_interval(float seconds) { tick_interval_ = seconds; }
  ///@}
  /// Pixels between two vertical grid lines (60 by default).
  ///@{
  float get_tick_length() const { return tick_length_; }
  void set_tick_length(float pixels) { tick_length_ = pixels; }
  ///@}
  /// Whether the grid draws the time axis.
  ///@{
  bool get_visible() const { return visible_; }
  void set_visible(bool visible) { visible_ = visible; }
  ///@}

  /// The styles of the clock labels, the axis line and the vertical grid lines.
  ///@{
  std::shared_ptr<Labels> labels = Labels::create();
  Glib::RefPtr<Path> axis;
  Glib::RefPtr<Path> lines;
  ///@}

private:
  XAxis();

  float tick_interval_ = 10;
  float tick_length_ = 60;
  bool visible_ = true;
};

}  // namespace Ondrel
