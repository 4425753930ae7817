#pragma once

#include <gdkmm/rgba.h>
#include <glibmm/object.h>
#include <glibmm/refptr.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Ondrel {

class Config;
class Font;
class Path;

namespace detail {

/// A running hash of what a chart part draws from, to tell whether it changed.
class InputHash {
public:
  InputHash& add(uint64_t bits);
  InputHash& add(double value);
  InputHash& add(const void* object) { return add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object))); }
  InputHash& add(const std::string& bytes);
  InputHash& add(const Gdk::RGBA& color);
  /// The object, and its width, colour, visibility and dash.
  InputHash& add(const Path* path);
  InputHash& add(const Font& font);
  /// Size, padding and the styles and settings of both axes: what every part lays out with.
  InputHash& add_layout(const Config& config);

  uint64_t value() const { return value_; }

private:
  uint64_t value_ = 14695981039346656037ull;
};

/// The parts of one chart whose drawing put the Cairo context in an error state or threw.
/// A part is reported once, with a warning naming it and the reason, and left out of the
/// frames that follow until its input changes; once it draws cleanly again it is forgotten.
class PartFailures {
public:
  /// True when `part` failed before and its input is still `input`.
  bool skips(const Glib::Object* part, uint64_t input) const;
  /// True when `part` failed before, whatever its input.
  bool holds(const Glib::Object* part) const;
  /// Records that `part` failed with `input`; warns unless it was already failing.
  void failed(const Glib::RefPtr<Glib::Object>& part, uint64_t input, const std::string& name,
              const std::string& reason);
  /// Forgets `part`: it drew cleanly.
  void recovered(const Glib::Object* part);

private:
  struct Failure {
    // Held, so that its address cannot be taken by another part while it is listed.
    Glib::RefPtr<Glib::Object> part;
    uint64_t input;
  };

  std::vector<Failure> failures_;
};

}  // namespace detail
}  // namespace Ondrel
