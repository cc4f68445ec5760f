// The animation's frame order and timing on a virtual clock: the delays as shown, the
// plays, pause, resume and stepping.
#include <gtest/gtest.h>

#include <vector>

#include "app/view/animationplayback.h"

namespace {

// The frames shown, one per tick, until playing ends or ticks run out.
std::vector<int> Shown(AnimationPlayback& p, int ticks) {
  std::vector<int> frames{p.Frame()};
  for (int i = 0; i < ticks && p.Advance(); ++i) frames.push_back(p.Frame());
  return frames;
}

TEST(AnimationPlayback, DelaysUnderTwentyMillisecondsShowForOneHundred) {
  struct Case {
    int Given, Shown;
  } cases[] = {{0, 100}, {10, 100}, {19, 100}, {20, 20}, {70, 70}, {5000, 5000}};
  for (const Case& c : cases) EXPECT_EQ(ShownDelayMs(c.Given), c.Shown) << c.Given;
}

TEST(AnimationPlayback, PlaysAsOftenAsTheFileSaysThenStaysOnTheLastFrame) {
  AnimationPlayback once(3, 1);
  EXPECT_EQ(Shown(once, 100), (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(once.Ended());
  EXPECT_EQ(once.Frame(), 2);

  AnimationPlayback thrice(2, 3);
  EXPECT_EQ(Shown(thrice, 100), (std::vector<int>{0, 1, 0, 1, 0, 1}));

  AnimationPlayback forever(2, 0);
  EXPECT_EQ(Shown(forever, 9).size(), 10u);
  EXPECT_TRUE(forever.Playing());
}

TEST(AnimationPlayback, PauseHoldsTheFrameAndStepsWrapAround) {
  AnimationPlayback p(4, 0);
  p.Advance();
  p.TogglePause();
  EXPECT_FALSE(p.Advance());
  EXPECT_EQ(p.Frame(), 1);
  p.Step(-1);
  p.Step(-1);
  EXPECT_EQ(p.Frame(), 3);
  p.Step(+1);
  EXPECT_EQ(p.Frame(), 0);
  p.TogglePause();
  p.Step(+1);  // no step while playing
  EXPECT_EQ(p.Frame(), 0);
  EXPECT_TRUE(p.Advance());
  EXPECT_EQ(p.Frame(), 1);
}

TEST(AnimationPlayback, ResumingAfterTheEndPlaysAgain) {
  AnimationPlayback p(2, 1);
  Shown(p, 10);
  ASSERT_TRUE(p.Ended());
  p.TogglePause();
  EXPECT_EQ(Shown(p, 10), (std::vector<int>{0, 1}));
}

}  // namespace
