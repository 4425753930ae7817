#pragma once

#include <memory>
#include <vector>

#include <ondrel/layout/config.hpp>

namespace Ondrel::Testing {

/// A layout without automatic padding: x from 20 to width - 20, y from 20 to 280, and a
/// value axis of 2.5 pixels per unit. `names` become the category list (none when null).
inline std::shared_ptr<Config> category_config(std::shared_ptr<std::vector<Glib::ustring>> names, int width = 400) {
  auto config = Config::create();
  config->padding.smart = AutoPadding::NONE;
  config->set_width(width);
  config->set_height(300);
  config->y_axis->fixed_max = 104;
  config->y_axis->update(config->boundaries().height);
  config->categories = std::move(names);
  return config;
}

inline std::shared_ptr<std::vector<Glib::ustring>> names(std::vector<Glib::ustring> list) {
  return std::make_shared<std::vector<Glib::ustring>>(std::move(list));
}

}  // namespace Ondrel::Testing
