/*
 * Provides a legend that draws nothing and inherits the base's empty layout, so its entry list
 * stays empty.
 */
#include <ondrel/chart/noop_legend.hpp>

namespace Ondrel {

Glib::RefPtr<NoopLegend> NoopLegend::create() { return Glib::RefPtr<NoopLegend>(new NoopLegend()); }

NoopLegend::NoopLegend() : Glib::ObjectBase("OndrelNoopLegend") {}

void NoopLegend::draw(const Cairo::RefPtr<Cairo::Context>&, const std::shared_ptr<Config>&) {}

}  // namespace Ondrel
