#pragma once

#include <cairomm/types.h>

#include <memory>

#include <ondrel/style/font.hpp>

namespace Ondrel {

/// Text style of a family of labels with a visibility switch and the measured size of
/// the widest label. The font is shared by reference: a font given to two Labels changes both.
class Labels {
public:
  /// Visible labels in a font of their own, nothing measured yet.
  static std::shared_ptr<Labels> create() { return std::shared_ptr<Labels>(new Labels()); }

  /// Whether these labels are drawn.
  ///@{
  bool get_visible() const { return visible_; }
  void set_visible(bool visible) { visible_ = visible; }
  ///@}
  /// The size of the widest label, as the last layout measured it.
  ///@{
  const Cairo::TextExtents& get_extents() const { return extents_; }
  void set_extents(const Cairo::TextExtents& extents) { extents_ = extents; }
  ///@}
  /// The font the labels are drawn in.
  const std::shared_ptr<Font>& get_font() const { return font_; }
  /// A null font is refused by the argument check.
  void set_font(const std::shared_ptr<Font>& font);

private:
  Labels() = default;

  bool visible_ = true;
  Cairo::TextExtents extents_{};
  std::shared_ptr<Font> font_ = Font::create();
};

}  // namespace Ondrel
