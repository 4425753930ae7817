#pragma once

#include <glibmm/ustring.h>

namespace Ondrel::Static {

/// A value with the name of the category it belongs to; each record owns its name.
struct NamedValue {
  /// The category's name and the value.
  ///@{
  Glib::ustring name;
  double value = 0;
  ///@}
};

}  // namespace Ondrel::Static
