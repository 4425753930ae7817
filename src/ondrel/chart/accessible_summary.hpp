#pragma once

#include <glibmm/ustring.h>
#include <gtkmm/widget.h>
#include <sigc++/connection.h>

#include <functional>
#include <optional>

namespace Ondrel::detail {

/// What a chart tells assistive technologies, through its widget's ATK object: the role
/// of a chart, a name (the names of its series, until the application sets a name of its
/// own) and a description that summarises the data. Publishing is limited to once a
/// second so that a screen reader is not flooded; the latest state always follows within
/// a second.
class AccessibleSummary {
public:
  using Text = std::function<Glib::ustring()>;

  /// Gives `widget` the role of a chart; `name` and `description` say what it shows now.
  AccessibleSummary(Gtk::Widget& widget, Text name, Text description);
  ~AccessibleSummary();
  AccessibleSummary(const AccessibleSummary&) = delete;
  AccessibleSummary& operator=(const AccessibleSummary&) = delete;

  /// The shown data may have changed: publishes now, or once a second has passed since
  /// the last time.
  void refresh();

private:
  bool publish();

  Gtk::Widget& widget_;
  Text name_;
  Text description_;
  std::optional<gint64> published_at_;  // monotonic microseconds
  std::optional<Glib::ustring> our_name_;
  sigc::connection pending_;
};

/// The names of `series` joined by ", ", or "Chart" when there is none.
template <typename SerieRange>
Glib::ustring names_of(const SerieRange& series) {
  Glib::ustring names;
  for (const auto& serie : series) names += (names.empty() ? "" : ", ") + serie->get_name();
  return names.empty() ? Glib::ustring("Chart") : names;
}

}  // namespace Ondrel::detail
