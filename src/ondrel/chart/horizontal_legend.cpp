#include <ondrel/chart/horizontal_legend.hpp>

#include <ondrel/core/debug.hpp>
#include <ondrel/core/saturating.hpp>
#include <ondrel/layout/config.hpp>
#include <ondrel/style/displayable_text.hpp>

namespace Ondrel {

Glib::RefPtr<HorizontalLegend> HorizontalLegend::create() {
  return Glib::RefPtr<HorizontalLegend>(new HorizontalLegend());
}

HorizontalLegend::HorizontalLegend() : Glib::ObjectBase("OndrelHorizontalLegend") {}

void HorizontalLegend::draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) {
  g_return_if_fail(ctx);
  g_return_if_fail(config);
  if (!get_visible()) return;
  using detail::saturating_int;
  const int vertical_offset = saturating_int(kVerticalGap + config->x_axis->labels->get_extents().height);
  const Boundaries boundaries = config->boundaries();
  const int top = boundaries.y.max + vertical_offset;
  const Font& font = *labels->get_font();
  int running_width = 0;
  std::string repaired;
  for (const Glib::RefPtr<Serie>& serie : series) {
    const Gdk::RGBA color = serie->get_main_color();
    ctx->set_source_rgba(color.get_red(), color.get_green(), color.get_blue(), 1.0);
    ctx->rectangle(boundaries.x.min + running_width, top, kSquareWidth, kSquareHeight);
    ctx->fill();

    font.configure(ctx);
    const Glib::ustring name = serie->get_name();
    const std::string& text = detail::displayable_text(name, repaired);
    Cairo::TextExtents extents{};
    ctx->get_text_extents(text, extents);
    const double h = extents.height;
    ctx->move_to(boundaries.x.min + running_width + kTextOffset, top + h + (kSquareHeight - h) / 2);
    ctx->show_text(text);
    running_width += saturating_int(extents.width) + kEntryGap;
  }
  ctx->stroke();
  bounding_box = {static_cast<double>(boundaries.x.min), static_cast<double>(top), static_cast<double>(running_width),
                  static_cast<double>(kSquareHeight)};
  debug(ctx);
}

void HorizontalLegend::debug(const Cairo::RefPtr<Cairo::Context>& ctx) const {
  g_return_if_fail(ctx);
  if (!detail::debug_outlines_enabled()) return;
  ctx->rectangle(bounding_box.x, bounding_box.y, bounding_box.width, bounding_box.height);
  ctx->stroke();
}

}  // namespace Ondrel
