#pragma once

#include <cairomm/context.h>

#include <ostream>
#include <vector>

namespace Ondrel::Testing {

/// One element of a Cairo path, for comparing what a renderer built.
struct PathOp {
  enum Kind { MOVE, LINE, CURVE, CLOSE } kind;
  std::vector<double> coords;  // 2 for MOVE and LINE, 6 for CURVE, none for CLOSE

  bool operator==(const PathOp& other) const { return kind == other.kind && coords == other.coords; }
};

/// The current path of `ctx`, element by element.
inline std::vector<PathOp> path_of(const Cairo::RefPtr<Cairo::Context>& ctx) {
  std::vector<PathOp> ops;
  cairo_path_t* path = cairo_copy_path(ctx->cobj());
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t* data = &path->data[i];
    switch (data->header.type) {
      case CAIRO_PATH_MOVE_TO: ops.push_back({PathOp::MOVE, {data[1].point.x, data[1].point.y}}); break;
      case CAIRO_PATH_LINE_TO: ops.push_back({PathOp::LINE, {data[1].point.x, data[1].point.y}}); break;
      case CAIRO_PATH_CURVE_TO:
        ops.push_back({PathOp::CURVE,
                       {data[1].point.x, data[1].point.y, data[2].point.x, data[2].point.y, data[3].point.x,
                        data[3].point.y}});
        break;
      case CAIRO_PATH_CLOSE_PATH: ops.push_back({PathOp::CLOSE, {}}); break;
    }
  }
  cairo_path_destroy(path);
  return ops;
}

inline std::ostream& operator<<(std::ostream& out, const PathOp& op) {
  static const char* const names[] = {"move", "line", "curve", "close"};
  out << names[op.kind] << "(";
  for (std::size_t i = 0; i < op.coords.size(); ++i) out << (i ? ", " : "") << op.coords[i];
  return out << ")";
}

}  // namespace Ondrel::Testing
