#pragma once

#include <cairomm/context.h>
#include <glibmm/objectbase.h>

#include <memory>

#include <ondrel/core/bounding_box.hpp>

namespace Ondrel {

class Config;

/// Contract of every part of a chart that paints itself.
///
/// Mixed in beside Glib::Object, so `Glib::RefPtr<Drawable>` works on any implementer.
/// Implementers test their own `visible` flag at the start of `draw`.
class Drawable : public virtual Glib::ObjectBase {
public:
  /// Paints onto `ctx` using the layout of `config`.
  virtual void draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) = 0;
  /// The rectangle computed by the last draw; all zero before the first one.
  virtual BoundingBox get_bounding_box() const = 0;
  /// Whether `draw` paints; true by default.
  virtual bool get_visible() const = 0;
  /// Notifies "visible" only when the value changes.
  virtual void set_visible(bool visible) = 0;

protected:
  Drawable() = default;
};

}  // namespace Ondrel
