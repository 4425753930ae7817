#include <glibmm/init.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/main.h>

// Initialises glibmm, and GTK with its gtkmm wrappers when a display is there, before the suites run.
int main(int argc, char** argv) {
  Glib::init();
  if (gtk_init_check(&argc, &argv)) Gtk::Main::init_gtkmm_internals();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
