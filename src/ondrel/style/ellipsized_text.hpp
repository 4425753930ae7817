#pragma once

#include <cairomm/context.h>

#include <string>

namespace Ondrel::detail {

/// `text` (valid UTF-8) when it measures at most `limit` pixels wide with the context's
/// current font; otherwise its longest prefix of whole characters followed by "…" that
/// fits (just "…" when no character does). `extents` receives the returned text's extents.
std::string ellipsized_text(const Cairo::RefPtr<Cairo::Context>& ctx, const std::string& text, double limit,
                            Cairo::TextExtents& extents);

}  // namespace Ondrel::detail
