#include <ondrel/style/palette.hpp>

#include <cmath>

#include <ondrel/style/rgba.hpp>

namespace Ondrel {

const std::vector<Gdk::RGBA>& palette() {
  // Chosen at a luminance between 0.13 and 0.29, where a line keeps 3:1 against both a
  // near-black and a white background, then spread apart in OKLab as normal, protan,
  // deutan and tritan vision see them.
  static const std::vector<Gdk::RGBA> colors = {
      Gdk::RGBA("#1d7dcc"), Gdk::RGBA("#f65f00"), Gdk::RGBA("#338049"), Gdk::RGBA("#d52a1d"),
      Gdk::RGBA("#7b7fb0"), Gdk::RGBA("#93601e"), Gdk::RGBA("#ae6492"), Gdk::RGBA("#1ba578"),
      Gdk::RGBA("#999036"), Gdk::RGBA("#b82d87"),
  };
  return colors;
}

Gdk::RGBA palette_color(std::size_t index) {
  const std::vector<Gdk::RGBA>& colors = palette();
  const Gdk::RGBA& base = colors[index % colors.size()];
  const std::size_t round = index / colors.size();
  if (round == 0) return base;
  // Each later round goes a step further from the base: lighter in odd rounds, darker in even.
  const double towards = round % 2 == 1 ? 1.0 : 0.0;
  const double amount = 1.0 - std::pow(0.6, static_cast<double>((round + 1) / 2));
  return shaded(base, towards, amount);
}

}  // namespace Ondrel
