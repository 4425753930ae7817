#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace Ondrel {

/// The real roots of c3·t³ + c2·t² + c1·t + c0 = 0, one to three, possibly repeated, in
/// the order of the closed-form formulas (not sorted):
/// - the equation is divided by `c3`; its discriminant counts as 0 when within 1e-6 of
///   it (an absolute tolerance on the divided equation);
/// - one real root (discriminant above 0): Cardano's root;
/// - three (below 0): 2r·cos φ, then -r·(cos φ + √3·sin φ), then -r·(cos φ - √3·sin φ),
///   each minus c2 / 3c3, so t³ - 6t² + 11t - 6 gives 3, 1, 2;
/// - a repeated root (0): the other root first, then the repeated one once; a triple root
///   appears twice.
///
/// Degenerate input never yields a NaN or infinite root:
/// - any non-finite coefficient gives none;
/// - a `c3` of 0, or one so small against the others that dividing by it overflows
///   (the roots lost then lie beyond 1e102 in magnitude), leaves the quadratic
///   c2·t² + c1·t + c0, solved exactly (the root larger in magnitude first, a double root
///   once); a `c2` of 0 as well leaves the linear c1·t + c0; a `c1` of 0 too gives none;
/// - when the roots of the divided equation may exceed 2^160 in magnitude, the unknown is
///   first rescaled by a power of two (the tolerance then applies to the rescaled
///   equation), and roots beyond the range of a double are left out.
std::vector<double> get_cubic_roots(double c3, double c2, double c1, double c0);

namespace detail {

/// Up to three roots, held without allocating.
struct CubicRoots {
  std::array<double, 3> values{};
  std::size_t count = 0;

  const double* begin() const { return values.data(); }
  const double* end() const { return values.data() + count; }
  std::size_t size() const { return count; }
};

/// What get_cubic_roots returns, in the same order, without allocating.
CubicRoots solve_cubic(double c3, double c2, double c1, double c0);

}  // namespace detail

}  // namespace Ondrel
