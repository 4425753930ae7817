#pragma once

#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include "canvas.hpp"
#include "main_loop.hpp"
#include "synthetic_events.hpp"

namespace Ondrel::Testing {

/// `widget` alone in a window of `width` x `height` that is on screen and has drawn the
/// widget once, with synthetic input for it.
class ShownWidget {
public:
  ShownWidget(Gtk::Widget& widget, int width, int height) : events(widget.gobj()), widget_(widget) {
    window.set_default_size(width, height);
    window.add(widget);
    widget.signal_draw().connect(
        [this](const Cairo::RefPtr<Cairo::Context>&) {
          ++draws;
          return false;
        },
        false);
    window.show_all();
    EXPECT_TRUE(iterate_until([this] { return draws > 0; }));
  }

  /// Runs the main loop until the widget has drawn once more.
  bool draws_again(unsigned ms = 5000) {
    const int before = draws;
    return iterate_until([&] { return draws > before; }, ms);
  }

  /// What the widget paints itself (overlays included), drawn on an image surface.
  Canvas widget_frame() {
    Canvas canvas(widget_.get_allocated_width(), widget_.get_allocated_height());
    gtk_widget_draw(widget_.gobj(), canvas.ctx->cobj());
    return canvas;
  }

  Gtk::Window window;
  SyntheticEvents events;
  int draws = 0;

private:
  Gtk::Widget& widget_;
};

}  // namespace Ondrel::Testing
