#pragma once

#include <ondrel/renderers/serie_renderer.hpp>

namespace Ondrel {

class Serie;

/// A horizontal line across the drawing area at the highest value ever added to a buffer,
/// or, while the buffer is empty, at the upper bound of the value axis. Never touches
/// `bounding_box` and draws no debug outline.
///
/// When neither has a bound yet, or the bound is infinite, nothing is drawn (the line
/// style is still applied, as with a bound).
class MaxBoundLine : public SerieRenderer {
public:
  /// The capacity of the buffer `create` makes.
  static constexpr int kOwnBufferSize = 1000;

  /// Follows a buffer of its own, of capacity kOwnBufferSize.
  static Glib::RefPtr<MaxBoundLine> create();
  /// Follows the buffer of `serie`, shared with the serie's own renderer; a null serie,
  /// or one that keeps no buffer, is refused.
  static Glib::RefPtr<MaxBoundLine> from_serie(const Glib::RefPtr<Serie>& serie);

  void draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) override;

protected:
  /// Use `create` or `from_serie`.
  explicit MaxBoundLine(const Glib::RefPtr<Values>& values);
};

}  // namespace Ondrel
