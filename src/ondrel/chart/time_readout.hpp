#pragma once

#include <optional>

#include <ondrel/chart/readout.hpp>

namespace Ondrel {

class Config;
class Series;

namespace detail {

/// The readout of a real-time chart for the pointer at (x, y): none unless the pointer
/// lies over `config`'s drawing area. Its title is the local clock time under the pointer
/// in `config`'s time window; each visible serie that keeps a buffer lists the value
/// stamped nearest that time, or none ("—") when that value lies outside the window.
/// Buffers in time order are searched by bisection, others walked.
std::optional<Readout> time_readout(const Series& series, const Config& config, double x, double y);

}  // namespace detail
}  // namespace Ondrel
