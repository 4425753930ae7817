#include <gtk/gtk.h>

#include "routesketch_window.hpp"

// Shows a map with one editable two-point track until its window is closed.
int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  Routesketch::open_window();
  gtk_main();
  return 0;
}
