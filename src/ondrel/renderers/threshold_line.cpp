/*
 * Keeps one value in a property and, at each draw, strokes a reference line at whatever value is
 * then stored.
 */
#include <ondrel/renderers/threshold_line.hpp>

#include <ondrel/layout/config.hpp>
#include <ondrel/renderers/reference_line.hpp>

namespace Ondrel {

Glib::RefPtr<ThresholdLine> ThresholdLine::create(double value) {
  return Glib::RefPtr<ThresholdLine>(new ThresholdLine(value));
}

ThresholdLine::ThresholdLine(double value) : Glib::ObjectBase("OndrelThresholdLine"), value_(*this, "value", 0.0) {
  // The property already holds 0.0, so `create(0.0)` assigns nothing here.
  set_value(value);
}

void ThresholdLine::set_value(double value) {
  if (value != get_value()) value_.set_value(value);  // NaN never compares equal
}

void ThresholdLine::draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) {
  g_return_if_fail(ctx);
  g_return_if_fail(config);
  if (!get_visible()) return;
  // Must precede the stroke, which takes the context's current style; no save surrounds it here.
  configure_line(ctx);
  detail::stroke_reference_line(ctx, *config, get_value());
}

}  // namespace Ondrel
