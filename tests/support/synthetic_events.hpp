#pragma once

#include <gtk/gtk.h>

namespace Ondrel::Testing {

/// Synthetic GDK input delivered straight to a realized widget, as GDK would deliver it.
class SyntheticEvents {
public:
  explicit SyntheticEvents(GtkWidget* widget) : widget_(widget) {}

  /// A press of `button` at (x, y); GDK_2BUTTON_PRESS is the second press of a double click.
  void press(double x, double y, GdkEventType type = GDK_BUTTON_PRESS, unsigned button = 1) {
    button_event(type, x, y, button, 0);
  }
  void release(double x, double y, unsigned button = 1) { button_event(GDK_BUTTON_RELEASE, x, y, button, GDK_BUTTON1_MASK); }
  /// The pointer moving to (x, y) with the buttons of `state` held.
  void move(double x, double y, unsigned state = 0) {
    GdkEvent* event = make(GDK_MOTION_NOTIFY);
    event->motion.x = x;
    event->motion.y = y;
    event->motion.state = static_cast<GdkModifierType>(state);
    send(event);
  }
  /// Press, one motion to (to_x, to_y) and release of the primary button.
  void drag(double from_x, double from_y, double to_x, double to_y) {
    press(from_x, from_y);
    move(to_x, to_y, GDK_BUTTON1_MASK);
    release(to_x, to_y);
  }
  /// A click of the primary button at (x, y).
  void click(double x, double y) {
    press(x, y);
    release(x, y);
  }
  /// One notch of the wheel (GDK_SCROLL_UP or GDK_SCROLL_DOWN) at (x, y).
  void scroll(double x, double y, GdkScrollDirection direction) {
    GdkEvent* event = make(GDK_SCROLL);
    event->scroll.x = x;
    event->scroll.y = y;
    event->scroll.direction = direction;
    send(event);
  }
  /// The pointer leaving the widget.
  void leave() {
    GdkEvent* event = make(GDK_LEAVE_NOTIFY);
    event->crossing.mode = GDK_CROSSING_NORMAL;
    send(event);
  }
  /// A press of the key `keyval` (GDK_KEY_End, ...) with the modifiers of `state`; whether
  /// the widget handled it.
  bool key(unsigned keyval, unsigned state = 0) {
    GdkEvent* event = make(GDK_KEY_PRESS);
    event->key.keyval = keyval;
    event->key.state = state;
    gdk_event_set_device(event, gdk_seat_get_keyboard(seat()));
    const bool handled = gtk_widget_event(widget_, event);
    gdk_event_free(event);
    return handled;
  }

private:
  static GdkSeat* seat() { return gdk_display_get_default_seat(gdk_display_get_default()); }

  GdkEvent* make(GdkEventType type) const {
    GdkEvent* event = gdk_event_new(type);
    // Every event variant keeps its window first, right after the type.
    event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget_)));
    event->any.send_event = TRUE;
    return event;
  }

  void button_event(GdkEventType type, double x, double y, unsigned button, unsigned state) {
    GdkEvent* event = make(type);
    event->button.x = x;
    event->button.y = y;
    event->button.button = button;
    event->button.state = state;
    send(event);
  }

  void send(GdkEvent* event) {
    gdk_event_set_device(event, gdk_seat_get_pointer(seat()));
    gtk_widget_event(widget_, event);
    gdk_event_free(event);
  }

  GtkWidget* widget_;
};

}  // namespace Ondrel::Testing
