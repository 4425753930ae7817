#pragma once

#include <glibmm/ustring.h>

namespace Ondrel {

class Config;
class Series;

namespace detail {

/// What a real-time chart shows, in words for assistive technologies: whether it follows
/// live or the clock time it is paused at, the seconds in view, then per serie that keeps
/// a buffer its latest value in view with the lowest and the highest ones (labelled as
/// the value axis labels them), "hidden" or "no values in view".
Glib::ustring describe_view(const Series& series, const Config& config, bool follows_live);

}  // namespace detail
}  // namespace Ondrel
