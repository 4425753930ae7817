#pragma once

#include <string>

namespace Ondrel::detail {

/// "%H:%M:%S" of `seconds` since the epoch (truncated to whole seconds) in the local time
/// zone; empty when GDateTime cannot show that moment.
std::string clock_text(double seconds);

}  // namespace Ondrel::detail
