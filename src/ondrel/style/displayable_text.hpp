#pragma once

#include <glib.h>
#include <glibmm/ustring.h>

#include <string>

namespace Ondrel::detail {

/// `text` itself when it is valid UTF-8; otherwise `repaired`, filled with a copy in which
/// each invalid sequence is U+FFFD. Cairo refuses invalid text by putting the context in
/// an error state, which would end the frame.
inline const std::string& displayable_text(const Glib::ustring& text, std::string& repaired) {
  if (text.validate()) return text.raw();
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.bytes()));
  repaired = valid;
  g_free(valid);
  return repaired;
}

}  // namespace Ondrel::detail
