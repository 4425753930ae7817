#pragma once

#include <glib.h>

#include <initializer_list>
#include <memory>
#include <utility>

#include <ondrel/layout/config.hpp>
#include "layouts.hpp"
#include <ondrel/values/values.hpp>

namespace Ondrel::Testing {

/// `fixed_layout` narrowed to end at `x_max`, with a time axis of one pixel per 1024
/// seconds: a value stamped just before a draw drifts by far less than a pixel, so
/// buffers built by `values_at` project to the pixels asked for (up to ~1e-5).
inline std::shared_ptr<Config> slow_layout(int x_max, double ry = 2.5) {
  auto config = fixed_layout(ry);
  config->set_width(x_max + config->padding.right);
  config->x_axis->set_tick_interval(1024);
  config->x_axis->set_tick_length(1);
  return config;
}

/// A buffer whose values land at the given (x, value) pairs under `slow_layout(x_max)`,
/// in the given order; the last pair must be the one at `x_max`.
inline Glib::RefPtr<Values> values_at(int x_max, std::initializer_list<std::pair<double, double>> placed) {
  auto values = Values::create(static_cast<int>(placed.size()));
  const double now = static_cast<double>(g_get_real_time() / 1000);
  for (const auto& [x, value] : placed) values->add({now - (x_max - x) * 1024 * 1000, value});
  return values;
}

}  // namespace Ondrel::Testing
