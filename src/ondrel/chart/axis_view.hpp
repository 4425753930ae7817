#pragma once

#include <memory>

namespace Ondrel {

class Config;
class Series;

namespace detail {

/// Hands the lowest and highest finite value that the visible series of `series` hold
/// within `config`'s time window to its value axis (`YAxis::update_view`); nothing when
/// the axis does not follow the view. A buffer in time order costs the values in view,
/// any other one a pass over it.
void follow_values_in_view(Config& config, const Series& series);

}  // namespace detail
}  // namespace Ondrel
