/*
 * Builds the window and joins the demo's parts: the cache helper supplies the map's tile folder,
 * the track helper supplies the track laid on it, and the caller then runs the main loop.
 */
#include "routesketch_window.hpp"

#include <string>

#include "routesketch_tile_cache.hpp"
#include "routesketch_track.hpp"

namespace Routesketch {

namespace {

GtkWidget* new_map() {
  const std::string cache = tile_cache_directory(g_get_user_cache_dir());
  // Setting the source at construction logs "Map source setup called twice", so set it after.
  GtkWidget* map = osm_gps_map_new();
  // An empty path means the folder was refused, and the map then gets the constant that turns
  // caching off.
  g_object_set(map, "map-source", OSM_GPS_MAP_SOURCE_OPENSTREETMAP, "tile-cache",
      cache.empty() ? OSM_GPS_MAP_CACHE_DISABLED : cache.c_str(), nullptr);
  return map;
}

}  // namespace

Window open_window() {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Window");
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  GtkWidget* map = new_map();
  gtk_container_add(GTK_CONTAINER(window), map);

  OsmGpsMapTrack* track = new_track();
  osm_gps_map_track_add(OSM_GPS_MAP(map), track);

  // gtk_widget_show does not reach child widgets, so the map is shown by its own call.
  gtk_widget_show(map);
  gtk_widget_show(window);
  return {window, OSM_GPS_MAP(map), track};
}

}  // namespace Routesketch
