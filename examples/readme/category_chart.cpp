/*
 * Shows a line of visits per weekday in a window: the categories are set first, then the serie is
 * added and filled by category name.
 */
#include <gtkmm.h>
#include <ondrel.hpp>

int main(int argc, char* argv[]) {
  auto app = Gtk::Application::create(argc, argv, "org.example.Visits");
  using namespace Ondrel::Static;
  StaticChart week(Ondrel::Config::create());
  week.set_categories(std::make_shared<std::vector<Glib::ustring>>(
      std::vector<Glib::ustring>{"Mon", "Tue", "Wed", "Thu", "Fri"}));
  auto visits = StaticSerie::create("visits", StaticLine::create(StaticValues::create()));
  week.add_serie(visits);
  // Thu and Fri are categories without a value.
  visits->add("Mon", 120);
  visits->add("Tue", 95);
  visits->add("Wed", 140);
  Gtk::Window window;
  window.set_default_size(640, 360);
  window.add(week);
  window.show_all();
  return app->run(window);
}
