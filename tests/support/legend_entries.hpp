/*
 * Makes line series that can be told apart and checks a drawn legend against them. Boxes and
 * series are matched by index, and colours are read from pixels, so the legend must already be
 * rendered on the canvas passed in.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "canvas.hpp"
#include <ondrel/chart/legend.hpp>
#include <ondrel/renderers/line.hpp>
#include <ondrel/style/rgba.hpp>

namespace Ondrel::Testing {

/// `count` line series named "serie 0", "serie 1", ..., each in a colour of its own.
inline std::vector<Glib::RefPtr<Serie>> distinct_series(int count) {
  std::vector<Glib::RefPtr<Serie>> series;
  for (int i = 0; i < count; ++i) {
    auto serie = Serie::create("serie " + std::to_string(i), Line::create(Values::create(4)));
    // Only red tells the series apart: 5/255 for serie 0, 35/255 for serie 3. It reaches 255/255
    // at serie 25, so 26 colours fit in the range.
    serie->set_main_color(rgba((10 * i + 5) / 255.0, 200 / 255.0, 50 / 255.0, 1));
    series.push_back(serie);
  }
  return series;
}

/// Every entry of `legend` lies inside `canvas`, overlaps no other, and shows its
/// serie's colour in its square.
inline void expect_entries_drawn_inside(const Canvas& canvas, const Legend& legend) {
  const std::vector<BoundingBox>& boxes = legend.get_entry_boxes();
  // The loop indexes both lists with `i`. A failed ASSERT leaves this function only; the calling
  // test runs on.
  ASSERT_EQ(boxes.size(), legend.series.size());
  const int width = canvas.surface->get_width(), height = canvas.surface->get_height();
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE(legend.series[i]->get_name());
    const BoundingBox& box = boxes[i];
    EXPECT_GE(box.x, 0);
    EXPECT_GE(box.y, 0);
    EXPECT_LE(box.x + box.width, width);
    EXPECT_LE(box.y + box.height, height);
    const Gdk::RGBA color = legend.series[i]->get_main_color();
    // A box at y 10 with height 20 is sampled in row 20.
    const Canvas::Pixel square = canvas.at(static_cast<int>(box.x) + 7, static_cast<int>(box.y + box.height / 2));
    EXPECT_LE(std::abs(square.red - static_cast<int>(color.get_red() * 255 + 0.5)), 1);
    EXPECT_LE(std::abs(square.green - static_cast<int>(color.get_green() * 255 + 0.5)), 1);
    EXPECT_EQ(square.alpha, 255);
    for (std::size_t j = 0; j < i; ++j) {
      const BoundingBox& other = boxes[j];
      // Boxes that merely touch count as apart.
      const bool apart = box.x >= other.x + other.width || other.x >= box.x + box.width ||
                         box.y >= other.y + other.height || other.y >= box.y + box.height;
      EXPECT_TRUE(apart) << "overlaps " << legend.series[j]->get_name();
    }
  }
}

}  // namespace Ondrel::Testing
