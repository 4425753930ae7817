#pragma once

#include <glibmm/refptr.h>

#include <ondrel/chart/grid_base.hpp>

namespace Ondrel::Static {

/// The frame of the category chart: the axis lines, value lines and value labels of the
/// time grid, and the category names centred under their positions instead of clock lines.
///
/// The names come from `config.categories` on every draw and are spread like the category
/// points (`detail::category_spacing`): the first on the left edge, the last at or a few
/// pixels short of the right edge. A single name sits on the left edge. Lists of any
/// length are walked with a wide index, so every name is placed and named once. Each
/// drawn name is logged at message level as "Display <name> at <x>,<y>".
class StaticGrid : public Ondrel::detail::GridBase {
public:
  /// A visible grid drawn in the config's axis and line styles.
  static Glib::RefPtr<StaticGrid> create() { return Glib::RefPtr<StaticGrid>(new StaticGrid()); }

  /// The category names under the horizontal axis; no vertical lines.
  void render_vgrid(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) const override;

protected:
  /// Use `create`.
  StaticGrid() : Glib::ObjectBase("OndrelStaticGrid") {}
};

}  // namespace Ondrel::Static
