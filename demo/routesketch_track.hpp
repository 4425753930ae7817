#pragma once

#include <osm-gps-map.h>

namespace Routesketch {

/// A new editable track holding the two demo points in order, not attached to any map;
/// the caller owns the returned reference.
OsmGpsMapTrack* new_track();

}  // namespace Routesketch
