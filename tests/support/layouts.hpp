#pragma once

#include <memory>

#include <ondrel/layout/config.hpp>

namespace Ondrel::Testing {

/// A 400 x 300 layout with fixed padding 20: the drawing area is x 20..380, y 20..280,
/// and the value axis ratio is `ry` pixels per unit.
inline std::shared_ptr<Config> fixed_layout(double ry = 2.5) {
  auto config = Config::create();
  config->padding.smart = AutoPadding::NONE;
  config->set_width(400);
  config->set_height(300);
  config->y_axis->fixed_max = 260 / ry;
  config->y_axis->update(260);
  return config;
}

}  // namespace Ondrel::Testing
