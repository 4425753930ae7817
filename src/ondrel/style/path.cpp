/*
 * Keeps a line's stroke style and applies it to a Cairo context. A width is checked on its way in,
 * by the constructor, by set_width or by the handler of the "width" property's notification. The
 * dash is a plain public field, so it can only be checked when configure draws with it. After a
 * refusal the last accepted value stands in, so drawing goes on.
 */
#include <ondrel/style/path.hpp>

#include <algorithm>
#include <cmath>

#include <ondrel/style/rgba.hpp>

namespace Ondrel {

namespace {

constexpr double kFallbackWidth = 1.0;

void report_refused_width(double width) {
  g_critical("Ondrel::Path: width %g refused; a width is finite, 0 or more and at most %g pixels", width,
             Path::kMaxWidth);
}

double accepted_or_fallback(double width) {
  if (Path::accepts_width(width)) return width;
  report_refused_width(width);
  return kFallbackWidth;
}

bool same_dash(const Dash& a, const Dash& b) {
  // NaN differs from itself, so with == alone a dash refused for a NaN entry would never match the
  // remembered one and would be reported at every draw.
  const auto same = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
  return same(a.offset, b.offset) && std::equal(a.dashes.begin(), a.dashes.end(), b.dashes.begin(), b.dashes.end(), same);
}

}  // namespace

Glib::RefPtr<Path> Path::create(double width, const Gdk::RGBA& color, bool visible,
                                const std::optional<Dash>& dash) {
  return Glib::RefPtr<Path>(new Path(width, color, visible, dash));
}

Path::Path(double width, const Gdk::RGBA& color, bool visible, const std::optional<Dash>& dash)
    : Glib::ObjectBase("OndrelPath"),
      dash(dash),
      width_(*this, "width", accepted_or_fallback(width)),
      color_(*this, "color", color),
      visible_(*this, "visible", visible),
      accepted_width_(width_.get_value()) {
  property_width().signal_changed().connect(sigc::mem_fun(*this, &Path::on_width_written));
}

// NaN fails the first comparison and infinity the second, so neither needs a test of its own.
bool Path::accepts_width(double width) { return width >= 0 && width <= kMaxWidth; }

bool Path::accepts_dash(const Dash& dash) {
  if (!std::isfinite(dash.offset)) return false;
  // An empty list is a solid line and passes; {0, 3} passes through its 3, while {0, 0} would ink
  // nothing and is refused.
  bool inked = dash.dashes.empty();
  for (const double length : dash.dashes) {
    if (!(length >= 0) || !std::isfinite(length)) return false;
    inked = inked || length > 0;
  }
  return inked;
}

void Path::configure(const Cairo::RefPtr<Cairo::Context>& ctx) const {
  g_return_if_fail(ctx);
  if (!get_visible()) return;
  if (dash) apply_dash(ctx);
  set_source(ctx, get_color());
  ctx->set_line_width(get_width());
}

void Path::apply_dash(const Cairo::RefPtr<Cairo::Context>& ctx) const {
  if (accepts_dash(*dash)) {
    if (!accepted_dash_ || !same_dash(*accepted_dash_, *dash)) accepted_dash_ = dash;
    // Forgotten once a good dash is applied, so the same bad dash set again later is reported
    // anew.
    refused_dash_.reset();
    ctx->set_dash(dash->dashes, dash->offset);
    return;
  }
  if (!refused_dash_ || !same_dash(*refused_dash_, *dash)) {
    refused_dash_ = dash;
    g_critical("Ondrel::Path: dash refused; its entries are finite, none negative and not all 0, its offset finite");
  }
  if (accepted_dash_) {
    ctx->set_dash(accepted_dash_->dashes, accepted_dash_->offset);
  } else {
    ctx->unset_dash();
  }
}

void Path::set_width(double width) {
  if (!accepts_width(width)) {
    report_refused_width(width);
    return;
  }
  if (width != get_width()) width_.set_value(width);
}

// The first handler of "notify::width": a width written through the property bypasses the
// setter, so it is checked here and set back, before any other handler reads it.
void Path::on_width_written() {
  const double width = get_width();
  if (accepts_width(width)) {
    accepted_width_ = width;
    return;
  }
  report_refused_width(width);
  // Setting the width back notifies again, so this handler runs once more, finds an accepted width
  // and ends: after 2, a written -1 becomes 2 again.
  width_.set_value(accepted_width_);
}

void Path::set_color(const Gdk::RGBA& color) {
  if (!same_color(color, get_color())) color_.set_value(color);
}

void Path::set_visible(bool visible) {
  if (visible != get_visible()) visible_.set_value(visible);
}

}  // namespace Ondrel
