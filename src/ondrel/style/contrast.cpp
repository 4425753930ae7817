#include <ondrel/style/contrast.hpp>

#include <algorithm>
#include <cmath>

#include <ondrel/style/rgba.hpp>

namespace Ondrel::detail {

namespace {

double linear(double channel) {
  const double c = std::clamp(std::isnan(channel) ? 0.0 : channel, 0.0, 1.0);
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The least mix of `text` towards `towards` (0 black, 1 white) that reaches `minimum`.
Gdk::RGBA mixed_until(const Gdk::RGBA& text, const Gdk::RGBA& background, double towards, double minimum) {
  double low = 0, high = 1;
  for (int step = 0; step < 20; ++step) {
    const double middle = (low + high) / 2;
    (contrast_ratio(shaded(text, towards, middle), background) >= minimum ? high : low) = middle;
  }
  return shaded(text, towards, high);
}

}  // namespace

double relative_luminance(const Gdk::RGBA& color) {
  return 0.2126 * linear(color.get_red()) + 0.7152 * linear(color.get_green()) + 0.0722 * linear(color.get_blue());
}

double contrast_ratio(const Gdk::RGBA& a, const Gdk::RGBA& b) {
  const double la = relative_luminance(a), lb = relative_luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Gdk::RGBA readable_on(const Gdk::RGBA& text, const Gdk::RGBA& background, double minimum) {
  if (contrast_ratio(text, background) >= minimum) return text;
  const Gdk::RGBA black = rgba(0, 0, 0, 1), white = rgba(1, 1, 1, 1);
  // Towards the end that contrasts more with the background: the other may never get there.
  const bool lighten = contrast_ratio(white, background) >= contrast_ratio(black, background);
  return mixed_until(text, background, lighten ? 1.0 : 0.0, minimum);
}

}  // namespace Ondrel::detail
