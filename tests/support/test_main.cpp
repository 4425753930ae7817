#include <glibmm/init.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

// Initialises glibmm, and GTK when a display is there, before the suites run.
int main(int argc, char** argv) {
  Glib::init();
  gtk_init_check(&argc, &argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
