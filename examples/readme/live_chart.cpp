/*
 * Plots a random percentage twice a second in a window until it is closed.
 */
#include <gtkmm.h>
#include <ondrel.hpp>

int main(int argc, char* argv[]) {
  auto app = Gtk::Application::create(argc, argv, "org.example.Load");
  auto config = Ondrel::Config::create();
  config->y_axis->set_unit("%");
  Ondrel::Chart chart(config);
  auto load = Ondrel::Serie::create("load", Ondrel::Line::create(Ondrel::Values::create(500)));
  chart.add_serie(load);
  // Returning true keeps the timer going. The captured references stay valid because run() blocks
  // inside main.
  Glib::signal_timeout().connect([&] { chart.add_value(load, g_random_double_range(0, 100)); return true; }, 500);
  Gtk::Window window;
  window.set_default_size(640, 360);
  window.add(chart);
  window.show_all();
  return app->run(window);
}
