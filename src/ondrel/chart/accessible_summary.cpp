/*
 * Publishes a chart's role, name and description through the widget's ATK object. A refresh either
 * publishes at once or arms one timeout for the rest of the interval; further refreshes are
 * absorbed while that timeout is pending. Both ways end in publish, which stamps the time and asks
 * the two callbacks for their text, so a delayed run reports the state at that moment.
 */
#include <ondrel/chart/accessible_summary.hpp>

#include <glibmm/main.h>
#include <gtk/gtk.h>

#include <utility>

namespace Ondrel::detail {

namespace {

constexpr gint64 kInterval = G_USEC_PER_SEC;

}  // namespace

AccessibleSummary::AccessibleSummary(Gtk::Widget& widget, Text name, Text description)
    : widget_(widget), name_(std::move(name)), description_(std::move(description)) {
  atk_object_set_role(gtk_widget_get_accessible(widget_.gobj()), ATK_ROLE_CHART);
}

AccessibleSummary::~AccessibleSummary() { pending_.disconnect(); }

void AccessibleSummary::refresh() {
  if (pending_.connected()) return;
  const gint64 now = g_get_monotonic_time();
  if (!published_at_ || now - *published_at_ >= kInterval) {
    publish();
    return;
  }
  // Rounds up to whole milliseconds so the wait does not end early: 400500 microseconds left give
  // (400500 + 999) / 1000 = 401.
  const gint64 wait_ms = (*published_at_ + kInterval - now + 999) / 1000;
  pending_ = Glib::signal_timeout().connect(sigc::mem_fun(*this, &AccessibleSummary::publish),
                                            static_cast<unsigned>(wait_ms));
}

bool AccessibleSummary::publish() {
  published_at_ = g_get_monotonic_time();
  if (widget_.gobj() == nullptr) return false;
  AtkObject* accessible = gtk_widget_get_accessible(widget_.gobj());
  const char* current = atk_object_get_name(accessible);
  // A name that is not the one set here last is the application's own.
  const bool ours = our_name_ ? current != nullptr && our_name_->raw() == current : current == nullptr || !*current;
  if (ours) {
    our_name_ = name_();
    atk_object_set_name(accessible, our_name_->c_str());
  }
  const Glib::ustring description = description_();
  const char* shown = atk_object_get_description(accessible);
  if (shown == nullptr || description.raw() != shown) atk_object_set_description(accessible, description.c_str());
  // False ends the timeout after one run, so the next refresh finds pending_ disconnected.
  return false;
}

}  // namespace Ondrel::detail
