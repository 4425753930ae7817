#pragma once

namespace Ondrel {

/// The rectangle a drawable last painted, in widget pixels (y grows downwards).
struct BoundingBox {
  /// Left edge, top edge, width and height.
  ///@{
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  ///@}
};

}  // namespace Ondrel
