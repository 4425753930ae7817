#pragma once

#include <glibmm/error.h>
#include <glibmm/ustring.h>

namespace Ondrel {

/// The library's recoverable failure, in the domain "ondrel-chart-error-quark".
class ChartError : public Glib::Error {
public:
  /// What failed: an export, or a lookup of a serie.
  enum Code { EXPORT_ERROR = 0, SERIE_NOT_FOUND = 1 };

  /// `message` is taken literally, never as a format.
  ChartError(Code code, const Glib::ustring& message);

  /// The code this error was raised with.
  Code code() const { return static_cast<Code>(Glib::Error::code()); }

  /// The domain, "ondrel-chart-error-quark".
  static GQuark quark();

  /// "Serie at index N not found".
  static ChartError serie_not_found(int index);
  /// "Serie with name NAME not found", the name copied as it is.
  static ChartError serie_not_found(const Glib::ustring& name);
};

}  // namespace Ondrel
