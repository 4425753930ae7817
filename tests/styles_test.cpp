#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "canvas.hpp"
#include "log_capture.hpp"
#include <ondrel/style/ellipsized_text.hpp>
#include <ondrel/style/font.hpp>
#include <ondrel/style/labels.hpp>
#include <ondrel/style/path.hpp>
#include <ondrel/style/rgba.hpp>

using namespace Ondrel;
using Ondrel::Testing::Canvas;

namespace {

std::vector<double> dash_of(const Cairo::RefPtr<Cairo::Context>& ctx, double* offset) {
  std::vector<double> dashes;
  ctx->get_dash(dashes, *offset);
  return dashes;
}

}  // namespace

TEST(Path, ConfigureAppliesDashColourAndWidth) {
  Canvas canvas(4, 4);
  auto path = Path::create(2.5, rgba(1, 0, 0, 0.5), true, Dash{{4, 2}, 1});
  path->configure(canvas.ctx);
  double offset = 0;
  EXPECT_EQ(dash_of(canvas.ctx, &offset), (std::vector<double>{4, 2}));
  EXPECT_EQ(offset, 1);
  EXPECT_EQ(canvas.ctx->get_line_width(), 2.5);
  double r, g, b, a;
  Cairo::RefPtr<Cairo::SolidPattern>::cast_dynamic(canvas.ctx->get_source())->get_rgba(r, g, b, a);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(a, 0.5);
}

TEST(Path, InvisibleOrDashlessPathLeavesTheContextAlone) {
  Canvas canvas(4, 4);
  canvas.ctx->set_dash(std::vector<double>{3, 3}, 0);
  canvas.ctx->set_line_width(7);
  canvas.ctx->set_source_rgba(0, 1, 0, 1);

  Path::create(1, rgba(1, 0, 0, 1), false, Dash{{1, 1}, 0})->configure(canvas.ctx);
  double offset = 0;
  EXPECT_EQ(dash_of(canvas.ctx, &offset), (std::vector<double>{3, 3}));
  EXPECT_EQ(canvas.ctx->get_line_width(), 7);

  Path::create(1, rgba(1, 0, 0, 1), true)->configure(canvas.ctx);
  EXPECT_EQ(dash_of(canvas.ctx, &offset), (std::vector<double>{3, 3})) << "no dash keeps the earlier one";
  EXPECT_EQ(canvas.ctx->get_line_width(), 1);

  Path::create(1, rgba(1, 0, 0, 1), true, Dash{})->configure(canvas.ctx);
  EXPECT_TRUE(dash_of(canvas.ctx, &offset).empty()) << "an empty dash is a solid line";
}

TEST(Path, NotifiesOnlyOnChangeAndAlwaysForNaN) {
  auto path = Path::create(1, rgba(1, 1, 1, 1), true);
  int width = 0, color = 0, visible = 0;
  path->property_width().signal_changed().connect([&] { ++width; });
  path->property_color().signal_changed().connect([&] { ++color; });
  path->property_visible().signal_changed().connect([&] { ++visible; });

  path->set_width(1);
  path->set_color(rgba(1, 1, 1, 1));
  path->set_visible(true);
  EXPECT_EQ(width + color + visible, 0);

  path->set_width(NAN);
  path->set_width(NAN);
  path->set_color(rgba(1, 1, 1, 0.99));
  path->set_visible(false);
  EXPECT_EQ(width, 2);
  EXPECT_EQ(color, 1);
  EXPECT_EQ(visible, 1);
}

TEST(Font, ConfigureSelectsFaceSizeAndColour) {
  Canvas canvas(4, 4);
  auto font = Font::create();
  EXPECT_EQ(font->get_size(), 10);
  EXPECT_EQ(font->get_face(), "Sans serif");
  font->set_size(255);
  font->set_weight(Cairo::FONT_WEIGHT_BOLD);
  font->configure(canvas.ctx);
  Cairo::Matrix matrix;
  canvas.ctx->get_font_matrix(matrix);
  EXPECT_EQ(matrix.xx, 255.0);
  cairo_font_face_t* face = cairo_get_font_face(canvas.ctx->cobj());
  EXPECT_STREQ(cairo_toy_font_face_get_family(face), "Sans serif");
  EXPECT_EQ(cairo_toy_font_face_get_weight(face), CAIRO_FONT_WEIGHT_BOLD);
  double r, g, b, a;
  Cairo::RefPtr<Cairo::SolidPattern>::cast_dynamic(canvas.ctx->get_source())->get_rgba(r, g, b, a);
  EXPECT_DOUBLE_EQ(r, 0.4);
  EXPECT_DOUBLE_EQ(a, 1.0);
}

TEST(Labels, SharesItsFontByReference) {
  auto font = Font::create();
  auto first = Labels::create();
  auto second = Labels::create();
  first->set_font(font);
  second->set_font(font);
  font->set_size(20);
  EXPECT_EQ(first->get_font()->get_size(), 20);
  EXPECT_EQ(second->get_font()->get_size(), 20);
  EXPECT_EQ(first->get_extents().width, 0);
}

TEST(Styles, NullArgumentsAreRefusedWithoutEffect) {
  Ondrel::Testing::LogCapture log;
  auto labels = Labels::create();
  const auto font = labels->get_font();
  labels->set_font(nullptr);
  EXPECT_EQ(labels->get_font(), font);
  Font::create()->configure({});
  Path::create(1, rgba(1, 1, 1, 1), true)->configure({});
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 3);
}

TEST(EllipsizedText, KeepsTheLongestWholeCharacterPrefixThatFitsWithTheEllipsis) {
  Canvas canvas(4, 4);
  Font::create()->configure(canvas.ctx);
  const auto width_of = [&](const std::string& text) {
    Cairo::TextExtents extents{};
    canvas.ctx->get_text_extents(text, extents);
    return extents.width;
  };
  const std::string ellipsis = "\u2026";
  for (const std::string text : {"processor load", "\u00e9t\u00e9 \u00e0 l\u2019\u00e9cole", "\u65e5\u672c\u8a9e\u306e\u540d\u524d"}) {
    SCOPED_TRACE(text);
    Cairo::TextExtents extents{};
    EXPECT_EQ(Ondrel::detail::ellipsized_text(canvas.ctx, text, width_of(text), extents), text) << "fits whole";
    const glong characters = g_utf8_strlen(text.c_str(), -1);
    for (const double limit : {width_of(text) - 0.5, width_of(text) / 2, 0.0}) {
      const std::string cut = Ondrel::detail::ellipsized_text(canvas.ctx, text, limit, extents);
      ASSERT_TRUE(g_utf8_validate(cut.c_str(), -1, nullptr)) << "cut between whole characters";
      ASSERT_GE(cut.size(), ellipsis.size());
      const std::string prefix = cut.substr(0, cut.size() - ellipsis.size());
      EXPECT_EQ(cut.substr(prefix.size()), ellipsis);
      EXPECT_EQ(text.compare(0, prefix.size(), prefix), 0) << cut;
      EXPECT_EQ(extents.width, width_of(cut));
      const glong kept = g_utf8_strlen(prefix.c_str(), -1);
      if (kept > 0) {
        EXPECT_LE(extents.width, limit);
      }
      if (kept + 1 < characters) {
        const char* longer = g_utf8_offset_to_pointer(text.c_str(), kept + 1);
        EXPECT_GT(width_of(text.substr(0, longer - text.c_str()) + ellipsis), limit) << "one more would not fit";
      }
    }
  }
}
