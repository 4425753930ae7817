#pragma once

#include <gtk/gtk.h>
#include <osm-gps-map.h>

namespace Routesketch {

/// What the program keeps until it exits; the window owns the map, the map holds the track.
struct Window {
  GtkWidget* window;
  OsmGpsMap* map;
  OsmGpsMapTrack* track;
};

/// Opens the top-level window "Window" with the OpenStreetMap map and the editable track on it;
/// destroying the window quits the GTK main loop. GTK must be initialised.
Window open_window();

}  // namespace Routesketch
