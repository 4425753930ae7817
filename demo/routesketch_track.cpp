#include "routesketch_track.hpp"

namespace Routesketch {

namespace {

struct Radians {
  float latitude;
  float longitude;
};

// 72 N 28 W, then 61 N 43 W.
constexpr Radians track_points[] = {
    {1.2566371f, -0.48869219f},
    {1.0646509f, -0.75049156f},
};

}  // namespace

OsmGpsMapTrack* new_track() {
  OsmGpsMapTrack* track = osm_gps_map_track_new();
  for (const Radians& radians : track_points) {
    OsmGpsMapPoint* point = osm_gps_map_point_new_radians(radians.latitude, radians.longitude);
    osm_gps_map_track_add_point(track, point);  // the track keeps its own copy
    osm_gps_map_point_free(point);
  }
  // Editable before it is attached, so the map offers the edit handles from its first draw.
  g_object_set(track, "editable", TRUE, nullptr);
  return track;
}

}  // namespace Routesketch
