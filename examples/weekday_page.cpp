/*
 * Fills a page with a two-line category chart, a colour key and a button. Each press moves this
 * week's values to last week and draws up new random ones, both lines sharing one list of weekday
 * names as categories.
 */
#include "weekday_page.hpp"

#include <glibmm/datetime.h>

#include <cstdio>

namespace {

// Short weekday names in the user's locale, Monday first (1 January 2024 was a Monday).
std::shared_ptr<std::vector<Glib::ustring>> weekday_names() {
  auto names = std::make_shared<std::vector<Glib::ustring>>();
  // The year and month do not show: only the weekday name is formatted.
  const Glib::DateTime monday = Glib::DateTime::create_local(2024, 1, 1, 12, 0, 0);
  for (int day = 0; day < 7; ++day) names->push_back(monday.add_days(day).format("%a"));
  return names;
}

std::shared_ptr<Ondrel::Config> make_config() {
  auto config = Ondrel::Config::create();
  config->y_axis->set_unit(" visits");
  return config;
}

// Two heavy dashes in the serie's colour, then its name.
Glib::ustring key_entry(const Glib::RefPtr<Ondrel::Static::StaticSerie>& serie) {
  const Gdk::RGBA color = serie->get_main_color();
  // Room for '#', six hex digits and the closing null. Colour channels have 16 bits, so the shift
  // keeps the high byte: 0x8a8a becomes 8a.
  char hex[8];
  std::snprintf(hex, sizeof hex, "#%02x%02x%02x", color.get_red_u() >> 8, color.get_green_u() >> 8,
                color.get_blue_u() >> 8);
  // The result is read as markup, so a name containing & or < must be escaped.
  return Glib::ustring("<span foreground=\"") + hex + "\">\u2501\u2501</span> " +
         Glib::Markup::escape_text(serie->get_name());
}

// Visits on a made-up site: busy midweek, quiet at the weekend.
double visits_on(std::size_t day) {
  // Indexed from Monday, so `day` must be below 7. Monday's 80 gives between 56 and 104.
  static const double typical[] = {80, 95, 110, 100, 85, 40, 30};
  return typical[day] * g_random_double_range(0.7, 1.3);
}

}  // namespace

WeekdayPage::WeekdayPage()
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      chart_(make_config()),
      days_(weekday_names()),
      last_week_(line_serie("last week", Gdk::RGBA("#8a8a8a"), 1.0)),
      this_week_(line_serie("this week", Gdk::RGBA("#4e9af1"), 2.0)) {
  chart_.set_categories(days_);
  chart_.add_serie(last_week_);
  chart_.add_serie(this_week_);
  // Filled once before new_week(), which moves these values to last week and draws new ones, so
  // both lines have data from the start.
  for (std::size_t day = 0; day < days_->size(); ++day) this_week_->add((*days_)[day], visits_on(day));
  new_week();

  new_week_.signal_clicked().connect(sigc::mem_fun(*this, &WeekdayPage::new_week));
  key_.set_markup(key_entry(last_week_) + "    " + key_entry(this_week_));
  bar_.set_spacing(12);
  bar_.set_border_width(6);
  bar_.pack_start(new_week_, Gtk::PACK_SHRINK);
  bar_.pack_start(key_, Gtk::PACK_SHRINK);
  pack_start(chart_, Gtk::PACK_EXPAND_WIDGET);
  pack_start(bar_, Gtk::PACK_SHRINK);
}

void WeekdayPage::new_week() {
  last_week_->clear();
  // Must run before this week is cleared below, or there would be nothing left to copy. The
  // explicit operator-> yields the pointer behind the handle, so the loop can walk the values
  // themselves.
  for (const Ondrel::Static::NamedValue& value : *this_week_->get_values().operator->()) {
    last_week_->add(value.name, value.value);
  }
  this_week_->clear();
  for (std::size_t day = 0; day < days_->size(); ++day) this_week_->add((*days_)[day], visits_on(day));
  // The category chart has no timer: it shows new values when asked to.
  chart_.queue_draw();
}

// Creates a new value store on each call, so clearing one week leaves the other untouched.
Glib::RefPtr<Ondrel::Static::StaticSerie> WeekdayPage::line_serie(const Glib::ustring& name, const Gdk::RGBA& color,
                                                                  double width) {
  auto serie = Ondrel::Static::StaticSerie::create(
      name, Ondrel::Static::StaticLine::create(Ondrel::Static::StaticValues::create()));
  serie->set_main_color(color);
  serie->get_line()->set_width(width);
  return serie;
}
