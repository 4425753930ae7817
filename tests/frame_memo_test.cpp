/*
 * Exercises a keyed cache that builds a value through a callback on first request and carries it
 * past next_frame() only if it was requested in the frame that just ended.
 */
#include <gtest/gtest.h>

#include <string>

#include <ondrel/core/frame_memo.hpp>

using Ondrel::detail::FrameMemo;

TEST(FrameMemo, KeepsWhatTheLastFrameAskedForAndNothingOlder) {
  FrameMemo<int, std::string> memo;
  int made = 0;
  const auto get = [&](int key) {
    return memo.get(key, [&] {
      ++made;
      return std::to_string(key);
    });
  };
  EXPECT_EQ(get(1), "1");
  EXPECT_EQ(get(2), "2");
  EXPECT_EQ(get(1), "1");
  EXPECT_EQ(made, 2) << "asked twice in a frame, made once";

  memo.next_frame();
  EXPECT_EQ(get(1), "1");
  EXPECT_EQ(made, 2) << "kept into the next frame";
  // Only key 1 was requested since the previous next_frame(), so 2 is dropped here.
  memo.next_frame();
  EXPECT_EQ(memo.size(), 1u) << "2 was not asked for in the frame that ended";
  EXPECT_EQ(get(2), "2");
  EXPECT_EQ(made, 3);
  EXPECT_EQ(get(1), "1");
  EXPECT_EQ(made, 3);

  memo.clear();
  EXPECT_EQ(get(1), "1");
  EXPECT_EQ(made, 4) << "made again after clearing";
}
