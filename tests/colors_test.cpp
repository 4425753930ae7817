/*
 * Checks that palette colours can be told apart and read against their backgrounds. Colours go
 * from encoded sRGB to linear light, through a vision matrix and into OKLab, where the
 * straight-line distance stands for the perceived difference. Palette tests hold those distances
 * and contrast ratios to fixed floors; contrast tests pin the ratio to known pairs and bound how
 * far text is shifted.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include <ondrel/chart/background.hpp>
#include <ondrel/style/contrast.hpp>
#include <ondrel/style/palette.hpp>
#include <ondrel/style/rgba.hpp>

using namespace Ondrel;
using Ondrel::detail::contrast_ratio;

namespace {

using Vector = std::array<double, 3>;
using Matrix = std::array<Vector, 3>;

// The clamp keeps results displayable: pure green under the protanopia matrix gives 1.052583 in
// the first channel and -0.048116 in the third, which become 1 and 0.
Vector times(const Matrix& m, const Vector& v) {
  Vector out{};
  for (int i = 0; i < 3; ++i) out[i] = std::clamp(m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2], 0.0, 1.0);
  return out;
}

// Undoes the sRGB encoding, so 0.5 becomes about 0.214. The vision matrices and OKLab weights
// apply to linear light only.
double linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// OKLab (Ottosson) of a linear sRGB colour, scaled by 100 so that 1 is about a just
// noticeable difference.
Vector oklab(const Vector& rgb) {
  // Each row of weights sums to about 1, so white gives l = m = s = 1 and ends up near {100, 0,
  // 0}.
  const double l = std::cbrt(0.4122214708 * rgb[0] + 0.5363325363 * rgb[1] + 0.0514459929 * rgb[2]);
  const double m = std::cbrt(0.2119034982 * rgb[0] + 0.6806995451 * rgb[1] + 0.1073969566 * rgb[2]);
  const double s = std::cbrt(0.0883024619 * rgb[0] + 0.2817188376 * rgb[1] + 0.6299787005 * rgb[2]);
  return {100 * (0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s),
          100 * (1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s),
          100 * (0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s)};
}

// Dichromat vision at full severity (Machado, Oliveira and Fernandes 2009), on linear sRGB.
const struct {
  const char* name;
  // One row per output channel. Rows sum to about 1, so greys look the same in every kind of
  // vision.
  Matrix matrix;
} kVisions[] = {
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia", {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia", {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia", {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

// Ignores alpha, so it compares the colours as if both were opaque.
double seen_apart(const Matrix& vision, const Gdk::RGBA& a, const Gdk::RGBA& b) {
  const auto seen = [&](const Gdk::RGBA& c) {
    return oklab(times(vision, {linear(c.get_red()), linear(c.get_green()), linear(c.get_blue())}));
  };
  const Vector x = seen(a), y = seen(b);
  return std::hypot(x[0] - y[0], x[1] - y[1], x[2] - y[2]);
}

}  // namespace

TEST(Palette, TenOpaqueColoursThatReadOnDarkAndLight) {
  const std::vector<Gdk::RGBA>& colors = palette();
  ASSERT_GE(colors.size(), 10u);
  const Gdk::RGBA dark = Background::create()->get_color();
  const Gdk::RGBA light = rgba(1, 1, 1, 1);
  for (const Gdk::RGBA& color : colors) {
    SCOPED_TRACE(color.to_string());
    EXPECT_EQ(color.get_alpha(), 1);
    EXPECT_GE(contrast_ratio(color, dark), 3.0) << "a line on the default background";
    EXPECT_GE(contrast_ratio(color, light), 3.0) << "a line on white";
  }
}

TEST(Palette, EveryPairStaysApartInEachKindOfColourVision) {
  // 4.5 in OKLab x 100, near what the closest pair of a well-known colour-blind-safe set of
  // nine reaches there (5.2); several times a just noticeable difference.
  const std::vector<Gdk::RGBA>& colors = palette();
  for (const auto& vision : kVisions) {
    for (std::size_t i = 0; i < colors.size(); ++i) {
      // j stops below i, so each pair is compared once: ten colours make 45 pairs per vision.
      for (std::size_t j = 0; j < i; ++j) {
        EXPECT_GE(seen_apart(vision.matrix, colors[i], colors[j]), 4.5)
            << vision.name << ": " << colors[i].to_string() << " and " << colors[j].to_string();
      }
    }
  }
}

TEST(Palette, ColorsForIndicesBeyondThePaletteAreShadesOfItsHuesAndAllDiffer) {
  const std::size_t size = palette().size();
  const Gdk::RGBA dark = Background::create()->get_color();
  std::vector<Gdk::RGBA> seen;
  // Covers five rounds through the palette. With ten colours, index 23 is round 2, hue 3: odd
  // rounds must be lighter than their hue, later even rounds must still read on white.
  for (std::size_t i = 0; i < 5 * size; ++i) {
    SCOPED_TRACE(i);
    const Gdk::RGBA color = palette_color(i);
    const std::size_t round = i / size;
    if (round == 0) {
      EXPECT_TRUE(same_color(color, palette()[i]));
    }
    if (round % 2 == 1) {
      EXPECT_GT(contrast_ratio(color, dark), contrast_ratio(palette()[i % size], dark)) << "lighter";
    }
    if (round > 0 && round % 2 == 0) {
      EXPECT_GE(contrast_ratio(color, rgba(1, 1, 1, 1)), 3.0) << "darker";
    }
    // Only normal vision is checked here, with a lower floor than for the palette itself.
    for (const Gdk::RGBA& other : seen) EXPECT_GT(seen_apart(kVisions[0].matrix, color, other), 2.0) << other.to_string();
    seen.push_back(color);
  }
}

TEST(Contrast, RatiosOfKnownPairs) {
  const struct {
    Gdk::RGBA a, b;
    double ratio;
  } cases[] = {
      {rgba(0, 0, 0, 1), rgba(1, 1, 1, 1), 21},
      {rgba(1, 1, 1, 1), rgba(0, 0, 0, 1), 21},
      {rgba(0.5, 0.5, 0.5, 1), rgba(0.5, 0.5, 0.5, 1), 1},
      {Gdk::RGBA("#777777"), rgba(1, 1, 1, 1), 4.48},
      {Gdk::RGBA("#2e3436"), Gdk::RGBA("#ffffff"), 12.6},
  };
  // The first two rows swap the same colours, so the ratio must not depend on argument order.
  for (const auto& c : cases) EXPECT_NEAR(contrast_ratio(c.a, c.b), c.ratio, 0.05) << c.a.to_string();
}

TEST(Contrast, ReadableOnMovesTextJustFarEnoughAndKeepsGoodPairs) {
  const struct {
    Gdk::RGBA text, background;
  } cases[] = {
      {rgba(0.4, 0.4, 0.4, 1), rgba(0.1, 0.1, 0.1, 1)},  // grey on near-black: lightened
      {rgba(0.6, 0.6, 0.6, 1), rgba(1, 1, 1, 1)},        // grey on white: darkened
      {rgba(0.5, 0.5, 0.5, 0.7), rgba(0.45, 0.45, 0.45, 1)},
      {rgba(1, 0, 0, 1), rgba(1, 0, 0, 1)},
  };
  // The last two backgrounds leave one way out. Against grey 0.45, white reaches about 4.76 but
  // black only 4.41; against pure red, black reaches 5.25 but white only 4.0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.to_string() + " on " + c.background.to_string());
    const Gdk::RGBA readable = detail::readable_on(c.text, c.background, 4.5);
    EXPECT_GE(contrast_ratio(readable, c.background), 4.5);
    EXPECT_LT(contrast_ratio(readable, c.background), 4.6) << "no further than needed";
    EXPECT_EQ(readable.get_alpha(), c.text.get_alpha());
  }
  // This pair has a ratio of about 14 already, so the text must come back unchanged.
  const Gdk::RGBA good = rgba(0.9, 0.9, 0.9, 1);
  EXPECT_TRUE(same_color(detail::readable_on(good, rgba(0.1, 0.1, 0.1, 1), 4.5), good));
}
