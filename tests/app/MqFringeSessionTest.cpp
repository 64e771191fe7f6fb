// A long session of fringes: rounds that add a real result, show a fringe of it, write a
// picture and start a new project leave nothing behind, round after round, on every road
// that runs them as a command file, with the main window up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QObject>
#include <QWidget>
#include <malloc.h>
#include <string>
#include <vector>

#include "AppKxFFixture.h"
#include "AppTestSupport.h"
#include "MqCommandHandler.h"
#include "MqMainWindow.h"
#include "MqUILink.h"
#include "readers/RealFiles.h"

#if defined(__SANITIZE_ADDRESS__)
#define PX_FRINGE_SESSION_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PX_FRINGE_SESSION_SANITIZED 1
#endif
#endif
#ifdef PX_FRINGE_SESSION_SANITIZED
#include <sanitizer/allocator_interface.h>
#endif

namespace {

// Bytes of heap in use now: the sanitizer's own count where it owns the heap (its freed
// blocks wait in quarantine and are not in use).
size_t FringeHeapInUse()
{
#ifdef PX_FRINGE_SESSION_SANITIZED
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

class MqFringeSessionTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    App()->GetUILink()->SetShowDialogs(false);
    m_window = new MqMainWindow(nullptr);
    App()->SetMainWidget(m_window);
    m_window->show();
  }
  void TearDown() override
  {
    App()->CloseProject();
    App()->SetMainWidget(nullptr);
    delete m_window;
    App()->GetUILink()->SetShowDialogs(true);
  }

  // The Qt objects alive in and beside the window.
  int LiveObjects() const
  {
    return int(m_window->findChildren<QObject*>().size() + QApplication::allWidgets().size());
  }

  MqMainWindow* m_window = nullptr;
};

// What lives and the heap in use after a command file of `rounds` rounds, run on a road:
// as the start of the program and the window's menu run a file, with "source", or with a
// "source" of a file that sources it. A file never returns to the event loop while it runs.
struct FringeSessionAfter {
  int objects = 0;
  size_t heap = 0;
};

TEST_F(MqFringeSessionTest, EveryRoundLeavesNothingBehindOnEveryCommandFileRoad)
{
  const std::string real = realfiles::Folder("ansys_rst") + "hex_201.rst";
  if (!realfiles::Exists(real)) GTEST_SKIP() << "no real result " << real;
  apptest::ScratchFolder folder;
  const std::string round = "project new\ndatabase add " + real +
                            "\ncase database hex_201.rst\nresult fringes \"X Displacement\"\n"
                            "export image save " +
                            folder.File("round.png") + ", png, 400, 300\nproject new\n";
  ASSERT_EQ(256, Run("suppresserrordialog on"));
  ASSERT_TRUE(
      apptest::WriteText(folder.File("outer.jxc"), "source " + folder.File("rounds.jxc") + "\n"));
  const auto run = [&](const std::string& road, int rounds, FringeSessionAfter* after) {
    std::string text;
    for (int r = 0; r < rounds; r++) text += round;
    // What the last round deferred goes before the closing line.
    text += "project new\nproject new\n";
    ASSERT_TRUE(apptest::WriteText(folder.File("rounds.jxc"), text));
    if (road == "start") {
      int fileResult = 0;
      ::testing::internal::CaptureStdout();
      Handler()->GetGlobalModule().Source(apptest::Kx(folder.File("rounds.jxc")), &fileResult);
      ::testing::internal::GetCapturedStdout();
      ASSERT_EQ(256, fileResult) << road;
    } else {
      const std::string file = folder.File(road == "source" ? "rounds.jxc" : "outer.jxc");
      ASSERT_EQ(256, Run("source " + file)) << road;
    }
    after->objects = LiveObjects();
    after->heap = FringeHeapInUse();
  };
  for (const char* road : {"start", "source", "nested source"}) {
    SCOPED_TRACE(road);
    // The first rounds fill caches (fonts, the picture writer); then a file of eight
    // rounds must leave the objects one of three leaves, and of the heap no more than the
    // session's own record grows by (the command window's text: some kilobytes), where a
    // round's panel pages and layout animations held half a megabyte.
    FringeSessionAfter warm, three, eight;
    run(road, 3, &warm);
    run(road, 3, &three);
    run(road, 8, &eight);
    EXPECT_EQ(three.objects, eight.objects);
    const double perRound = (double(eight.heap) - double(three.heap)) / 5;
    EXPECT_LT(perRound, 64.0 * 1024)
        << "heap " << three.heap << " after 3 rounds, " << eight.heap << " after 8";
  }
}

}  // namespace
