/*
 * Draws test numbers from one seeded engine. Each call advances that engine, so a failure repeats
 * only with the same seed and the same order of calls.
 */
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace Ondrel::Testing {

/// Floats that stress numeric code: special values, raw bit patterns (NaN payloads,
/// infinities, denormals, negatives) and ordinary magnitudes from 1e-40 to 1e40.
class RandomFloats {
public:
  explicit RandomFloats(uint32_t seed) : engine_(seed) {}

  float next() {
    static constexpr float specials[] = {0.0f, -0.0f, NAN, INFINITY, -INFINITY, FLT_MAX, -FLT_MAX,
                                         FLT_MIN, FLT_MIN / 16, -FLT_MIN / 16, 1.0f, 1e9f, 3e9f, 0.5f};
    switch (engine_() % 3) {
      case 0: return specials[engine_() % std::size(specials)];
      case 1: {
        const uint32_t bits = static_cast<uint32_t>(engine_());
        float value;
        // Copying the bytes reinterprets them as a float without breaking the aliasing rules.
        std::memcpy(&value, &bits, sizeof value);
        return value;
      }
      default: {
        std::uniform_real_distribution<double> exponent(-40, 40);
        const double magnitude = std::pow(10.0, exponent(engine_));
        // One in four is negative. Magnitudes reach 1e40 but a float ends near 3.4e38, and
        // converting a double beyond that is undefined, hence the cap before the cast.
        return static_cast<float>((engine_() % 4 == 0 ? -1 : 1) * std::min(magnitude, static_cast<double>(FLT_MAX)));
      }
    }
  }

  double next_double() {
    // One draw in five is a double no float can hold; the others are widened floats.
    if (engine_() % 5 == 0) {
      static constexpr double extremes[] = {1e308, -1e308, DBL_MAX, -DBL_MAX, 5e-324, -5e-324};
      return extremes[engine_() % std::size(extremes)];
    }
    return next();
  }

  int next_int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }

private:
  std::mt19937 engine_;
};

}  // namespace Ondrel::Testing
