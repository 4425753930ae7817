#include <ondrel/regions/chord_passages.hpp>

#include <algorithm>

namespace Ondrel::detail {

void ChordPassages::follow(std::size_t from, std::size_t last) const {
  const double floor = region_.floor_, ceil = region_.ceil_;
  const TimestampedValue* previous = &values_.get(from);
  bool previous_in = region_.inside(previous->value);
  bool previous_strictly = previous_in && previous->value < ceil;
  // A segment between two values strictly inside only moves the end of the passage, which
  // the first such segment opened or extended: the run is handled at its two ends.
  const TimestampedValue* run_end = nullptr;
  for (std::size_t index = from + 1; index <= last;) {
    std::size_t length = 0;
    const TimestampedValue* const run = values_.run_at(index, length);
    length = std::min(length, last + 1 - index);
    for (const TimestampedValue* current = run; current != run + length; ++current) {
      const double value = current->value;
      const bool in = value > floor && value <= ceil;
      const bool strictly = in && value < ceil;
      if (previous_in | in) {
        if (previous_strictly && strictly) {
          if (!run_end) handle(*previous, *current);
          run_end = current;
        } else {
          if (run_end) intersections_->update(projection_.x_of(run_end->timestamp));
          run_end = nullptr;
          handle(*previous, *current);
        }
      }
      previous = current;
      previous_in = in;
      previous_strictly = strictly;
    }
    index += length;
  }
  if (run_end) intersections_->update(projection_.x_of(run_end->timestamp));
}

void ChordPassages::handle(const TimestampedValue& previous, const TimestampedValue& current) const {
  const Point from = projection_.point_of(previous), to = projection_.point_of(current);
  region_.handle(intersections_, from, to, [&](double limit) {
    const double share = (limit - previous.value) / (current.value - previous.value);
    return std::optional<Coord>(Coord{from.x + (to.x - from.x) * share, from.y + (to.y - from.y) * share});
  });
}

}  // namespace Ondrel::detail
