#pragma once

#include <glibmm/refptr.h>

#include <cstddef>

#include <ondrel/projection/value_projection.hpp>
#include <ondrel/regions/intersections.hpp>
#include <ondrel/regions/region.hpp>
#include <ondrel/values/values.hpp>

namespace Ondrel::detail {

/// Follows a stretch of a smoothed line that is drawn as the straight chords between its
/// values (where they lie closer than a pixel, the curve differs from them by less)
/// through a region's band: the passages `Region::handle` records for each segment, with
/// each limit crossed where the chord crosses it, read from the values themselves with no
/// point or curve per value. Most values lie outside the band or strictly inside it, where
/// a segment records nothing or only moves the end of the open passage: those cost a few
/// comparisons.
class ChordPassages {
public:
  /// For the values of `values` placed by `projection`, recorded into `intersections`;
  /// all must outlive this object.
  ChordPassages(Region& region, const Glib::RefPtr<Intersections>& intersections, const Values& values,
                const ValueProjection& projection)
      : region_(region), intersections_(intersections), values_(values), projection_(projection) {}

  /// The segments from the value at index `from` to each next one up to index `last`
  /// (`from` < `last` < size), oldest first; every value among them is drawable, and
  /// those after `from` lie from `lowest` to `highest`. A stretch that these keep out of
  /// the band, or strictly inside it, costs nothing per value.
  void follow(std::size_t from, std::size_t last, double lowest, double highest) const;

private:
  void handle(const TimestampedValue& previous, const TimestampedValue& current) const;

  Region& region_;
  const Glib::RefPtr<Intersections>& intersections_;
  const Values& values_;
  const ValueProjection& projection_;
};

}  // namespace Ondrel::detail
