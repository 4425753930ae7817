#pragma once

#include <cairomm/context.h>

#include <functional>
#include <vector>

#include "path_dump.hpp"

namespace Ondrel::Testing {

/// A path operation to hand to a pen: MOVE and LINE take 2 coordinates, CURVE 6.
struct Op {
  PathOp::Kind kind;
  std::vector<double> coords;
};

/// Builds operations point by point: `to` adds a segment or, with `curves`, the curve a
/// smoothed line draws between two points (its control points halfway across, at the
/// points' heights).
class OpsBuilder {
public:
  explicit OpsBuilder(bool curves) : curves_(curves) {}

  void move(double x, double y) {
    ops.push_back({PathOp::MOVE, {x, y}});
    x_ = x;
    y_ = y;
  }
  void to(double x, double y) {
    if (curves_) {
      const double d = (x - x_) / 2;
      ops.push_back({PathOp::CURVE, {x_ + d, y_, x - d, y, x, y}});
    } else {
      ops.push_back({PathOp::LINE, {x, y}});
    }
    x_ = x;
    y_ = y;
  }

  std::vector<Op> ops;

private:
  bool curves_;
  double x_ = 0, y_ = 0;
};

/// Hands `ops` to `pen` in order, then finishes it.
template <typename Pen>
void add_ops(Pen& pen, const std::vector<Op>& ops) {
  for (const Op& op : ops) {
    const std::vector<double>& c = op.coords;
    if (op.kind == PathOp::MOVE) pen.move_to(c[0], c[1]);
    if (op.kind == PathOp::LINE) pen.line_to(c[0], c[1]);
    if (op.kind == PathOp::CURVE) pen.curve_to(c[0], c[1], c[2], c[3], c[4], c[5]);
  }
  pen.finish();
}

/// A named set-up of a context's style before a path is drawn; `fill` fills the path
/// instead of stroking it.
struct Style {
  const char* name;
  std::function<void(const Cairo::RefPtr<Cairo::Context>&)> apply;
  bool fill = false;
};

}  // namespace Ondrel::Testing
