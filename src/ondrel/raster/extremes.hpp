#pragma once

namespace Ondrel::detail {

/// Takes `key`, found at `at`, into the first least and most keys of a stream and where
/// they were found. Noisy data goes up and down at random: selects rather than branches.
template <typename Key, typename At>
void take_extremes(Key key, At at, Key& least, At& least_at, Key& most, At& most_at) {
  const bool less = key < least, more = key > most;
  least = less ? key : least;
  least_at = less ? at : least_at;
  most = more ? key : most;
  most_at = more ? at : most_at;
}

}  // namespace Ondrel::detail
