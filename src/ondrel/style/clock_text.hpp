#pragma once

#include <string>

namespace Ondrel::detail {

/// "%H:%M:%S" of the second that `seconds` since the epoch falls in (half a millisecond
/// earlier counts), local time; empty when GDateTime cannot show that moment.
std::string clock_text(double seconds);

}  // namespace Ondrel::detail
