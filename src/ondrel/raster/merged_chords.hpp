#pragma once

namespace Ondrel::detail {

/// Hands the ends of a chain of chords on to `to(x, y)`, leaving out each end that lies
/// within kMergeDistance of the chord joining its neighbours, at most one a chord: the
/// chain then lies within that distance of the one it was given. A smoothed line's
/// curve is flattened into four chords around its inflection, the middle two of which
/// make one.
template <typename To>
class MergedChords {
public:
  /// Device pixels.
  static constexpr double kMergeDistance = 1.0 / 32;

  /// A chain from (x, y).
  MergedChords(double x, double y, To& to) : x_(x), y_(y), to_(to) {}

  void add(double x, double y) {
    if (pending_) {
      if (!merged_ && near_chord(x, y)) {
        px_ = x;
        py_ = y;
        merged_ = true;
        return;
      }
      to_(px_, py_);
      x_ = px_;
      y_ = py_;
    }
    px_ = x;
    py_ = y;
    pending_ = true;
    merged_ = false;
  }
  /// Hands on the last end.
  void finish() {
    if (pending_) to_(px_, py_);
    pending_ = false;
  }

private:
  // Whether the pending end lies within the distance of the chord from the last end
  // handed on to (x, y), between its ends.
  bool near_chord(double x, double y) const {
    const double dx = x - x_, dy = y - y_, px = px_ - x_, py = py_ - y_;
    const double length = dx * dx + dy * dy, along = px * dx + py * dy, across = px * dy - py * dx;
    return along > 0 && along < length && across * across <= kMergeDistance * kMergeDistance * length;
  }

  double x_, y_;      // the last end handed on, or the chain's start
  double px_ = 0, py_ = 0;  // the end held back
  bool pending_ = false;
  bool merged_ = false;  // whether the held end's chord left one out already
  To& to_;
};

}  // namespace Ondrel::detail
