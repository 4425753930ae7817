#pragma once

#include <cstddef>
#include <cstdint>

#include <ondrel/layout/padding.hpp>

namespace Ondrel::detail {

/// Pixels between two neighbouring category positions: the drawing width divided by
/// `count - 1`, truncated towards zero, so category i sits at x.min + i x spacing.
///
/// One category (or none) gives 0: the single position is the left edge, x.min. Taken in
/// 64 bits, so every index of any list times the spacing stays within the drawing width.
inline int64_t category_spacing(const Boundaries& b, std::size_t count) {
  if (count < 2) return 0;
  return (static_cast<int64_t>(b.x.max) - b.x.min) / static_cast<int64_t>(count - 1);
}

}  // namespace Ondrel::detail
