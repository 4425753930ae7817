#pragma once

#include <cairo.h>
#include <cairomm/context.h>

#include <string>

#include <ondrel/core/frame_memo.hpp>
#include <ondrel/style/glyph_run.hpp>

namespace Ondrel::detail {

/// The glyph runs of a family of labels, kept from frame to frame: a label whose text
/// and scaled font (face, size, transformation and font options, all of which Cairo keys
/// its scaled fonts by) are the same as in the frame before is not mapped or measured
/// again. Another scaled font drops every run.
class TextRuns {
public:
  TextRuns() = default;
  ~TextRuns();
  TextRuns(const TextRuns&) = delete;
  TextRuns& operator=(const TextRuns&) = delete;

  /// The run of `text` (valid UTF-8) in the scaled font `ctx` holds now.
  const GlyphRun& of(const Cairo::RefPtr<Cairo::Context>& ctx, const std::string& text);
  /// Starts a frame: runs the frame before did not ask for are dropped.
  void next_frame() { runs_.next_frame(); }

private:
  // Referenced while the runs are in it, so that no other font can take its address.
  cairo_scaled_font_t* font_ = nullptr;
  FrameMemo<std::string, GlyphRun> runs_;
};

}  // namespace Ondrel::detail
