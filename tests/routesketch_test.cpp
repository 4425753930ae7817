/*
 * Tests the track, the tile cache directory and the window by calling them in this process,
 * without starting the program. The track and cache tests look at returned objects, file modes and
 * logged warnings; the window tests need a display and run GTK's main loop by hand. Those build
 * the scene through open_window, wait until the map is mapped, then draw it into an image or feed
 * it made-up pointer events and read the track back. The scene stays in the fixture, which hides
 * the window afterwards.
 */
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "log_capture.hpp"
#include "temporary_directory.hpp"
#include "routesketch_tile_cache.hpp"
#include "routesketch_track.hpp"
#include "routesketch_window.hpp"

using Ondrel::Testing::LogCapture;
using Ondrel::Testing::TemporaryDirectory;
using Ondrel::Testing::child_path;
using Ondrel::Testing::mode_of;
using Ondrel::Testing::remove_tree;

namespace {

// Handles what is ready and returns; it does not wait for something still on its way. Callers that
// need a mapped map therefore loop on that condition first.
void iterate_until_idle() {
  while (gtk_events_pending()) gtk_main_iteration();
}

// A synthetic event of the left button, as the map receives it from GDK.
void send_pointer(GtkWidget* widget, GdkEventType type, int x, int y) {
  // GDK_MOTION_NOTIFY fills the motion member of the event union and any other type the button
  // member, so just motion, press and release events make sense here.
  GdkEvent* event = gdk_event_new(type);
  if (type == GDK_MOTION_NOTIFY) {
    // Freeing the event drops a reference on its window, so the event needs one of its own. The
    // widget must be realized, or there is no window to refer to.
    event->motion.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
    event->motion.x = x;
    event->motion.y = y;
    // Marks the left button as held during the move, which is what sets a drag apart from plain
    // hovering.
    event->motion.state = GDK_BUTTON1_MASK;
  } else {
    event->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
    event->button.x = x;
    event->button.y = y;
    event->button.button = 1;
  }
  // Real pointer events carry their device, and a new event has none, so code that asks for it
  // would get null.
  gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
  // Hands the event straight to the widget, past the X server and the event queue, so the handlers
  // have run when this returns.
  gtk_widget_event(widget, event);
  gdk_event_free(event);
}

// Jumps to the target in a single motion. The release repeats that position, so the point's final
// place does not depend on which of the two events sets it.
void drag(GtkWidget* widget, int from_x, int from_y, int to_x, int to_y) {
  send_pointer(widget, GDK_BUTTON_PRESS, from_x, from_y);
  send_pointer(widget, GDK_MOTION_NOTIFY, to_x, to_y);
  send_pointer(widget, GDK_BUTTON_RELEASE, to_x, to_y);
}

struct Degrees {
  float latitude;
  float longitude;
};

Degrees degrees_of(OsmGpsMapPoint* point) {
  Degrees out{};
  osm_gps_map_point_get_degrees(point, &out.latitude, &out.longitude);
  return out;
}

}  // namespace

TEST(RoutesketchTrack, HoldsTheTwoPointsInOrderAndIsEditableBeforeAttaching) {
  struct Radians {
    float latitude;
    float longitude;
  };
  // In degrees these are about 72, -28 for the first point and 61, -43 for the second. They are
  // compared exactly as floats, so even a rounding change in the conversion shows up.
  const Radians expected[] = {{1.2566371f, -0.48869219f}, {1.0646509f, -0.75049156f}};

  OsmGpsMapTrack* track = Routesketch::new_track();
  ASSERT_EQ(osm_gps_map_track_n_points(track), 2);
  for (int i = 0; i < 2; ++i) {
    Radians got{};
    osm_gps_map_point_get_radians(osm_gps_map_track_get_point(track, i), &got.latitude, &got.longitude);
    EXPECT_EQ(got.latitude, expected[i].latitude) << "point " << i;
    EXPECT_EQ(got.longitude, expected[i].longitude) << "point " << i;
  }
  gboolean editable = FALSE;
  g_object_get(track, "editable", &editable, nullptr);
  EXPECT_TRUE(editable);
  g_object_unref(track);
}

TEST(RoutesketchTileCache, UsesOnlyADirectoryThatIsPrivateToThisUser) {
  // prepare puts something, or nothing, at the cache path before the call; accepted tells whether
  // the directory may then be used.
  struct Case {
    const char* name;
    std::function<void(const std::string& cache)> prepare;
    bool accepted;
  };
  const Case cases[] = {
      {"missing: created", [](const std::string&) {}, true},
      {"already private", [](const std::string& cache) { g_mkdir(cache.c_str(), 0700); }, true},
      {"writable by others",
          [](const std::string& cache) {
            g_mkdir(cache.c_str(), 0700);
            // chmod sets the mode exactly, whereas mkdir's mode is filtered by the umask: under
            // 022 a request for 0777 would give 0755.
            g_chmod(cache.c_str(), 0777);
          },
          false},
      {"link to a directory",
          [](const std::string& cache) {
            const std::string target = cache + "-target";
            g_mkdir(target.c_str(), 0700);
            // The target is a private directory, so the link alone is the ground for refusal. A
            // failed ASSERT leaves this lambda, not the test.
            ASSERT_EQ(symlink(target.c_str(), cache.c_str()), 0);
          },
          false},
      {"a file", [](const std::string& cache) { g_file_set_contents(cache.c_str(), "", 0, nullptr); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new parent for each case keeps the leftovers of one case out of the next.
    TemporaryDirectory parent;
    const std::string cache = child_path(parent.path(), "routesketch");
    c.prepare(cache);
    // Read before the call, so that a refusal can be shown to have left the mode alone.
    const int mode_before = mode_of(cache);

    LogCapture log;
    const std::string got = Routesketch::tile_cache_directory(parent.path());

    if (c.accepted) {
      EXPECT_EQ(got, cache);
      EXPECT_EQ(mode_of(cache), 0700);
      EXPECT_EQ(log.count(G_LOG_LEVEL_WARNING), 0);
    } else {
      // An empty string is the answer for a refused directory, and it comes together with a
      // warning.
      EXPECT_EQ(got, "");
      EXPECT_EQ(mode_of(cache), mode_before) << "a refused path is left as it was";
      EXPECT_TRUE(log.contains(G_LOG_LEVEL_WARNING, "tile cache off"));
    }
  }
}

TEST(RoutesketchTileCache, CreatesMissingParentsPrivately) {
  TemporaryDirectory root;
  // Two levels, home and .cache, are missing above the cache directory, so one call has to create
  // three directories.
  const std::string parent = child_path(child_path(root.path(), "home"), ".cache");
  EXPECT_EQ(Routesketch::tile_cache_directory(parent), child_path(parent, "routesketch"));
  EXPECT_EQ(mode_of(parent), 0700);
  EXPECT_EQ(mode_of(child_path(parent, "routesketch")), 0700);
}

class RoutesketchWindow : public testing::Test {
protected:
  void SetUp() override { ASSERT_NE(gdk_display_get_default(), nullptr) << "these tests need a display"; }

  // Hidden, never destroyed: osm-gps-map's tile download callbacks still touch a destroyed
  // map's freed memory when the main loop runs on. The program keeps its map until exit too.
  void TearDown() override {
    // GoogleTest runs TearDown even after a failed SetUp; the window is then still null because
    // scene_ starts zeroed.
    if (scene_.window != nullptr) gtk_widget_hide(scene_.window);
  }

  // Waits for the map to be mapped and then lets the queued work finish. Before that it has no
  // final size and no window to address events to.
  void open() {
    scene_ = Routesketch::open_window();
    while (!gtk_widget_get_mapped(GTK_WIDGET(scene_.map))) gtk_main_iteration();
    iterate_until_idle();
  }

  Routesketch::Window scene_{};
};

TEST_F(RoutesketchWindow, IsATopLevelTitledWindowHoldingTheMapWithTheTrack) {
  {
    // This scope limits the capture to open_window, so critical messages logged by later calls are
    // not counted.
    LogCapture log;
    scene_ = Routesketch::open_window();
    EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 0);
  }
  ASSERT_TRUE(GTK_IS_WINDOW(scene_.window));
  EXPECT_EQ(gtk_window_get_window_type(GTK_WINDOW(scene_.window)), GTK_WINDOW_TOPLEVEL);
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(scene_.window)), "Window");
  EXPECT_EQ(gtk_bin_get_child(GTK_BIN(scene_.window)), GTK_WIDGET(scene_.map));
  ASSERT_TRUE(OSM_GPS_MAP_IS_MAP(scene_.map));
  EXPECT_TRUE(gtk_widget_get_visible(scene_.window));
  EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(scene_.map)));

  int source = 0;
  gchar* cache = nullptr;
  g_object_get(scene_.map, "map-source", &source, "tile-cache", &cache, nullptr);
  EXPECT_EQ(source, OSM_GPS_MAP_SOURCE_OPENSTREETMAP);
  // The property may be null, from which a std::string must not be built. The string that
  // g_object_get returned is a copy, freed below.
  EXPECT_EQ(std::string(cache != nullptr ? cache : ""), child_path(g_get_user_cache_dir(), "routesketch"));
  g_free(cache);

  // Removing succeeds only for a track that the map holds; put it back for the teardown.
  g_object_ref(scene_.track);
  // The reference taken above keeps the track alive between removal and re-adding, when the map
  // may have given up its own.
  EXPECT_TRUE(osm_gps_map_track_remove(scene_.map, scene_.track));
  osm_gps_map_track_add(scene_.map, scene_.track);
  g_object_unref(scene_.track);
}

TEST_F(RoutesketchWindow, DrawsTilesFromThePrivateCache) {
  // Does not use open(), which would run the main loop and let the map draw before its tiles are
  // in place.
  scene_ = Routesketch::open_window();
  int zoom = 0;
  g_object_get(scene_.map, "zoom", &zoom, nullptr);
  // The loops write 4 to the power of zoom files: at zoom 4 that is 16 columns of 16 tiles, 256 in
  // all.
  ASSERT_LE(zoom, 4) << "keeps the number of tiles to write small";

  // Written before the map's first draw, so it takes them from the cache instead of the network.
  const std::string zoom_dir = child_path(child_path(g_get_user_cache_dir(), "routesketch"), std::to_string(zoom));
  GdkPixbuf* tile = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 256, 256);
  // The pixbuf colour is written as RRGGBBAA and cairo's ARGB32 pixel as AARRGGBB, so 0x2040c0ff
  // here is read back as 0xff2040c0 at the end.
  gdk_pixbuf_fill(tile, 0x2040c0ff);
  for (int x = 0; x < (1 << zoom); ++x) {
    const std::string column = child_path(zoom_dir, std::to_string(x));
    g_mkdir_with_parents(column.c_str(), 0700);
    for (int y = 0; y < (1 << zoom); ++y) {
      const std::string file = child_path(column, std::to_string(y) + ".png");
      ASSERT_TRUE(gdk_pixbuf_save(tile, file.c_str(), "png", nullptr, nullptr));
    }
  }
  g_object_unref(tile);

  while (!gtk_widget_get_mapped(GTK_WIDGET(scene_.map))) gtk_main_iteration();
  iterate_until_idle();
  GtkWidget* map = GTK_WIDGET(scene_.map);
  const int width = gtk_widget_get_allocated_width(map);
  const int height = gtk_widget_get_allocated_height(map);
  // The pixel read below lies two in from the right and bottom edges, so a map not yet laid out
  // must stop the test here.
  ASSERT_GT(width, 4);
  ASSERT_GT(height, 4);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  gtk_widget_draw(map, cr);
  cairo_destroy(cr);
  // Cairo may hold back drawing; the flush makes the image memory complete before it is read
  // directly.
  cairo_surface_flush(surface);
  const auto* data = cairo_image_surface_get_data(surface);
  // Stride counts bytes per row and pixels take 4 bytes. For a 400 by 300 map with stride 1600 the
  // pixel starts at 298 * 1600 + 398 * 4 = 478392.
  const int stride = cairo_image_surface_get_stride(surface);
  // A corner pixel: away from the track's line and edit handles.
  const auto pixel = *reinterpret_cast<const uint32_t*>(data + (height - 2) * stride + (width - 2) * 4);
  cairo_surface_destroy(surface);
  // Takes the plain tiles away again, so that a map opened later does not find them in the cache.
  remove_tree(zoom_dir);
  EXPECT_EQ(pixel, 0xff2040c0u);
}

TEST_F(RoutesketchWindow, EachTrackPointCanBeDraggedWithTheMouse) {
  open();
  GtkWidget* map = GTK_WIDGET(scene_.map);
  const int width = gtk_widget_get_allocated_width(map);
  const int height = gtk_widget_get_allocated_height(map);

  for (int index = 0; index < 2; ++index) {
    SCOPED_TRACE(index);
    const int other = 1 - index;
    // Read anew in each pass: in the second one the other point is the one just dragged, and it
    // has to stay where the first pass left it.
    const Degrees other_before = degrees_of(osm_gps_map_track_get_point(scene_.track, other));
    // The default view need not show both points; bring this one to the middle.
    const Degrees before = degrees_of(osm_gps_map_track_get_point(scene_.track, index));
    osm_gps_map_set_center(scene_.map, before.latitude, before.longitude);
    iterate_until_idle();
    int x = 0;
    int y = 0;
    osm_gps_map_convert_geographic_to_screen(scene_.map, osm_gps_map_track_get_point(scene_.track, index), &x, &y);
    ASSERT_TRUE(x >= 0 && x < width && y >= 0 && y < height) << "point on screen at " << x << "," << y;
    // A quarter of the size keeps the target on the map: from the middle of a 400 pixel width,
    // 200, the point goes to 300.
    const int to_x = x + width / 4;
    const int to_y = y + height / 4;

    drag(map, x, y, to_x, to_y);

    // Checked before the positions, since a drag that inserted a point would shift the indices and
    // compare the wrong ones.
    ASSERT_EQ(osm_gps_map_track_n_points(scene_.track), 2);
    OsmGpsMapPoint target;
    // The expected place comes from the target pixel under the map's present view, with 0.01
    // degrees left for rounding to whole pixels.
    osm_gps_map_convert_screen_to_geographic(scene_.map, to_x, to_y, &target);
    const Degrees moved = degrees_of(osm_gps_map_track_get_point(scene_.track, index));
    const Degrees expected = degrees_of(&target);
    EXPECT_NEAR(moved.latitude, expected.latitude, 0.01);
    EXPECT_NEAR(moved.longitude, expected.longitude, 0.01);
    const Degrees other_after = degrees_of(osm_gps_map_track_get_point(scene_.track, other));
    EXPECT_EQ(other_after.latitude, other_before.latitude);
    EXPECT_EQ(other_after.longitude, other_before.longitude);
  }
}
