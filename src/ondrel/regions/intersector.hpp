#pragma once

#include <glibmm/refptr.h>

#include <ondrel/geometry/bezier_curve.hpp>
#include <ondrel/projection/point.hpp>

namespace Ondrel {

class Intersections;

/// Records the passages of one curve segment through a band.
///
/// The geometry between the two points is a `BezierCurve`: the smoothed curve is the only
/// kind of curve that is followed through a band, so the parameter is typed for it rather
/// than left untyped.
class Intersector {
public:
  virtual ~Intersector() = default;

  /// Records in `intersections` the passages of the segment from `previous` to `current`,
  /// drawn as `path`.
  virtual void intersect(const Glib::RefPtr<Intersections>& intersections, const Point& previous,
                         const Point& current, const BezierCurve& path) = 0;

protected:
  Intersector() = default;
  /// Copied only as the intersector that derives from it.
  ///@{
  Intersector(const Intersector&) = default;
  Intersector& operator=(const Intersector&) = default;
  ///@}
};

}  // namespace Ondrel
