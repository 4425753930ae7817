#include <ondrel/geometry/cubic_roots.hpp>

#include <algorithm>
#include <cmath>

namespace Ondrel {

namespace detail {

namespace {

constexpr double kZeroDiscriminant = 0.000001;
constexpr double kSqrt3 = 1.7320508075688772;
// Below this bound on the roots (of the divided equation) the sixth power that the
// discriminant reaches stays inside double range, so no rescaling is needed.
constexpr double kRescaleAbove = 0x1p160;

bool all_finite(double a, double b, double c) { return std::isfinite(a) && std::isfinite(b) && std::isfinite(c); }

// The power of two by which the unknown is divided so that `root_bound` drops below 1;
// 0 (no rescaling, so results are bit for bit unaffected) for ordinary equations.
int rescale_exponent(double root_bound) { return root_bound > kRescaleAbove ? std::ilogb(root_bound) + 1 : 0; }

// Appends the root `scaled` of the rescaled equation as a root of the original one.
void append(CubicRoots& roots, double scaled, int exponent) {
  const double root = std::ldexp(scaled, exponent);
  if (std::isfinite(root)) roots.values[roots.count++] = root;
}

CubicRoots solve_linear(double c1, double c0) {
  CubicRoots roots;
  if (c1 != 0) append(roots, -c0 / c1, 0);
  return roots;
}

CubicRoots solve_quadratic(double c2, double c1, double c0) {
  if (c2 == 0) return solve_linear(c1, c0);
  double b = c1 / c2;
  double c = c0 / c2;
  if (!std::isfinite(b) || !std::isfinite(c)) return solve_linear(c1, c0);
  const int e = rescale_exponent(std::max(std::fabs(b), std::sqrt(std::fabs(c))));
  b = std::ldexp(b, -e);
  c = std::ldexp(c, -2 * e);

  CubicRoots roots;
  const double h = -b / 2;
  const double discriminant = h * h - c;
  if (discriminant == 0) {
    append(roots, h, e);
  } else if (discriminant > 0) {
    // The larger root first, the other from the product of the roots: no cancellation.
    const double larger = h + std::copysign(std::sqrt(discriminant), h);
    append(roots, larger, e);
    append(roots, c / larger, e);
  }
  return roots;
}

CubicRoots solve_normalised(double a, double b, double c, int e) {
  const double p = (b * 3 - a * a) / 3;
  const double q = (27 * c + ((a + a) * a * a - 9 * b * a)) / 27;
  const double shift = a / 3;
  double discriminant = p * p * p / 27 + q * q / 4;
  const double half_q = q / 2;
  if (std::fabs(discriminant) <= kZeroDiscriminant) discriminant = 0;

  CubicRoots roots;
  if (discriminant > 0) {
    const double s = std::sqrt(discriminant);
    append(roots, std::cbrt(s - half_q) + std::cbrt(-half_q - s) - shift, e);
  } else if (discriminant < 0) {
    const double r = std::sqrt(-p / 3);
    const double phi = std::atan2(std::sqrt(-discriminant), -half_q) / 3;
    append(roots, 2 * r * std::cos(phi) - shift, e);
    append(roots, -r * (std::cos(phi) + kSqrt3 * std::sin(phi)) - shift, e);
    append(roots, -r * (std::cos(phi) - kSqrt3 * std::sin(phi)) - shift, e);
  } else {
    const double u = std::cbrt(-half_q);
    append(roots, 2 * u - shift, e);
    append(roots, -u - shift, e);
  }
  return roots;
}

}  // namespace

CubicRoots solve_cubic(double c3, double c2, double c1, double c0) {
  if (!std::isfinite(c3) || !all_finite(c2, c1, c0)) return {};
  if (c3 == 0) return solve_quadratic(c2, c1, c0);
  const double a = c2 / c3;
  const double b = c1 / c3;
  const double c = c0 / c3;
  // c3 is negligible then: the roots lost with the cubic term lie beyond 1e102 in magnitude.
  if (!all_finite(a, b, c)) return solve_quadratic(c2, c1, c0);
  const int e = rescale_exponent(std::max({std::fabs(a), std::sqrt(std::fabs(b)), std::cbrt(std::fabs(c))}));
  return solve_normalised(std::ldexp(a, -e), std::ldexp(b, -2 * e), std::ldexp(c, -3 * e), e);
}

}  // namespace detail

std::vector<double> get_cubic_roots(double c3, double c2, double c1, double c0) {
  const detail::CubicRoots roots = detail::solve_cubic(c3, c2, c1, c0);
  return {roots.begin(), roots.end()};
}

}  // namespace Ondrel
