/*
 * Checks timer expiries without a real window: a hook takes each post and records its window,
 * message and count in atomics. The fixture clears that record and installs the hook before each
 * test. Tests then arm a control, poll the count with a time limit, and sleep a little longer
 * where further posts must not come. The last test covers unique IDs drawn from two threads.
 */
#include "KxTimerControl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "KxUniqueID.h"

namespace {

// What the expiries posted; written on the timer's thread.
std::atomic<int> g_kxtct_posts{0};
std::atomic<unsigned int> g_kxtct_message{0};
std::atomic<KxWindowHandle> g_kxtct_window{nullptr};

void kxtct_Post(KxWindowHandle window, unsigned int message)
{
  g_kxtct_window.store(window);
  g_kxtct_message.store(message);
  // Counted last, so a test that sees the new count also sees the window and message stored above.
  g_kxtct_posts.fetch_add(1);
}

bool kxtct_WaitForPosts(int count)
{
  for (int i = 0; i < 400 && g_kxtct_posts.load() < count; i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Reads the count again, so a post that arrives during the last sleep still counts. The loop
  // gives up after 400 sleeps of 5 ms, about two seconds.
  return g_kxtct_posts.load() >= count;
}

class KxTimerControlTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    g_kxtct_posts = 0;
    g_kxtct_message = 0;
    g_kxtct_window = nullptr;
    KxSetTimerPostHook(kxtct_Post);
  }
  void TearDown() override { KxSetTimerPostHook(nullptr); }
};

TEST_F(KxTimerControlTest, DefaultsAndLimits)
{
  KxTimerControl control;
  EXPECT_EQ(u"KxTimerControl", std::u16string(control.GetClassName()));
  EXPECT_EQ(20u, control.GetDelay());
  EXPECT_EQ(10u, control.GetResolution());
  // False here means adjusted, not ignored: the delay becomes the minimum period.
  EXPECT_FALSE(control.SetDelay(0));
  EXPECT_EQ(KxTimerControl::GetMinimumPeriod(), control.GetDelay());
  EXPECT_TRUE(control.SetDelay(35));
  EXPECT_EQ(35u, control.GetDelay());
  EXPECT_FALSE(control.SetResolution(0));
  EXPECT_TRUE(control.Stop());    // nothing armed
  EXPECT_FALSE(control.Start());  // no window
  EXPECT_FALSE(control.StartPeriodic());
  EXPECT_EQ(0u, control.GetTimerID());
}

TEST_F(KxTimerControlTest, DeviceMinimumRaisesDefaultsAndRequests)
{
  const struct {
    uint32_t minimum, delay, resolution;
  } cases[] = {{1, 20, 10}, {15, 20, 15}, {25, 25, 25}};
  for (const auto& c : cases) {
    // The minimum is static and outlives each control, so it must be set before the constructor
    // picks its defaults. With 15, the delay stays 20 but the resolution rises from 10 to 15.
    KxTimerControl::SetMinimumPeriod(c.minimum);
    KxTimerControl control;
    EXPECT_EQ(c.delay, control.GetDelay()) << c.minimum;
    EXPECT_EQ(c.resolution, control.GetResolution()) << c.minimum;
    EXPECT_EQ(c.minimum > 5, !control.SetDelay(5)) << c.minimum;
    EXPECT_EQ(c.minimum > 5 ? c.minimum : 5u, control.GetDelay());
    EXPECT_EQ(c.minimum > 5, !control.SetResolution(5)) << c.minimum;
    EXPECT_EQ(c.minimum > 5 ? c.minimum : 5u, control.GetResolution());
  }
  // Zero is raised to 1, which also stops the 25 from the last case reaching later tests.
  KxTimerControl::SetMinimumPeriod(0);
  EXPECT_EQ(1u, KxTimerControl::GetMinimumPeriod());
}

TEST_F(KxTimerControlTest, OneShotPostsOnceToTheWindow)
{
  KxTimerControl control;
  KxWindowHandle window = reinterpret_cast<KxWindowHandle>(0x5290);
  control.SetWindow(window);
  control.SetDelay(5);
  ASSERT_TRUE(control.Start());
  ASSERT_TRUE(control.Start());  // re-arming replaces the armed timer
  EXPECT_NE(0u, control.GetTimerID());
  ASSERT_TRUE(kxtct_WaitForPosts(1));
  EXPECT_EQ(KX_TIMER_MESSAGE, g_kxtct_message.load());
  EXPECT_EQ(5290u, g_kxtct_message.load());
  EXPECT_EQ(window, g_kxtct_window.load());
  // Ten times the 5 ms delay, so a repeat or a leftover first timer would show as a second post.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(1, g_kxtct_posts.load());
  EXPECT_TRUE(control.Stop());
  EXPECT_EQ(0u, control.GetTimerID());
}

TEST_F(KxTimerControlTest, PeriodicRunsUntilStopped)
{
  KxTimerControl control;
  control.SetWindow(reinterpret_cast<KxWindowHandle>(1));
  control.SetDelay(2);
  ASSERT_TRUE(control.StartPeriodic());
  ASSERT_TRUE(kxtct_WaitForPosts(3));
  EXPECT_TRUE(control.Stop());
  // Read only after Stop has returned, so any later post, within fifteen 2 ms periods, fails the
  // test.
  int posts = g_kxtct_posts.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(posts, g_kxtct_posts.load());
}

TEST_F(KxTimerControlTest, DestroyingStopsALongTimer)
{
  auto start = std::chrono::steady_clock::now();
  {
    KxTimerControl control;
    control.SetWindow(reinterpret_cast<KxWindowHandle>(1));
    control.SetDelay(60000);
    ASSERT_TRUE(control.Start());
  }
  // Far below the 60 s delay, so the destructor must cancel the wait rather than sit it out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(0, g_kxtct_posts.load());
}

TEST(KxUniqueID, IncreasesFromEveryThread)
{
  unsigned int first = KxGenerateUniqueID();
  EXPECT_GT(first, 0u);
  std::atomic<unsigned int> highest{0};
  std::thread other([&] { highest = KxGenerateUniqueID(); });
  other.join();
  EXPECT_GT(highest.load(), first);
  EXPECT_GT(KxGenerateUniqueID(), highest.load());
}

}  // namespace
