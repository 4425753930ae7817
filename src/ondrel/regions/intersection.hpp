#pragma once

#include <glibmm/object.h>
#include <glibmm/property.h>

#include <memory>
#include <optional>

#include <ondrel/regions/region.hpp>

namespace Ondrel {

/// One passage of a curve through a region's band: the horizontal extent, in widget
/// pixels, over which the curve runs inside it, and the limits through which it entered
/// and left. Open while `exited_at` is absent.
///
/// "region" is a GObject property holding the std::shared_ptr (a boxed value); "start-x"
/// and "end-x" are read-only and notify only when they change.
class Intersection : public Glib::Object {
public:
  /// An open passage from `start_x` that entered through the limit `entered_at`. Null
  /// `region` is refused.
  static Glib::RefPtr<Intersection> create(const std::shared_ptr<Region>& region, double start_x, double entered_at);
  /// An open passage from `start_x` whose entry is not known. Null `region` is refused.
  static Glib::RefPtr<Intersection> without_entry_point(const std::shared_ptr<Region>& region, double start_x);

  /// Moves the end of the passage to `x`.
  void update(double x);
  /// Moves the end of the passage to `x` and records the limit it left through, which
  /// closes it (or replaces the limit of a closed one).
  void close(double x, double exited_at);

  /// Whether the passage is still open (no `exited_at` yet) or closed.
  ///@{
  bool is_open() const { return !exited_at.has_value(); }
  bool is_closed() const { return !is_open(); }
  ///@}

  /// The region whose band this passage runs through.
  std::shared_ptr<Region> get_region() const { return region_.get_value(); }
  /// Stores `region` (null allowed) and notifies "region", unless it is the one stored.
  void set_region(const std::shared_ptr<Region>& region);
  /// Where the passage starts and where it ends for now, in widget pixels.
  ///@{
  double get_start_x() const { return start_x_.get_value(); }
  double get_end_x() const { return end_x_.get_value(); }
  ///@}

  /// The properties "region", "start-x" and "end-x", to read or watch ("region" also to set).
  ///@{
  Glib::PropertyProxy<std::shared_ptr<Region>> property_region() { return region_.get_proxy(); }
  Glib::PropertyProxy_ReadOnly<std::shared_ptr<Region>> property_region() const { return region_.get_proxy(); }
  Glib::PropertyProxy_ReadOnly<double> property_start_x() const { return start_x_.get_proxy(); }
  Glib::PropertyProxy_ReadOnly<double> property_end_x() const { return end_x_.get_proxy(); }
  ///@}

  /// The limit, in value units, through which the curve entered; absent without entry point.
  std::optional<double> entered_at;
  /// The limit through which the curve left; absent while the passage is open.
  std::optional<double> exited_at;

protected:
  /// Use `create` or `without_entry_point`.
  Intersection(const std::shared_ptr<Region>& region, double start_x, std::optional<double> entered_at);

private:
  static void write(Glib::Property<double>& property, double value);

  Glib::Property<std::shared_ptr<Region>> region_;
  Glib::Property<double> start_x_;
  Glib::Property<double> end_x_;
};

}  // namespace Ondrel
