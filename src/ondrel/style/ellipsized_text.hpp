#pragma once

#include <cairomm/context.h>

#include <string>

#include <ondrel/style/text_runs.hpp>

namespace Ondrel::detail {

/// `text` (valid UTF-8) when it measures at most `limit` pixels wide with the context's
/// current font; otherwise its longest prefix of whole characters followed by "…" that
/// fits (just "…" when no character does). `extents` receives the returned text's extents.
/// Texts are measured through `runs`, which keeps them.
std::string ellipsized_text(const Cairo::RefPtr<Cairo::Context>& ctx, TextRuns& runs, const std::string& text,
                            double limit, Cairo::TextExtents& extents);

}  // namespace Ondrel::detail
