#pragma once

#include <cairo.h>

namespace Ondrel::detail {

/// Asks the renderers drawing on `cr` for exact Cairo paths (`exact` true) or lets them
/// choose by surface (`exact` false) while it lives; the request it replaced comes back
/// when it ends. The chart holds one over each frame, with its "exact-paths" property.
class ExactPathsRequest {
public:
  ExactPathsRequest(cairo_t* cr, bool exact);
  ~ExactPathsRequest();
  ExactPathsRequest(const ExactPathsRequest&) = delete;
  ExactPathsRequest& operator=(const ExactPathsRequest&) = delete;

private:
  cairo_t* cr_;
  bool previous_;
};

/// True while an `ExactPathsRequest` asks `cr` for exact paths.
bool exact_paths_requested(cairo_t* cr);

}  // namespace Ondrel::detail
