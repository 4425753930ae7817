/*
 * Writes the category names under the horizontal axis, at the positions that the shared spacing
 * function also gives to the points.
 */
#include <ondrel/static/static_grid.hpp>

#include <ondrel/core/debug.hpp>
#include <ondrel/layout/config.hpp>
#include <ondrel/static/category_spacing.hpp>
#include <ondrel/style/displayable_text.hpp>

namespace Ondrel::Static {

void StaticGrid::render_vgrid(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) const {
  g_return_if_fail(ctx);
  g_return_if_fail(config);
  const XAxis& x_axis = *config->x_axis;
  // Hiding either the axis or its labels hides the names as well.
  if (!config->categories || !x_axis.get_visible() || !x_axis.labels->get_visible()) return;
  const std::vector<Glib::ustring>& names = *config->categories;
  const Boundaries b = config->boundaries();
  const int64_t spacing = Ondrel::detail::category_spacing(b, names.size());
  const double y = label_baseline(*config);
  const Font& font = *x_axis.labels->get_font();
  std::string repaired;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const Glib::ustring& name = names[i];
    const std::string& text = Ondrel::detail::displayable_text(name, repaired);
    font.configure(ctx);
    Cairo::TextExtents extents{};
    ctx->get_text_extents(text, extents);
    // Half the text width is taken off to centre the name: x.min 40, spacing 100, index 2 and
    // width 30 give 225.5. The index is widened before multiplying so the product is computed in
    // 64 bits.
    const double x = 0.5 + static_cast<double>(static_cast<int64_t>(i) * spacing) - extents.width / 2 + b.x.min;
    ONDREL_MESSAGE_LOG("Display %s at %f,%f", name.c_str(), x, y);
    ctx->move_to(x, y);
    ctx->show_text(text);
    // Clears the current point that show_text leaves behind, so it cannot join a later path.
    ctx->stroke();
  }
}

}  // namespace Ondrel::Static
