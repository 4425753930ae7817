#pragma once

#include <cstdint>

namespace Ondrel {

/// Which padding sides `Config::configure` recomputes on every draw. NONE sets no side.
enum class AutoPadding : uint32_t { NONE = 1, TOP = 2, RIGHT = 4, BOTTOM = 8, LEFT = 16 };

/// Set operations on sides.
///@{
constexpr AutoPadding operator|(AutoPadding a, AutoPadding b) {
  return static_cast<AutoPadding>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr AutoPadding operator&(AutoPadding a, AutoPadding b) {
  return static_cast<AutoPadding>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr AutoPadding operator~(AutoPadding a) { return static_cast<AutoPadding>(~static_cast<uint32_t>(a)); }
constexpr AutoPadding& operator|=(AutoPadding& a, AutoPadding b) { return a = a | b; }
constexpr AutoPadding& operator&=(AutoPadding& a, AutoPadding b) { return a = a & b; }
///@}
/// True when `set` holds every bit of `flag`.
constexpr bool has_flag(AutoPadding set, AutoPadding flag) { return (set & flag) == flag; }

/// Space between the widget edge and the drawing area, per side, in pixels.
struct Padding {
  /// The sides `Config::configure` recomputes; all four by default.
  AutoPadding smart = AutoPadding::TOP | AutoPadding::RIGHT | AutoPadding::BOTTOM | AutoPadding::LEFT;
  /// The room on each side, in pixels.
  ///@{
  int32_t top = 20;
  int32_t right = 20;
  int32_t bottom = 20;
  int32_t left = 20;
  ///@}
};

/// A range of pixels.
struct Boundary {
  /// The first and the last pixel.
  ///@{
  int32_t min = 0;
  int32_t max = 0;
  ///@}
};

/// The drawing area: y.min is its top edge and y.max its bottom edge, where the value 0 sits.
struct Boundaries {
  /// The horizontal and the vertical range.
  ///@{
  Boundary x;
  Boundary y;
  ///@}
  /// x.max - x.min and y.max - y.min.
  ///@{
  int32_t width = 0;
  int32_t height = 0;
  ///@}
};

}  // namespace Ondrel
