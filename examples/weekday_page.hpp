#pragma once

#include <gtkmm.h>
#include <ondrel.hpp>

// A category chart of visits per weekday, last week against this week. "New week" moves
// this week into last week and makes up a new one; the chart is redrawn only then. The
// key beside the button names the lines: a category chart's legend lists no series.
class WeekdayPage : public Gtk::Box {
public:
  WeekdayPage();

private:
  void new_week();
  static Glib::RefPtr<Ondrel::Static::StaticSerie> line_serie(const Glib::ustring& name, const Gdk::RGBA& color,
                                                               double width);

  Ondrel::Static::StaticChart chart_;
  std::shared_ptr<std::vector<Glib::ustring>> days_;
  Glib::RefPtr<Ondrel::Static::StaticSerie> last_week_;
  Glib::RefPtr<Ondrel::Static::StaticSerie> this_week_;
  Gtk::Box bar_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Button new_week_{"New week"};
  Gtk::Label key_;
};
