/*
 * Paints one frame into a PNG, SVG or PDF file through a Cairo surface. `export_frame` checks the
 * size, opens the file, has the caller's function paint, and commits only when Cairo reports
 * success. Vector surfaces stream their bytes through `write_to` as Cairo produces them, while an
 * image is encoded after painting. An exception on the way leaves the file uncommitted.
 */
#include <ondrel/export/frame_export.hpp>

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <glib.h>

#include <cmath>
#include <memory>
#include <string>

#include <ondrel/chart/chart_error.hpp>
#include <ondrel/export/atomic_file.hpp>

namespace Ondrel::detail {

namespace {

// The largest side Cairo's image surfaces take; vector pages keep to it too.
constexpr double kMaxSide = 32767;

// File names need not be UTF-8; the display name is, so it can go into a message.
std::string quoted(const std::string& filename) {
  const std::unique_ptr<gchar, decltype(&g_free)> name(g_filename_display_name(filename.c_str()), &g_free);
  return "\u201c" + std::string(name.get()) + "\u201d";
}

ChartError export_error(const std::string& filename, const std::string& reason) {
  return ChartError(ChartError::EXPORT_ERROR, "Cannot export " + quoted(filename) + ": " + reason);
}

// Cairo's stream callback: `closure` is the AtomicFile. It can only return a status, so the
// system's error stays in the file for `commit` to throw.
cairo_status_t write_to(void* closure, const unsigned char* data, unsigned int length) {
  return static_cast<AtomicFile*>(closure)->write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

void check_size(const std::string& filename, ExportFormat format, int width, int height, double device_scale) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width <= 0 || height <= 0) throw export_error(filename, "the size " + size + " is not positive");
  if (!std::isfinite(device_scale) || device_scale <= 0) {
    throw export_error(filename, "the device scale " + std::to_string(device_scale) + " is not positive and finite");
  }
  // The device scale counts for images alone: 20000 wide at scale 2 is refused as PNG (40000) but
  // passes as SVG.
  const double scale = format == ExportFormat::PNG ? device_scale : 1.0;
  if (std::ceil(width * scale) > kMaxSide || std::ceil(height * scale) > kMaxSide) {
    throw export_error(filename, "the size " + size + " passes 32767 pixels on a side");
  }
}

// The page, or the image, to paint on; its writes go to `file` (vector pages) or wait
// for `write_png`.
Cairo::RefPtr<Cairo::Surface> surface_for(ExportFormat format, int width, int height, double device_scale,
                                          AtomicFile& file) {
  cairo_surface_t* surface = nullptr;
  switch (format) {
    case ExportFormat::PNG:
      // Rounded up so that a partly covered last pixel is kept: 101 at scale 1.5 needs 152 pixels.
      surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(width * device_scale)),
                                           static_cast<int>(std::ceil(height * device_scale)));
      // Lets the painting use `width` by `height` units whatever the scale.
      cairo_surface_set_device_scale(surface, device_scale, device_scale);
      break;
    case ExportFormat::SVG:
      surface = cairo_svg_surface_create_for_stream(write_to, &file, width, height);
      cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
      break;
    case ExportFormat::PDF:
      surface = cairo_pdf_surface_create_for_stream(write_to, &file, width, height);
      break;
  }
  // `true` hands the wrapper the reference that the create call returned, so it is not counted
  // twice.
  return Cairo::RefPtr<Cairo::Surface>(new Cairo::Surface(surface, true));
}

}  // namespace

ExportFormat export_format_of(const std::string& filename) {
  const std::unique_ptr<gchar, decltype(&g_free)> base(g_path_get_basename(filename.c_str()), &g_free);
  const std::string name = base.get();
  const std::size_t dot = name.rfind('.');
  // A leading dot marks a hidden file, so ".png" alone has no extension.
  if (dot == std::string::npos || dot == 0) {
    throw export_error(filename, "no file extension to choose the format by (.png, .svg or .pdf)");
  }
  // Lowercased so that "chart.PNG" matches; the error below still quotes the extension as typed.
  const std::unique_ptr<gchar, decltype(&g_free)> lower(g_ascii_strdown(name.c_str() + dot, -1), &g_free);
  const std::string extension = lower.get();
  if (extension == ".png") return ExportFormat::PNG;
  if (extension == ".svg") return ExportFormat::SVG;
  if (extension == ".pdf") return ExportFormat::PDF;
  throw export_error(filename, "unknown format " + quoted(name.substr(dot)) + " (use .png, .svg or .pdf)");
}

void export_frame(const std::string& filename, ExportFormat format, int width, int height, double device_scale,
                  const std::function<void(const Cairo::RefPtr<Cairo::Context>&)>& paint) {
  // Checked before the file is opened, so a refused size creates no temporary file.
  check_size(filename, format, width, height, device_scale);
  // Declared before the surface, and so destroyed after it: a vector surface may still write to
  // the file when it is finished by its destruction.
  AtomicFile file(filename);
  const Cairo::RefPtr<Cairo::Surface> surface = surface_for(format, width, height, device_scale, file);
  if (surface->get_status() == CAIRO_STATUS_SUCCESS) paint(Cairo::Context::create(surface));
  cairo_status_t status = cairo_surface_status(surface->cobj());
  if (status == CAIRO_STATUS_SUCCESS) {
    if (format == ExportFormat::PNG) {
      status = cairo_surface_write_to_png_stream(surface->cobj(), write_to, &file);
    } else {
      // Finishing writes out the rest of the document, so it must come before the status is read
      // and the file committed.
      cairo_surface_finish(surface->cobj());
      status = cairo_surface_status(surface->cobj());
    }
  }
  // After a failed write Cairo knows only that writing failed; `commit` is left to throw the
  // system's own error instead.
  if (status != CAIRO_STATUS_SUCCESS && file.good()) throw export_error(filename, cairo_status_to_string(status));
  file.commit();
}

}  // namespace Ondrel::detail
