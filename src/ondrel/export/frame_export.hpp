#pragma once

#include <cairomm/context.h>

#include <functional>
#include <string>

namespace Ondrel::detail {

enum class ExportFormat { PNG, SVG, PDF };

/// The format `filename`'s extension names, in any case (".png", ".svg", ".pdf"); throws
/// ChartError EXPORT_ERROR naming an unknown or a missing extension.
ExportFormat export_format_of(const std::string& filename);

/// Paints one frame of `width` x `height` logical pixels with `paint` and writes it to
/// `filename` as `format`, whole or not at all (see AtomicFile). A PNG has `device_scale`
/// device pixels per logical pixel; SVG and PDF are vector pages of `width` x `height`
/// pixels (points in PDF) with paths as paths; text is text in PDF and glyph outlines in
/// SVG, as Cairo's SVG writer draws it.
///
/// Throws ChartError EXPORT_ERROR for a size that is not positive, a scale that is not
/// positive and finite, a side beyond 32767 pixels, or a Cairo failure; the writer's
/// Glib::FileError passes through.
void export_frame(const std::string& filename, ExportFormat format, int width, int height, double device_scale,
                  const std::function<void(const Cairo::RefPtr<Cairo::Context>&)>& paint);

}  // namespace Ondrel::detail
