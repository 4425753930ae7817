#pragma once

#include <ondrel/chart/legend.hpp>

namespace Ondrel {

/// A legend that paints nothing: its box stays all zero, so the layout keeps only its
/// fixed margin for it.
class NoopLegend : public Legend {
public:
  /// A visible legend that paints nothing.
  static Glib::RefPtr<NoopLegend> create();

  void draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) override;

protected:
  /// Use `create`.
  NoopLegend();
};

}  // namespace Ondrel
