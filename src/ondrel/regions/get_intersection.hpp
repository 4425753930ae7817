#pragma once

#include <memory>
#include <optional>
#include <type_traits>

#include <ondrel/geometry/coord.hpp>

namespace Ondrel {

/// Given a band limit in value units, the screen point where the current curve segment
/// crosses that level, or none when it finds none.
///
/// A non-owning reference to a callable (a lambda, usually), so that handing one over
/// never allocates: it must not outlive the callable it was made from, which holds the
/// segment's curve and the chart's layout.
class GetIntersection {
public:
  // Implicit, so that a lambda can be passed in place.
  template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, GetIntersection> &&
                                                    std::is_invocable_r_v<std::optional<Coord>, const F&, double>>>
  /// Refers to `callable`, which must outlive this reference.
  GetIntersection(const F& callable) noexcept
      : callable_(std::addressof(callable)), call_(&call<F>) {}

  /// Calls the callable with `at_value`.
  std::optional<Coord> operator()(double at_value) const { return call_(callable_, at_value); }

private:
  template <typename F>
  static std::optional<Coord> call(const void* callable, double at_value) {
    return (*static_cast<const F*>(callable))(at_value);
  }

  const void* callable_;
  std::optional<Coord> (*call_)(const void*, double);
};

}  // namespace Ondrel
