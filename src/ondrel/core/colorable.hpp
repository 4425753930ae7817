#pragma once

#include <gdkmm/rgba.h>
#include <glibmm/objectbase.h>

namespace Ondrel {

/// Contract of an object with one main colour, read by the legend.
///
/// Deprecated at the interface level: new code sets the colour of the line style
/// (`Path`) directly. It keeps working.
class Colorable : public virtual Glib::ObjectBase {
public:
  /// The main colour: the one the legend shows for this object.
  ///@{
  virtual Gdk::RGBA get_main_color() const = 0;
  virtual void set_main_color(const Gdk::RGBA& color) = 0;
  ///@}

protected:
  Colorable() = default;
};

}  // namespace Ondrel
