#include <ondrel/raster/exact_paths.hpp>

namespace Ondrel::detail {

namespace {

// Cairo tells user data apart by the key's address; the value only needs to be non-null.
const cairo_user_data_key_t kExactPathsKey{};
int kExact = 1;

void mark(cairo_t* cr, bool exact) {
  cairo_set_user_data(cr, &kExactPathsKey, exact ? &kExact : nullptr, nullptr);
}

}  // namespace

ExactPathsRequest::ExactPathsRequest(cairo_t* cr, bool exact) : cr_(cr), previous_(exact_paths_requested(cr)) {
  mark(cr_, exact);
}

ExactPathsRequest::~ExactPathsRequest() { mark(cr_, previous_); }

bool exact_paths_requested(cairo_t* cr) { return cairo_get_user_data(cr, &kExactPathsKey) != nullptr; }

}  // namespace Ondrel::detail
