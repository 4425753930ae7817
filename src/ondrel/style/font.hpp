#pragma once

#include <cairomm/context.h>
#include <gdkmm/rgba.h>
#include <glibmm/ustring.h>

#include <cstdint>
#include <memory>

namespace Ondrel {

/// Face, size, slant, weight and colour of a text, applied to a Cairo context.
class Font {
public:
  /// 10 pixels of "Sans serif", upright, normal weight.
  static std::shared_ptr<Font> create() { return std::shared_ptr<Font>(new Font()); }

  /// Selects the face, sets the size and sets the source colour, which stays set afterwards.
  void configure(const Cairo::RefPtr<Cairo::Context>& ctx) const;

  /// The size in pixels.
  ///@{
  uint8_t get_size() const { return size_; }
  /// In pixels; every size of the type is within what Cairo draws, and 0 draws no text.
  void set_size(uint8_t size) { size_ = size; }
  ///@}
  /// The family Cairo's toy font selection looks up.
  ///@{
  const Glib::ustring& get_face() const { return face_; }
  void set_face(const Glib::ustring& face) { face_ = face; }
  ///@}
  /// Upright, italic or oblique.
  ///@{
  Cairo::FontSlant get_slant() const { return slant_; }
  void set_slant(Cairo::FontSlant slant) { slant_ = slant; }
  ///@}
  /// Normal or bold.
  ///@{
  Cairo::FontWeight get_weight() const { return weight_; }
  void set_weight(Cairo::FontWeight weight) { weight_ = weight; }
  ///@}
  /// The text colour.
  ///@{
  Gdk::RGBA get_color() const { return color_; }
  /// A colour with a NaN component draws as transparent.
  void set_color(const Gdk::RGBA& color) { color_ = color; }
  ///@}

private:
  Font();

  uint8_t size_ = 10;
  Glib::ustring face_ = "Sans serif";
  Cairo::FontSlant slant_ = Cairo::FONT_SLANT_NORMAL;
  Cairo::FontWeight weight_ = Cairo::FONT_WEIGHT_NORMAL;
  Gdk::RGBA color_;
};

}  // namespace Ondrel
