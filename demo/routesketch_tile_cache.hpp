#pragma once

#include <string>

namespace Routesketch {

/// The tile cache folder "routesketch" under `parent`, created with mode 0700 when missing.
///
/// Returns an empty string (and logs a warning) when that path is not a real directory owned
/// by this user and closed to writes by others: another local user could otherwise choose
/// where our tiles are written. The map then runs without a cache.
std::string tile_cache_directory(const std::string& parent);

}  // namespace Routesketch
