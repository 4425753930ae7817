#include <ondrel/regions/chord_passages.hpp>

#include <algorithm>
#include <cmath>

#include <ondrel/regions/region_follow.hpp>

namespace Ondrel::detail {

namespace {

// Values told apart in blocks from their extremes: a few instructions a value, with no
// branch per value where the line stays out of the band or strictly in it.
constexpr std::ptrdiff_t kBlock = 8;

// A block's extremes, each reduced in pairs: three dependent steps, not seven.
double highest_of(const TimestampedValue* block) {
  double high[kBlock / 2];
  for (std::ptrdiff_t k = 0; k < kBlock / 2; ++k) high[k] = std::max(block[2 * k].value, block[2 * k + 1].value);
  return std::max(std::max(high[0], high[1]), std::max(high[2], high[3]));
}
double lowest_of(const TimestampedValue* block) {
  double low[kBlock / 2];
  for (std::ptrdiff_t k = 0; k < kBlock / 2; ++k) low[k] = std::min(block[2 * k].value, block[2 * k + 1].value);
  return std::min(std::min(low[0], low[1]), std::min(low[2], low[3]));
}

}  // namespace

void ChordPassages::follow(std::size_t from, std::size_t last, double lowest, double highest) const {
  const double floor = region_.floor_, ceil = region_.ceil_;
  const TimestampedValue* previous = &values_.get(from);
  bool previous_in = region_.inside(previous->value);
  bool previous_strictly = previous_in && previous->value < ceil;
  // Whether values from `low` to `high` after the previous one keep the line out of the
  // band, or strictly inside it.
  const auto out_throughout = [&](double low, double high) { return !previous_in && (high <= floor || low > ceil); };
  const auto strictly_inside = [&](double low, double high) { return low > floor && high < ceil; };
  if (out_throughout(lowest, highest)) return;
  if (previous_strictly && strictly_inside(lowest, highest)) {
    // Strictly inside throughout: the first segment opens a passage unless one is open,
    // the last one's end is where it reaches.
    if (!intersections_->has_an_opened_intersection()) handle(*previous, values_.get(from + 1));
    intersections_->update(projection_.x_of(values_.get(last).timestamp));
    return;
  }
  // A segment between two values strictly inside only moves the end of the passage, which
  // the first such segment opens unless one is open: the run is handled at its two ends.
  const TimestampedValue* run_end = nullptr;
  Intersections& intersections = *intersections_.operator->();
  const auto step = [&](const TimestampedValue* current) {
    const double value = current->value;
    const bool in = value > floor && value <= ceil;
    const bool strictly = in && value < ceil;
    if (previous_in | in) {
      if (previous_strictly && strictly) {
        if (!run_end && !intersections.has_an_opened_intersection()) handle(*previous, *current);
        run_end = current;
      } else {
        if (run_end) intersections.update(projection_.x_of(run_end->timestamp));
        run_end = nullptr;
        // Most steps of a noisy line at a limit cross it from strictly inside to strictly
        // outside, or back: the one limit they cross is recorded at once.
        const double out = previous_strictly ? value : previous->value;
        if ((previous_strictly || strictly) && (out < floor || out > ceil)) {
          const double limit = out < floor ? floor : ceil, vp = previous->value;
          const double px = projection_.x_of(previous->timestamp), cx = projection_.x_of(current->timestamp);
          if (std::isfinite(px) && std::isfinite(cx)) {
            const auto crossing_x = [&] { return px + (cx - px) * ((limit - vp) / (value - vp)); };
            region_.cross(intersections, strictly, limit, px, cx, crossing_x);
          }
        } else {
          handle(*previous, *current);
        }
      }
    }
    previous = current;
    previous_in = in;
    previous_strictly = strictly;
  };
  for (std::size_t index = from + 1; index <= last;) {
    std::size_t length = 0;
    const TimestampedValue* current = values_.run_at(index, length);
    length = std::min(length, last + 1 - index);
    index += length;
    const TimestampedValue* const end = current + length;
    for (; end - current >= kBlock; current += kBlock) {
      const TimestampedValue* const block_last = current + kBlock - 1;
      // Out of the band, a block that stays on the side of the last value costs the one
      // extreme that tells it.
      if (!previous_in) {
        if (previous->value <= floor ? highest_of(current) <= floor : lowest_of(current) > ceil) {
          previous = block_last;
          continue;
        }
      } else if (run_end && strictly_inside(lowest_of(current), highest_of(current))) {
        previous = run_end = block_last;
        continue;
      }
      for (std::ptrdiff_t k = 0; k < kBlock; ++k) step(current + k);
    }
    for (; current != end; ++current) step(current);
  }
  if (run_end) intersections.update(projection_.x_of(run_end->timestamp));
}

void ChordPassages::handle(const TimestampedValue& previous, const TimestampedValue& current) const {
  const double vp = previous.value, vc = current.value;
  const double px = projection_.x_of(previous.timestamp), cx = projection_.x_of(current.timestamp);
  region_.follow(*intersections_.operator->(), vp, px, vc, cx,
                 [&](double limit) { return px + (cx - px) * ((limit - vp) / (vc - vp)); });
}

}  // namespace Ondrel::detail
